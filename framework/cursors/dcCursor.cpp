/*
 * Turns a cursor value, which is either a small number or a pointer to a record, into calls on the
 * CM functions. dcSetCursorSized() picks the kind from the value and the record's first word, and
 * the setter for that kind builds a shape, a bit cursor, a colour image or a drawn picture from
 * it. The state from dcGetCursorState() remembers the current cursor, so that setting it again
 * costs little, and holds the two colour handles and the port behind the picture. dcInitCursors()
 * has to run before colour cursors can show in colour.
 */
#include "framework/cursors/dcCursor.h"

#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/cursors/CMCursorManager.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxToolbox.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr size_t kBitCursorHotSpot = 64;
constexpr size_t kPixMapSize = 50;
constexpr size_t kPixMapTable = 42;
constexpr int kMaxImageSide = 1024;
constexpr size_t kHandleData = 256;
constexpr size_t kHandleTable = 2056;

const uint8_t* bytes(dcCursorRef r) {
    return static_cast<const uint8_t*>(r);
}

bool isNumber(dcCursorRef r) {
    return reinterpret_cast<uintptr_t>(r) <= dcCursorWatch;
}

// Whether [offset, offset + length) lies in a record of `size` bytes.
bool inside(size_t size, uint64_t offset, uint64_t length) {
    // Subtracting avoids a sum that could wrap. For size 100, offset 96 and length 8, 8 <= 4
    // fails. A size of SIZE_MAX, used when the length is unknown, lets practically everything
    // pass.
    return offset <= size && length <= size - offset;
}

bool isCurrent(dcCursorRef r) {
    const dcCursorState& s = dcGetCursorState();
    return !s.forgotten && s.current == r;
}

void makeCurrent(dcCursorRef r) {
    dcCursorState& s = dcGetCursorState();
    s.current = r;
    s.forgotten = false;
}

void readWords(const uint8_t* p, uint16_t (&out)[16]) {
    for (int i = 0; i < 16; ++i)
        out[i] = bmRead16(p + 2 * i);
}

CMCursor bitCursor(const uint16_t (&image)[16], const uint16_t (&mask)[16], int16_t v, int16_t h) {
    CMCursor c;
    c.isShape = false;
    std::copy(std::begin(image), std::end(image), c.bits.data);
    std::copy(std::begin(mask), std::end(mask), c.bits.mask);
    c.bits.hotSpot = {h, v};
    return c;
}

// The standard cursors by number.
void setNumbered(uintptr_t n) {
    static const plat::SystemCursor shapes[] = {
        plat::SystemCursor::Arrow, plat::SystemCursor::Cross, plat::SystemCursor::IBeam,
        plat::SystemCursor::Watch};
    const dcCursorRef r = dcCursorNumber(n);
    if (isCurrent(r)) return;
    CMCursor c;
    c.shape = shapes[n];
    CMSetCursor(&c);
    makeCurrent(r);
}

// Black-and-white: the copy of the last image and mask tells what changed.
// A change of the mask alone is shown by setting a cursor that differs in
// one pixel first, so that the system sees a change.
void setBitCursor(dcCursorRef r, const uint8_t* part) {
    dcCursorState& s = dcGetCursorState();
    uint16_t image[16], mask[16];
    readWords(part, image);
    readWords(part + 32, mask);
    const int16_t v = int16_t(bmRead16(part + kBitCursorHotSpot));
    const int16_t h = int16_t(bmRead16(part + kBitCursorHotSpot + 2));
    // The contents are compared, not only the pointer, so a program may rewrite a record in place
    // and set it again. The saved copies are updated before the pixel is flipped below and so hold
    // the real image.
    const bool imageChanged = std::memcmp(image, s.bitImage, sizeof image) != 0;
    const bool maskChanged = std::memcmp(mask, s.bitMask, sizeof mask) != 0;
    std::memcpy(s.bitImage, image, sizeof image);
    std::memcpy(s.bitMask, mask, sizeof mask);
    if (maskChanged && !imageChanged) {
        image[0] ^= 0x8000;
        CMCursor nudged = bitCursor(image, mask, v, h);
        CMSetCursor(&nudged);
        image[0] ^= 0x8000;
    }
    if (imageChanged || maskChanged || !isCurrent(r)) {
        CMCursor c = bitCursor(image, mask, v, h);
        CMSetCursor(&c);
        makeCurrent(r);
    }
}

// The black-and-white part of a colour cursor record, when the record holds it.
void setBitPart(dcCursorRef r, size_t size) {
    if (inside(size, dcColorCursorBitPart, dcBitCursorSize))
        setBitCursor(r, bytes(r) + dcColorCursorBitPart);
}

uint8_t indexAt(const dcColorCursor& c, int x, int y) {
    // Pixels are packed from the high bits down. With 2 bits a pixel, x = 5 starts at bit 10,
    // which is byte 1, and the shift is 8 - 2 - 2 = 4. The sizes 1, 2, 4 and 8 let through by
    // colorImage() never straddle two bytes.
    const size_t bit = size_t(x) * c.pixelSize;
    const uint8_t b = c.data[size_t(y) * c.rowBytes + bit / 8];
    const int shift = 8 - int(bit % 8) - c.pixelSize;
    return uint8_t((b >> shift) & ((1 << c.pixelSize) - 1));
}

// The picture of a filled handle: masked pixels in their table colour,
// unmasked set image bits black (they would invert), the rest clear. None
// for handles that are not 16 x 16 at 1 to 8 bits.
std::optional<plat::CursorImage> colorImage(const dcColorCursor& c) {
    const int w = c.right - c.left, h = c.bottom - c.top;
    const uint16_t p = c.pixelSize;
    if (w != 16 || h != 16 || !(p == 1 || p == 2 || p == 4 || p == 8)) return std::nullopt;
    if (size_t(c.rowBytes) * 8 < size_t(w) * p || c.data.size() < size_t(c.rowBytes) * h ||
        c.table.size() < 16)
        return std::nullopt;
    const size_t entries = (c.table.size() - 8) / 8;
    plat::CursorImage image{plat::Surface::create(w, h, 32), {c.hotH, c.hotV}};
    if (!image.pixels) return std::nullopt;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool mask = (c.mask[y] >> (15 - x)) & 1, set = (c.image[y] >> (15 - x)) & 1;
            uint32_t argb = 0;
            if (mask) {
                const size_t i = indexAt(c, x, y);
                argb = 0xFF000000;
                // An index past the table leaves the pixel opaque black. From an entry, the first
                // byte of each 16-bit colour part is taken, at 2, 4 and 6.
                if (i < entries) {
                    const uint8_t* e = c.table.data() + 8 + i * 8;
                    argb |= uint32_t(e[2]) << 16 | uint32_t(e[4]) << 8 | e[6];
                }
            } else if (set) {
                argb = 0xFF000000;
            }
            image.pixels->setPixel(x, y, argb);
        }
    return image;
}

void setColorCursor(dcCursorRef r, size_t size) {
    dcCursorState& s = dcGetCursorState();
    // Only the pointer is compared here, so a colour record rewritten in place is read again only
    // after dcResetCursor() or another cursor.
    if (isCurrent(r)) return;
    // The two handles take turns, and next flips only after success, so the last one shown keeps
    // its data while the new one is filled.
    dcColorCursor& handle = *s.colorCursors[s.next];
    if (!dcFillColorCursor(handle, bytes(r), size)) {
        // A record that does not hold together shows its black-and-white part.
        setBitPart(r, size);
        return;
    }
    std::memcpy(s.bitImage, handle.image, sizeof s.bitImage);
    std::memcpy(s.bitMask, handle.mask, sizeof s.bitMask);
    if (auto image = colorImage(handle)) {
        CMSetColorCursor(&*image);
    } else {
        CMCursor c = bitCursor(handle.image, handle.mask, handle.hotV, handle.hotH);
        CMSetCursor(&c);
    }
    makeCurrent(r);
    s.next ^= 1;
}

// A bitmap record inside the cursor record at `offset`. In a record of
// known size it is drawn from a locked copy of the bytes from there to the
// record's end, so that the drawing knows where the data ends.
class Picture {
  public:
    Picture(dcCursorRef r, size_t size, uint64_t offset) {
        if (!inside(size, offset, bmHeaderSize)) return;
        const uint8_t* start = bytes(r) + offset;
        // With no known size there is nothing to bound a copy, so the record is used in place and
        // copy_ stays null.
        if (size == SIZE_MAX) {
            record_ = start;
            return;
        }
        // The sizes of a packed record lie past its header.
        size_t sizes = bmHeaderSize;
        switch (bmCompression(bmReadHeader(start).format)) {
        case bmCompressLZ:
            sizes = bmLZStreamOffset;
            break;
        case bmCompressZlib:
            sizes = bmZlibStreamOffset;
            break;
        case bmCompressComponent:
            sizes = bmComponentDataOffset;
            break;
        default:
            break;
        }
        if (!inside(size, offset, sizes)) return;
        if (NewHandleFromData(&copy_, start, uint32_t(size - offset)) != 0) return;
        record_ = static_cast<const uint8_t*>(memLockHandle(copy_));
    }
    ~Picture() {
        if (!copy_) return;
        if (record_) memUnlockHandle(copy_);
        memFreeHandle(copy_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    const uint8_t* record() const { return record_; }

  private:
    const uint8_t* record_ = nullptr;
    memObject* copy_ = nullptr;
};

// The image cursor: its picture, tinted with the cursor colour through the
// tint mask when it has one, drawn into a 32-bit port whose pixels become
// the manager's picture.
void setImageCursor(dcCursorRef r, size_t size, plat::WindowRef window, uint16_t code) {
    dcCursorState& s = dcGetCursorState();
    // The target comes before the check for the current cursor, so the same cursor can move to
    // another window or region. Without a window the main window is used.
    if (!CMSetCursorWindow(window ? window : wkxGetMainWindowRef(), code)) return;
    if (isCurrent(r) && s.color == s.imageTint) return;
    if (!inside(size, 0, dcImageCursorHeader)) return;
    const uint8_t* p = bytes(r);
    const uint16_t pictures = bmRead16(p + 8);
    if (pictures == 0 || (bmRead16(p + 14) & 0x0F00)) return;
    const Picture pictureBytes(r, size, 8 + uint64_t(bmRead32(p + 16)));
    // With fewer than two pictures a size of 0 makes the bounds check fail, so record() is null
    // and no tint is drawn. Both offsets count from byte 8 and are added in 64 bits, where they
    // cannot wrap.
    const Picture tintBytes(r, pictures >= 2 ? size : 0, 8 + uint64_t(bmRead32(p + 20)));
    const uint8_t* picture = pictureBytes.record();
    const uint8_t* tint = tintBytes.record();
    if (!picture || (pictures >= 2 && !tint)) return;
    const bmHeader h = bmReadHeader(picture);
    if (h.width == 0 || h.height == 0 || h.width > kMaxImageSide || h.height > kMaxImageSide)
        return;

    const uint16_t port = dcNewMemoryPort(int16_t(h.width), int16_t(h.height), 32, nullptr, 0);
    if (!port) return;
    bool drawn = dcLockPort(port) == 0;
    const uint16_t previous = dcGetPort();
    if (drawn && dcSetPort(port) != -1) {
        plat::Surface* pixels = dcPortAt(port)->pixMap();
        if (pixels)
            for (int y = 0; y < pixels->height(); ++y)
                std::memset(pixels->row(y), 0, size_t(pixels->width()) * 4);
        drawn = pixels && dcDrawBitmap(picture, 0, 0, 0) == 0;
        if (drawn && tint) drawn = dcDrawTintedBitmap(0, 0, tint, s.color, nullptr) == 0;
        dcSetPort(previous);
    } else {
        drawn = false;
    }
    dcUnlockPort(port);
    std::shared_ptr<const dcImage> image = drawn ? dcGetCGImage(port, true) : nullptr;
    // The record holds the horizontal part first, at 2, and a Point the vertical one.
    const plat::Point hot{int16_t(bmRead16(p + 4)), int16_t(bmRead16(p + 2))};
    // On failure only the new port goes; the one behind the present picture is disposed of further
    // down, once the manager has accepted the new picture.
    if (!image || !CMSetImageCursor(image->pixels, &hot)) {
        dcDisposePort(port);
        return;
    }
    if (s.imagePort && dcPortAt(s.imagePort)) dcDisposePort(s.imagePort);
    s.imagePort = port;
    s.imageTint = s.color;
    makeCurrent(r);
}

} // namespace

dcCursorState& dcGetCursorState() {
    static dcCursorState state;
    return state;
}

// All checks come before the first write, so a refused record leaves the handle as it was, and
// setColorCursor() can use it again.
bool dcFillColorCursor(dcColorCursor& handle, const uint8_t* r, size_t size) {
    if (!r || !inside(size, 0, dcColorCursorHeader)) return false;
    const uint64_t map = bmRead32(r + 2), data = bmRead32(r + 6);
    if (!inside(size, map, kPixMapSize)) return false;
    const uint8_t* pm = r + map;
    // In a QuickDraw pixel map the top bit of this word is a mark, not part of the row length.
    const uint16_t rowBytes = bmRead16(pm + 4) & 0x7FFF;
    const int16_t top = int16_t(bmRead16(pm + 6)), left = int16_t(bmRead16(pm + 8));
    const int16_t bottom = int16_t(bmRead16(pm + 10)), right = int16_t(bmRead16(pm + 12));
    const int height = bottom - top;
    if (height <= 0 || right <= left) return false;
    // The copies never run past the record or the handle's buffers.
    const uint64_t dataBytes = uint64_t(rowBytes) * uint64_t(height);
    if (dataBytes > dcColorCursorMaxData || !inside(size, data, dataBytes)) return false;
    const uint64_t table = bmRead32(pm + kPixMapTable);
    if (!inside(size, table, 8)) return false;
    // The word at 6 is the last index, one less than the number of entries. For 3 it gives 8 * 3 +
    // 16 = 40 bytes: a head of 8 and four entries of 8.
    const uint64_t tableBytes = 8 * uint64_t(bmRead16(r + table + 6)) + 16;
    if (tableBytes > dcColorCursorMaxTable || !inside(size, table, tableBytes)) return false;

    handle.type = bmRead16(r);
    readWords(r + dcColorCursorBitPart, handle.image);
    readWords(r + dcColorCursorBitPart + 32, handle.mask);
    handle.hotV = int16_t(bmRead16(r + dcColorCursorBitPart + kBitCursorHotSpot));
    handle.hotH = int16_t(bmRead16(r + dcColorCursorBitPart + kBitCursorHotSpot + 2));
    handle.rowBytes = rowBytes;
    handle.top = top;
    handle.left = left;
    handle.bottom = bottom;
    handle.right = right;
    handle.pixelSize = bmRead16(pm + 32);
    handle.data.assign(r + data, r + data + dataBytes);
    handle.table.assign(r + table, r + table + tableBytes);
    handle.expandedValid = false;
    // The handles start at 0 and 1 and step by 2, so one keeps even ids and the other odd ones,
    // and each filling gets an id the other never has.
    handle.id += 2;
    return true;
}

int32_t dcSetCursorSized(dcCursorRef cursor, size_t size, const dcColor* color,
                         plat::WindowRef window, uint16_t regionCode) {
    dcCursorState& s = dcGetCursorState();
    if (color) s.color = *color;
    if (isNumber(cursor)) {
        setNumbered(reinterpret_cast<uintptr_t>(cursor));
    } else if (inside(size, 0, 2) && bmRead16(cursor) == dcImageCursorTag) {
        setImageCursor(cursor, size, window, regionCode);
    } else if (inside(size, 0, 2) && bmRead16(cursor) == dcColorCursorType) {
        // Without the colour handles (before dcInitCursors), the black-and-white part.
        if (s.colorCursors[0])
            setColorCursor(cursor, size);
        else
            setBitPart(cursor, size);
    } else if (inside(size, 0, dcBitCursorSize)) {
        // A record with neither tag counts as black-and-white if it is long enough; a shorter one
        // changes nothing on screen.
        setBitCursor(cursor, bytes(cursor));
    }
    return dcSetLastError(0);
}

int32_t dcSetCursor(dcCursorRef cursor, const dcColor* color, plat::WindowRef window,
                    uint16_t regionCode) {
    // A locked block has its size, even an empty one; other records were
    // made by the program.
    size_t size = SIZE_MAX;
    if (!isNumber(cursor) && memIsValidPtr(cursor)) size = memGetPtrSize(cursor);
    return dcSetCursorSized(cursor, size, color, window, regionCode);
}

// Setting the current cursor again redraws an image cursor, because the new colour no longer
// matches imageTint. A standard or colour cursor is already current and stays as it is.
int32_t dcSetCursorColor(dcColor color) {
    return dcSetCursor(dcGetCursorState().current, &color, nullptr, kCMContentRegion);
}

// forgotten makes isCurrent() false, so the same cursor goes through in full; makeCurrent() clears
// it again.
int32_t dcResetCursor() {
    dcCursorState& s = dcGetCursorState();
    s.forgotten = true;
    return dcSetCursor(s.current, nullptr, nullptr, kCMContentRegion);
}

dcCursorRef dcGetCursor() {
    return dcGetCursorState().current;
}

// Counts its own level and passes on only the step from 0 to -1, so nested hides reach the manager
// once. Two hides return -1 and -2, and the shows after them -1 and 0, the last of which calls
// CMShowCursor().
int16_t dcHideCursor() {
    dcCursorState& s = dcGetCursorState();
    if (s.hideLevel == 0) CMHideCursor();
    return --s.hideLevel;
}

int16_t dcShowCursor() {
    dcCursorState& s = dcGetCursorState();
    if (s.hideLevel == -1) CMShowCursor();
    return ++s.hideLevel;
}

void dcInitCursors() {
    // Has to come before the state is overwritten, or the old handles and the image port would be
    // lost.
    dcDisposeCursors();
    dcCursorState& s = dcGetCursorState();
    s = dcCursorState{};
    for (uint32_t i = 0; i < 2; ++i) {
        auto* c = new dcColorCursor();
        c->data.assign(kHandleData, 0);
        c->table.assign(kHandleTable, 0);
        c->id = i;
        s.colorCursors[i] = c;
    }
}

void dcDisposeCursors() {
    dcCursorState& s = dcGetCursorState();
    for (dcColorCursor*& c : s.colorCursors) {
        delete c;
        c = nullptr;
    }
    if (s.imagePort && dcPortAt(s.imagePort)) dcDisposePort(s.imagePort);
    s.imagePort = 0;
}
