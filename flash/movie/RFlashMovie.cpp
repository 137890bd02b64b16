/*
 * Parses Flash data into a definition and a player, renders the current frame into an off-screen
 * buffer, and copies that buffer to a drawing port. One draw runs Prepare, the player's render and
 * Finish in that order, and they share the buffer's dirty and drawn rectangles: Prepare sets
 * dirty, the player callback clears that much of the buffer, and Finish turns it into drawn, which
 * sizes the copy. The picture sits at the buffer's top-left corner wherever the movie is placed,
 * so the placement matters mainly at the copy. The preferences are read once and shared by every
 * movie.
 */
#include "flash/movie/RFlashMovie.h"

#include "documents/pages/RPageObject.h"
#include "documents/prefs/RUserFile.h"
#include "flash/container/multiFrameContainer.h"
#include "flash/host/host.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/player.h"
#include "flash/swf/quartzRenderingContext.h"
#include "flash/swf/stream.h"
#include "flash/swf/tag.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/events/wkxToolbox.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Pictorion {

namespace {

struct FlashPreferences {
    bool read = false;
    int16_t type = 0;
    uint32_t features = 0;
};

FlashPreferences& preferences() {
    static FlashPreferences p;
    return p;
}

// The read mark is set before the lookups, so a missing value is not looked up again on later
// calls. A type other than 1 or 2, including a missing one, becomes 2; missing features become 0.
void readPreferences() {
    FlashPreferences& p = preferences();
    if (p.read) return;
    p.read = true;
    const plat::ValueRef type = RUserFile::CopyAppValue("RFlashRenderingType");
    const int64_t t = type ? type->asInteger().value_or(0) : 0;
    p.type = t == 1 || t == 2 ? int16_t(t) : int16_t(2);
    const plat::ValueRef features = RUserFile::CopyAppValue("RFlashRenderingFeatures");
    p.features = features ? uint32_t(features->asInteger().value_or(0)) : 0;
}

uint16_t pixelFormatOf(int16_t depth) {
    switch (depth) {
    case 8:
        return bmDepth8;
    case 16:
        return bmDepth16;
    case 24:
        return bmDepth24;
    default:
        return bmDepth32;
    }
}

// Strict comparisons make touching edges count as apart: 0..10 and 10..20 give max 10 < min 10,
// which is false. An empty rectangle meets nothing either.
bool rectsMeet(const dcRect& a, const dcRect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

} // namespace

// The rectangle is in the coordinates of bounds, whose top-left is the pixel at base, hence the
// subtractions below. On a little-endian machine the word 0xAARRGGBB lies in memory as BB GG RR AA
// and becomes AA RR GG BB. A second call over the same pixels restores the old order, so a frame
// must be swapped exactly once.
void SwapBufferPixels(void* base, int32_t rowBytes, const swf::rect& bounds, int32_t left,
                      int32_t top, int32_t right, int32_t bottom) {
    if (!base) return;
    left = std::max(left, bounds.xmin);
    top = std::max(top, bounds.ymin);
    right = std::min(right, bounds.xmax);
    bottom = std::min(bottom, bounds.ymax);
    for (int32_t y = top; y < bottom; ++y) {
        auto* row = static_cast<uint8_t*>(base) + size_t(y - bounds.ymin) * size_t(rowBytes);
        for (int32_t x = left; x < right; ++x) {
            uint32_t v;
            std::memcpy(&v, row + size_t(x - bounds.xmin) * 4, 4);
            v = __builtin_bswap32(v);
            std::memcpy(row + size_t(x - bounds.xmin) * 4, &v, 4);
        }
    }
}

void SwapPixelBytes(swf::swfRenderingContext* context, int32_t left, int32_t top, int32_t right,
                    int32_t bottom) {
    swf::swfRenderingContext::pixelBuffer info;
    if (!context || context->pixelBufferInfo(&info) == 0 || !info.base) return;
    SwapBufferPixels(info.base, info.rowBytes, info.bounds, left, top, right, bottom);
}

// ---- preferences and wrappers ----

int16_t FlashRenderingType() {
    readPreferences();
    return preferences().type;
}

uint32_t FlashRenderingFeatures() {
    readPreferences();
    return preferences().features;
}

void ForgetFlashPreferences() {
    preferences() = {};
}

// The context was attached to the pixel block, so it goes first. Left to the member destructors it
// would outlive the free, since they run after this body.
RFlashRenderContextWrapper::~RFlashRenderContextWrapper() {
    buffer_.context.reset();
    std::free(buffer_.pixels);
}

// Can be called again to resize: the old context is dropped before its pixels, and the next
// Prepare makes a new one.
void RFlashRenderContextWrapper::SetUpBuffer(const dcRect& r, int16_t depth) {
    buffer_.context.reset();
    buffer_.contextKind = 0;
    std::free(buffer_.pixels);
    buffer_.pixels = nullptr;
    buffer_.rect = r;
    buffer_.bytesPerPixel = int16_t(depth / 8);
    buffer_.pixelFormat = pixelFormatOf(depth);
    const int32_t w = std::max(0, int(r.right - r.left)), h = std::max(0, int(r.bottom - r.top));
    // Rows are rounded up to a multiple of 16 bytes: 101 pixels of 4 bytes are 404, plus 15 is
    // 419, masked to 416. Code that walks the rows must step by rowBytes, not by width times 4.
    buffer_.rowBytes = (w * buffer_.bytesPerPixel + 15) & ~15;
    if (w > 0 && h > 0)
        buffer_.pixels = static_cast<uint8_t*>(std::calloc(size_t(buffer_.rowBytes) * size_t(h), 1));
}

// Makes the context on first use and keeps it for later frames; if attaching the pixels fails,
// nothing is kept and the next call tries again. A non-null answer means a frame has begun, and
// the caller must close it with Finish.
swf::swfRenderingContext* RFlashRenderContextWrapper::Prepare(RFlashMovie* movie) {
    RFlashFrameBuffer& b = buffer_;
    if (b.context && b.contextKind != kind_) {
        b.context.reset();
        b.contextKind = 0;
    }
    if (!b.context) {
        std::unique_ptr<swf::swfRenderingContext> made = MakeContext();
        auto* cairo = dynamic_cast<swf::swfQuartzRenderingContext*>(made.get());
        // Only 32-bit buffers are drawn into.
        if (made && b.pixels && b.bytesPerPixel == 4 && cairo &&
            cairo->attachPixels(reinterpret_cast<uint32_t*>(b.pixels), b.Width(), b.Height(),
                                b.rowBytes) == 0) {
            b.context = std::move(made);
            b.contextKind = kind_;
        }
    }
    swf::swfRenderingContext* context = b.context.get();
    if (!context || !movie || !movie->Definition()) return nullptr;
    const dcRect placement = movie->Placement();
    b.dirty = placement;
    if (placement.right <= placement.left || placement.bottom <= placement.top ||
        !rectsMeet(placement, b.rect))
        return nullptr;
    const swf::rect& frame = movie->Definition()->frameRect;
    if (!context->beginFrame(frame.xmin, frame.ymin, frame.xmax, frame.ymax, 1)) return nullptr;
    const double W = b.Width(), H = b.Height();
    const double w = frame.xmax - frame.xmin, h = frame.ymax - frame.ymin;
    // The scale is the placement's share of the whole buffer: a movie 200 wide in a buffer 800
    // wide gets 0.25.
    const double sx = (placement.right - placement.left) / W;
    const double sy = (placement.bottom - placement.top) / H;
    double tx = 0, ty = 0, fx = 1, fy = 1;
    // Mirroring negates the scale, which would put the picture at negative coordinates; moving it
    // by its scaled width brings it back, so x = w lands on 0 and x = 0 on w * sx.
    if (movie->HorizontalFlip()) {
        tx = w * sx;
        fx = -1;
    }
    if (movie->VerticalFlip()) {
        ty = h * sy;
        fy = -1;
    }
    // A movie hanging over the left or top edge is shifted so that its first visible pixel falls
    // on the buffer's corner. The shift is in movie units: 40 pixels outside, with a frame 16000
    // wide and a buffer of 800, gives -800. Placements further right or down need no shift, as the
    // copy moves them.
    if (placement.left < b.rect.left) tx += (placement.left - b.rect.left) * w / W;
    if (placement.top < b.rect.top) ty += (placement.top - b.rect.top) * h / H;
    context->concatFloatMatrix(float(fx * sx), 0, 0, float(fy * sy), float(tx), float(ty));
    b.drawn = {};
    b.inFrame = 1;
    context->featureFlags = FlashRenderingFeatures();
    return context;
}

// The dirty area passes to drawn even when nothing was rendered, so Draw can still copy what the
// buffer holds.
void RFlashRenderContextWrapper::Finish(int16_t drawn) {
    RFlashFrameBuffer& b = buffer_;
    b.drawn = b.dirty;
    b.dirty = {};
    if (b.context) {
        b.context->endFrame();
        if (drawn) b.context->flush();
    }
    b.inFrame = 0;
}

std::unique_ptr<swf::swfRenderingContext> RFlashQuartzRenderContextWrapper::MakeContext() {
    return std::unique_ptr<swf::swfRenderingContext>(swf::swfQuartzRenderingContext::create());
}

// The swap is skipped when no frame was rendered, because pixels swapped after an earlier frame
// would be turned back to native order.
void RFlashQuartzRenderContextWrapper::Finish(int16_t drawn) {
    RFlashRenderContextWrapper::Finish(drawn);
    if (!drawn) return;
    RFlashFrameBuffer& b = Buffer();
    const swf::rect bounds{0, 0, b.Width(), b.Height()};
    SwapBufferPixels(b.pixels, b.rowBytes, bounds, 0, 0, b.drawn.right - b.drawn.left,
                     b.drawn.bottom - b.drawn.top);
}

std::unique_ptr<RFlashRenderContextWrapper> CreateFlashRenderContext(const dcRect& r,
                                                                     int16_t depth, int16_t kind) {
    if (kind != 1 && kind != 2) kind = FlashRenderingType();
    else readPreferences();
    // Kind 1 (OpenGL) draws through cairo until its wrapper is in the program.
    auto wrapper = std::make_unique<RFlashQuartzRenderContextWrapper>();
    wrapper->SetUpBuffer(r, depth);
    return wrapper;
}

// ---- the movie ----

RFlashMovie::RFlashMovie(std::unique_ptr<RFlashRenderContextWrapper> wrapper)
    : wrapper_(std::move(wrapper)) {
    // The engine's host is set before any data is parsed or a player made.
    swf::setHost(&theHost());
    // The depth is 32 because Prepare attaches a context to 4-byte pixels only.
    if (!wrapper_) wrapper_ = CreateFlashRenderContext(::GetCanvasRect(), 32, 0);
}

// The player holds a plain pointer to the definition, and the definition has read from the input,
// so they go in that order. Doing it here also ends the player while the wrapper its callback uses
// still exists; by declaration order the wrapper would be destroyed first.
RFlashMovie::~RFlashMovie() {
    player_.reset();
    player_.reset();
    definition_.reset();
    input_.reset();
}

// The count starts at 1 for the creator, so the movie must come from new, and a caller must not
// touch it after giving up its own reference.
void RFlashMovie::Release() {
    if (--references_ <= 0) delete this;
}

// Clears the area about to be drawn, from the buffer's corner and cut to its size, so the previous
// frame does not show through. Events with a code other than 3 are ignored.
int RFlashMovie::PlayerCallback(swf::player*, const swf::playerEvent& event, void* user) {
    auto* movie = static_cast<RFlashMovie*>(user);
    if (event.code != 3 || !movie || !movie->wrapper_) return 0;
    RFlashFrameBuffer& b = movie->wrapper_->Buffer();
    if (!b.pixels) return 0;
    const int w = std::min(int(b.dirty.right - b.dirty.left), int(b.Width()));
    const int h = std::min(int(b.dirty.bottom - b.dirty.top), int(b.Height()));
    for (int y = 0; y < h; ++y)
        if (w > 0) std::memset(b.pixels + size_t(y) * size_t(b.rowBytes), 0, size_t(w) * 4);
    return 0;
}

// Replaces whatever was loaded before, releasing the player ahead of the definition it points to.
// After a failure the movie still has a definition and a player, so callers must go by the result
// and not by null pointers.
int RFlashMovie::LoadData(const void* data, uint32_t size, uint32_t type) {
    int result = 0;
    player_.reset();
    definition_.reset();
    input_.reset();
    if (type == fourCC("t3DA")) {
        // A multi-frame container becomes a movie of one picture a frame.
        definition_ = swf::ConvertMultiFrameContainer(data, size);
        if (!definition_) {
            definition_ = std::make_unique<swf::movieDef>();
            result = swf::errFailure;
        }
    } else {
        definition_ = std::make_unique<swf::movieDef>();
        // One byte is asked for when the size is 0, so a null block can only mean that memory ran
        // out.
        void* block = std::malloc(size ? size : 1);
        if (!block) {
            result = swf::errMemory;
        } else {
            if (size && data) std::memcpy(block, data, size);
            input_ = std::make_unique<swf::mstream>(block, data ? size : 0, 0);
            result = definition_->readHeader(*input_);
            if (result == 0) result = definition_->readTags();
        }
    }
    player_ = std::make_unique<swf::player>(definition_.get(), &RFlashMovie::PlayerCallback, this);
    if (result != 0) return result;
    definition_->releaseInput();
    // The movie needs both tag objects; those the data lacks are created and attached to the
    // definition. The movie holds them as plain pointers and does not delete them.
    extensions_ = definition_->extensions();
    if (!extensions_) {
        extensions_ = new swf::xtagExtensions();
        extensions_->attach(definition_.get());
    }
    colorTable_ = definition_->colorTable();
    if (!colorTable_) {
        colorTable_ = new swf::xtagColorXTable();
        colorTable_->attach(definition_.get());
    }
    player_->advance();
    player_->clearFlags(swf::player::flagBackground);
    return 0;
}

// Does nothing before LoadData has made a player, or when Prepare finds the movie outside the
// buffer. A time of 0 stands for the present.
void RFlashMovie::Draw(uint16_t port, const dcRect* clip, uint32_t now) {
    if (!wrapper_ || !player_) return;
    swf::swfRenderingContext* context = wrapper_->Prepare(this);
    if (!context) return;
    if (now == 0) now = wkxMilliseconds();
    const int r = player_->render(context, now);
    wrapper_->Finish(r == 0 ? 1 : 0);
    const RFlashFrameBuffer& b = wrapper_->Buffer();
    const dcRect& drawn = b.drawn;
    if (drawn.right <= drawn.left || drawn.bottom <= drawn.top) return;
    dcRect to;
    // The clip gives the position and is not a size limit: the picture keeps its drawn size, and
    // an empty clip stops the copy.
    if (clip) {
        if (clip->right <= clip->left || clip->bottom <= clip->top) return;
        to = {clip->left, clip->top, int16_t(clip->left + drawn.right - drawn.left),
              int16_t(clip->top + drawn.bottom - drawn.top)};
    } else {
        // A movie at -40..160 in a buffer of 0..800 is copied to 0..160. This matches the shift in
        // Prepare, which already put the first visible pixel at the buffer's corner.
        to = {std::max(drawn.left, b.rect.left), std::max(drawn.top, b.rect.top),
              std::min(drawn.right, b.rect.right), std::min(drawn.bottom, b.rect.bottom)};
    }
    const int w = std::min(int(to.right - to.left), int(b.Width()));
    const int h = std::min(int(to.bottom - to.top), int(b.Height()));
    if (w <= 0 || h <= 0 || !b.pixels) return;
    int32_t previous = -1;
    if (port) {
        dcLockPort(port);
        previous = dcSetPort(port);
    }
    dcDrawBitmapData(uint16_t(w), uint16_t(h), int16_t(b.rowBytes),
                     uint16_t(b.pixelFormat | bmPremultipliedFlag), b.pixels, to.left, to.top, 8);
    if (port) {
        // The former port is set again before the drawn one is unlocked.
        if (previous > 0) dcSetPort(uint16_t(previous));
        dcUnlockPort(port);
    }
}

void RFlashMovie::SetPlacement(dcPoint topLeft, dcPoint bottomRight) {
    const dcRect before = Placement();
    placeTopLeft_ = topLeft;
    placeBottomRight_ = bottomRight;
    if (!wrapper_ || !player_) return;
    const dcRect after = Placement();
    const dcRect& area = wrapper_->Buffer().rect;
    auto inside = [&](const dcRect& r) {
        return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
               r.bottom <= area.bottom;
    };
    // Moving from 10..110 to 20..120 inside the buffer changes just the copy's target, so the
    // rendered pixels stay good. A new size or a position over an edge changes the matrix in
    // Prepare and needs a new render.
    if (!inside(before) || !inside(after) ||
        before.right - before.left != after.right - after.left ||
        before.bottom - before.top != after.bottom - after.top)
        player_->forceRedraw();
}

void RFlashMovie::DropRenderCaches() {
    if (definition_) definition_->dropRenderCaches();
}

RFlashMirrorState RFlashMovie::GetMirrorState() const {
    RFlashMirrorState s;
    s.value = uint32_t(packedPlacement_);
    s.mirror = int16_t(flipFlags_);
    s.firstFlag = hFlip_;
    s.secondFlag = vFlip_;
    s.further = packedFlag_;
    return s;
}

// Must stay the field-by-field reverse of GetMirrorState, or undo would not restore the same
// state. It asks for no redraw itself; MarkForRedraw does that.
void RFlashMovie::SetMirrorState(const RFlashMirrorState& s) {
    packedPlacement_ = int32_t(s.value);
    flipFlags_ = uint16_t(s.mirror);
    hFlip_ = s.firstFlag;
    vFlip_ = s.secondFlag;
    packedFlag_ = s.further;
}

void RFlashMovie::MarkForRedraw() {
    if (player_) player_->forceRedraw();
}

} // namespace Pictorion
