/*
 * Turns the bytes of a multi-frame image container into a movie definition held in memory.
 * ConvertMultiFrameContainer checks the header and the frame table, walks the iterator for the
 * display order and lets MakeFrameBitmaps decode the frames that are shown. It then walks the
 * order again and attaches, for each place with a usable bitmap, the bitmap, its shape from
 * MakeBitmapRectangleShape, a placement and a show-frame tag, so that a character is defined
 * before it is placed. A frame that cannot be decoded shortens the movie instead of failing it.
 */
#include "flash/container/multiFrameContainer.h"

#include "flash/swf/displayTags.h"
#include "flash/swf/shapeRecords.h"
#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/memory/memory.h"
#include "vdriver/t3da.h"

#include <algorithm>
#include <cstring>

namespace swf {

namespace {

constexpr uint8_t kMovieVersion = 254; // built in memory, never a file
constexpr uint8_t kClippedBitmapFill = 0x41;

// Owns a memory handle for one scope, so that the early returns and continues below release it
// too.
struct handle {
    memObject* h = nullptr;
    ~handle() {
        if (h) memFreeHandle(h);
    }
};

// A decoded 32-bit record's rows (alpha, red, green, blue bytes) as the
// bitmap character's native words, premultiplied, at its own row bytes.
std::unique_ptr<tagDefineBits> bitmapOf(memObject* record) {
    const uint32_t size = memGetHandleSize(record);
    const auto* b = static_cast<const uint8_t*>(memDerefHandle(record));
    if (!b || size < bmHeaderSize) return nullptr;
    const bmHeader h = bmReadHeader(b);
    // The rows' total is computed in 64 bits, so a large row size times the height cannot wrap and
    // pass the size check.
    if (bmDepthCode(h.format) != bmDepth32 || bmEncoding(h.format) != bmRowsPlain ||
        bmCompression(h.format) != bmCompressNone || (h.format & bmPaletteFlag) || !h.width ||
        !h.height || h.rowBytes < uint32_t(h.width) * 4 ||
        uint64_t(h.rowBytes) * h.height > size - bmHeaderSize || !bitmapSizeAllowed(h.width, h.height))
        return nullptr;
    const bool premultiplied = h.format & bmPremultipliedFlag;
    // Rows are padded to a multiple of 16 bytes: 5 pixels need 20 bytes and get 32, the spare ones
    // staying zero.
    const size_t rowBytes = (size_t(h.width) * 4 + 15) / 16 * 16;
    std::vector<uint32_t> pixels(rowBytes / 4 * h.height, 0);
    for (size_t y = 0; y < h.height; ++y) {
        const uint8_t* in = b + bmHeaderSize + y * h.rowBytes;
        uint32_t* out = pixels.data() + y * (rowBytes / 4);
        for (size_t x = 0; x < h.width; ++x, in += 4) {
            uint32_t a = in[0], r = in[1], g = in[2], bl = in[3];
            if (!premultiplied) {
                // Multiplied by alpha with rounding: 200 at alpha 128 gives (25600 + 127) / 255 =
                // 100.
                r = (r * a + 127) / 255;
                g = (g * a + 127) / 255;
                bl = (bl * a + 127) / 255;
            } else {
                r = std::min(r, a), g = std::min(g, a), bl = std::min(bl, a);
            }
            out[x] = a << 24 | r << 16 | g << 8 | bl;
        }
    }
    auto bits = std::make_unique<tagDefineBits>(pixels.data(), uint32_t(pixels.size() * 4),
                                                int32_t(bmDepth32), nullptr, h.width, h.height, true);
    // A bitmap object without pixels counts as a failure, so callers need to test for null only.
    return bits->pixels() ? std::move(bits) : nullptr;
}

} // namespace

std::vector<std::unique_ptr<tagDefineBits>> MakeFrameBitmaps(memObject* container,
                                                             const std::vector<uint16_t>& order,
                                                             uint32_t frameCount) {
    std::vector<std::unique_ptr<tagDefineBits>> bitmaps(frameCount);
    std::vector<bool> tried(frameCount, false);
    // Each frame is decoded once, from the first place it is shown; the
    // reader finds a frame by its place in the order.
    for (size_t position = 0; position < order.size() && position <= 0xFFFF; ++position) {
        const uint16_t index = order[position];
        if (index >= frameCount || tried[index]) continue;
        // Marked before decoding, so a frame that fails is not tried again at its later places.
        // With the order 0, 1, 0 the third place is skipped.
        tried[index] = true;
        handle frame{t3da::ExtractFrame(container, uint16_t(position))};
        if (!frame.h || DecompressImageHandle(frame.h, 32) != kDecompressImageDone) continue;
        bitmaps[index] = bitmapOf(frame.h);
    }
    return bitmaps;
}

std::unique_ptr<tagDefineShape> MakeBitmapRectangleShape(uint32_t movieWidth, uint32_t movieHeight,
                                                         uint32_t imageWidth, uint32_t imageHeight,
                                                         uint16_t bitmapId) {
    // Also keeps zero out of the two divisions below.
    if (!imageWidth || !imageHeight) return nullptr;
    const int32_t w = int32_t(std::min<uint64_t>(uint64_t(imageWidth) * 20, INT32_MAX));
    const int32_t h = int32_t(std::min<uint64_t>(uint64_t(imageHeight) * 20, INT32_MAX));
    matrix fill;
    fill.scaleX = fixedDiv(int32_t(std::min<uint64_t>(uint64_t(movieWidth) * 20, INT32_MAX)), int32_t(imageWidth));
    fill.scaleY = fixedDiv(int32_t(std::min<uint64_t>(uint64_t(movieHeight) * 20, INT32_MAX)), int32_t(imageHeight));
    // The packed form: the three offsets, one clipped bitmap fill, no line
    // styles, then a style change to fill 0 = 1 and the four sides.
    mstream b(128);
    // The fill styles start at byte 6, right after the three 16-bit offsets. The other two offsets
    // are zero for now and are filled in at the end, once their positions are known.
    put16(b, 6);
    put16(b, 0);
    put16(b, 0);
    put16(b, 1);
    // The style's offset within the fill array: 2 bytes of count and 2 of this offset come before
    // it.
    put16(b, 4);
    const uint8_t type[4] = {kClippedBitmapFill, 0, 0, 0};
    b.writeBytes(4, type);
    put16(b, bitmapId);
    // Two filler bytes put the matrix 8 bytes into the style, where the OpenGL renderer reads it.
    put16(b, 0);
    putMatrix(b, fill);
    const uint32_t lineAt = b.getPosition();
    put16(b, 0);
    const uint32_t recordsAt = b.getPosition();
    // Kind and length (4 bytes), the start point (8) and the fill number (2).
    const uint16_t styleLength = 14;
    put16(b, shapeStyle | styleFill0);
    put16(b, styleLength);
    put32(b, 0);
    put32(b, 0);
    put16(b, 1);
    for (auto [dx, dy] : {std::pair{w, 0}, {0, h}, {-w, 0}, {0, -h}}) {
        put16(b, shapeStraight);
        put16(b, 0);
        put32(b, uint32_t(dx));
        put32(b, uint32_t(dy));
    }
    put16(b, shapeEnd);
    const uint32_t end = b.getPosition();
    // Goes back to fill in the two offsets, then returns to the end before the stream is handed
    // over.
    b.setPosition(2);
    put16(b, uint16_t(lineAt));
    put16(b, uint16_t(recordsAt));
    b.setPosition(end);
    if (b.error() != errNone) return nullptr;
    heapBlock block;
    block.take(b);
    if (!block.data()) return nullptr;
    return std::make_unique<tagDefineShape>(codeDefineShape3, rect{0, 0, w, h}, std::move(block));
}

std::unique_ptr<movieDef> ConvertMultiFrameContainer(const void* data, size_t size) {
    const auto* block = static_cast<const uint8_t*>(data);
    t3da::Header header;
    if (!block || size < t3da::kOffsetTable || size > UINT32_MAX ||
        !t3da::ReadHeader(block, size, &header) ||
        uint64_t(t3da::kOffsetTable) + 4 * uint64_t(header.frameCount) > size)
        return nullptr;
    std::unique_ptr<t3da::FramesIterator> frames = t3da::MakeFramesIterator(block, size);
    if (!frames) return nullptr;
    std::vector<uint16_t> order;
    // The iterator already stands on the first place, hence the test after the body. The cap ends
    // an order that would go on for ever and keeps positions within 16 bits.
    do
        order.push_back(frames->CurrentFrameIndex());
    while (order.size() < 0x10000 && frames->Advance());

    handle container{memAllocHandleFromPtr(const_cast<uint8_t*>(block), uint32_t(size))};
    if (!container.h) return nullptr;
    const uint32_t count = uint32_t(std::min<uint64_t>(header.frameCount, 0x10000));
    std::vector<std::unique_ptr<tagDefineBits>> bitmaps = MakeFrameBitmaps(container.h, order, count);

    auto def = std::make_unique<movieDef>();
    // Bitmaps take the odd ids and shapes the even ones: the third place shown has bitmap 5 and
    // shape 6.
    uint16_t bitmapId = 1, shapeId = 2, added = 0;
    for (uint16_t index : order) {
        // The last pair is 0xFFFB and 0xFFFC, which also keeps the frame count within 16 bits.
        if (bitmapId > 0xFFFC) break; // no ids left
        if (index >= bitmaps.size() || !bitmaps[index]) continue;
        tagDefineBits* source = bitmaps[index].get();
        std::unique_ptr<tagDefineShape> shape =
            MakeBitmapRectangleShape(header.width, header.height, source->width(), source->height(), bitmapId);
        if (!shape) continue;
        // A copy of its own for every place the frame is shown.
        auto* bits = new tagDefineBits(const_cast<uint8_t*>(source->pixels()), uint32_t(source->rowBytes()) * source->height(),
                                       source->formatCode(), nullptr, source->width(), source->height(), true);
        bits->setCharacterId(bitmapId);
        bits->attach(def.get());
        tagDefineShape* s = shape.release();
        s->setCharacterId(shapeId);
        s->attach(def.get());
        auto* place = new tagPlaceObject(codePlaceObject);
        place->flags = tagPlaceObject::hasCharacter;
        place->depth = 1;
        place->characterId = shapeId;
        place->attach(def.get());
        // Frames count from 1 here, and each shape is used in a single one.
        s->setLastUseFrame(uint16_t(added + 1));
        (new tagShowFrame())->attach(def.get());
        ++added;
        def->framesLoaded = added;
        bitmapId = uint16_t(bitmapId + 2);
        shapeId = uint16_t(shapeId + 2);
    }
    (new tag(codeEnd))->attach(def.get());
    // Counts the places that were added, not the container's frames; it can be 0.
    def->frameCount = added;
    def->frameRect = rect{0, 0, int32_t(std::min<uint64_t>(uint64_t(header.width) * 20, INT32_MAX)),
                          int32_t(std::min<uint64_t>(uint64_t(header.height) * 20, INT32_MAX))};
    // A 16.16 rate: 12 becomes 786432, and values from 32768 up are capped.
    def->frameRate = int32_t(std::min<uint64_t>(uint64_t(header.field16) << 16, INT32_MAX));
    def->version = kMovieVersion;
    return def;
}

} // namespace swf
