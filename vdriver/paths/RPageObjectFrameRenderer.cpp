/*
 * Places and draws page objects as they stand at a given time, and keeps the buffers and images
 * needed for that. The drawing functions stand alone and work through two replaceable service
 * pointers, putting back any view or position they borrow. The renderer class looks up path
 * records through the page's registry and keeps one state per record, so successive
 * GetAnimatedRect calls build on each other. FinishRendering ends such a run: it rewinds the
 * records, undoes the mirroring and drops states, objects, buffers and images.
 */
#include "vdriver/paths/RPageObjectFrameRenderer.h"

#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "vdriver/packedPoint.h"
#include "vdriver/paths/PathObjectServices.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/paths/bitmapImages.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Pictorion {

namespace {

RFlashMovieServices* gFlash = nullptr;
RMovieObjectServices* gMovies = nullptr;

// With the 50 ms interval of path playback this gives 1000 / 50 = 20, so an exported frame matches
// one playback step.
constexpr int16_t kAnimatedFrameRate = int16_t(1000 / kPathFrameInterval);
constexpr int16_t kStillFrameRate = 10;

dcRect movedRect(dcRect r, int16_t dx, int16_t dy) {
    r.left = int16_t(r.left + dx);
    r.right = int16_t(r.right + dx);
    r.top = int16_t(r.top + dy);
    r.bottom = int16_t(r.bottom + dy);
    return r;
}

void disposePort(uint16_t& port) {
    if (!port) return;
    // A port about to be disposed must not stay the current one.
    if (dcGetPort() == port) dcSetPort(0);
    // Locks may be nested, so unlocking repeats until the call answers something other than 0.
    while (dcUnlockPort(port) == 0) {
    }
    dcDisposePort(port);
    port = 0;
}

void freeHandle(memObject*& h) {
    if (h) memFreeHandle(h);
    h = nullptr;
}

void releaseBuffer(ROffscreenBuffer& b) {
    // The port goes before the pixels because it draws into their memory. Both fields are zeroed
    // on the way, so releasing a buffer twice does nothing the second time.
    disposePort(b.port);
    freeHandle(b.pixels);
    b.header = {};
}

// A 32-bit buffer of width x height, its rows padded to the renderer's
// row alignment, with a port over its pixels.
int32_t makeBuffer(ROffscreenBuffer& b, int width, int height) {
    constexpr uint32_t align = RPageObjectFrameRenderer::kRowAlignment;
    if (width <= 0 || height <= 0) return kRenderNoAddress;
    // Rounds the row up to the next multiple of 32: a width of 101 needs 404 bytes and gets (404 +
    // 31) / 32 * 32 = 416.
    const uint32_t rowBytes = (uint32_t(width) * 4 + align - 1) / align * align;
    const uint64_t size = uint64_t(rowBytes) * uint32_t(height);
    // The header stores the row length in 16 bits, which limits the width to 16376 pixels (65504
    // bytes). The size is computed in 64 bits so that the comparison sees an overflow instead of a
    // wrapped value.
    if (rowBytes > 0xFFFF || size > UINT32_MAX) return kRenderNoMemory;
    b.pixels = memAllocHandle(uint32_t(size));
    if (!b.pixels || !memDerefHandle(b.pixels)) {
        freeHandle(b.pixels);
        return kRenderNoMemory;
    }
    b.header = {uint16_t(width), uint16_t(height), uint16_t(rowBytes), bmDepth32};
    b.port = NewOffscreenPort(int16_t(width), int16_t(height), 32, b.pixels, rowBytes);
    if (!b.port) {
        releaseBuffer(b);
        return kRenderNoAddress;
    }
    return 0;
}

// The image of a bitmap record: decoded into a 32-bit port of its size and
// copied out of it.
std::shared_ptr<const dcImage> imageOf(memObject* record, int32_t* error) {
    const uint32_t size = record ? memGetHandleSize(record) : 0;
    // The header may be read only when the record is at least that long; a null record counts as
    // size 0 and ends up here too.
    const void* bytes = size >= bmHeaderSize ? memDerefHandle(record) : nullptr;
    if (!bytes) {
        *error = kRenderNoAddress;
        return nullptr;
    }
    // A record's sizes come from the picture file: a port is made only for
    // a picture no larger than the driver takes from a file.
    const bmHeader header = bmReadHeader(bytes);
    const uint64_t pixels = uint64_t(header.width) * header.height;
    if (pixels == 0 || header.width > 0x7FFF || header.height > 0x7FFF ||
        pixels > kvdMaxFrameBlock / 4) {
        *error = kRenderNoAddress;
        return nullptr;
    }
    const dcRect r{0, 0, int16_t(header.width), int16_t(header.height)};
    uint16_t port = NewOffscreenPortForRect(r, 32, nullptr, 0);
    if (!port) {
        *error = kRenderNoMemory;
        return nullptr;
    }
    RBitmapImageServices& services = GetBitmapImageServices();
    std::shared_ptr<const dcImage> image;
    *error = services.DecodeImageRecord(record, port, r);
    if (*error == 0) {
        image = services.CreateCGImageFromPort(port);
        if (!image) *error = kRenderNoMemory;
    }
    // Reached whether decoding worked or not, so the temporary port is not leaked; the image stays
    // null after a failure.
    disposePort(port);
    return image;
}

} // namespace

RFlashMovieServices* SetFlashMovieServices(RFlashMovieServices* services) {
    // After the swap the parameter holds the previous pointer, which lets a caller install a
    // service for a while and put the old one back.
    std::swap(gFlash, services);
    return services;
}

RMovieObjectServices* SetMovieObjectServices(RMovieObjectServices* services) {
    std::swap(gMovies, services);
    return services;
}

int32_t DrawMovieObjectAt(RMovieObjectView* object, int32_t time, const dcRect& r) {
    if (!object) return kRenderNoObject;
    if (!gMovies || !gMovies->HasMovieData(object)) return kRenderNoMovieData;
    if (time == -1) {
        if (gMovies->Task(object)) return kRenderMovieFailed;
    } else {
        const uint32_t length = gMovies->LengthMs(object);
        // Also protects the remainder below from a division by zero.
        if (length == 0) return kRenderMovieFailed;
        // A movie that does not loop is neither sought nor run once the time reaches its length,
        // so the picture it already has is copied. A looping one wraps: at length 5000, time 12500
        // seeks to 2500, and time 10000 gives 0, which becomes 1.
        if (object->GetLoopFlag() || uint32_t(time) < length) {
            uint32_t t = uint32_t(time) % length;
            if (t == 0) t = 1;
            if (gMovies->Seek(object, t) || gMovies->Task(object)) return kRenderMovieFailed;
        }
    }
    if (!gMovies->HasPictureBuffer(object)) return kRenderNoPictureBuffer;
    return gMovies->CopyPicture(object, r) ? kRenderMovieFailed : 0;
}

int32_t DrawTextObjectAt(RTextObjectView* object, uint16_t port, int32_t, const dcRect& r) {
    if (!object || !port) return kRenderNoObject;
    RTextObjectEditor* editor = object->GetEditor();
    // Text without an active editor counts as success with nothing drawn.
    if (!editor || !editor->IsActive()) return 0;
    // The editor's own rectangle is borrowed for the draw and must be restored, or the text would
    // stay laid out for the exported frame.
    const dcRect old = editor->GetViewRect();
    editor->SetViewRect(r, true);
    editor->Draw(1, true, port);
    editor->SetViewRect(old, true);
    return 0;
}

// frame = floor(t / 1000 x rate) + 1, t being the time modulo the movie's
// duration (frames / rate seconds, a rate of 0 counting as 1 there) and a
// t of 0 counting as 1 ms. A movie without frames has no duration: it
// stays at its first frame instead of taking a remainder by zero.
int32_t MovieFrameAt(uint32_t frames, double rate, uint32_t time) {
    const double durationMs = double(frames) / (rate > 0 ? rate : 1.0) * 1000.0;
    // Clamped first, because converting a double beyond the range of uint32_t is undefined.
    const uint32_t duration = uint32_t(std::min(durationMs, 4294967295.0));
    if (duration == 0) return 1;
    uint32_t t = time % duration;
    if (t == 0) t = 1;
    // With 24 frames at rate 12 the duration is 2000 ms; time 2500 leaves t = 500, and floor(0.5 *
    // 12) + 1 gives frame 7. A rate of 0 makes the product 0 and so gives frame 1.
    return int32_t(std::floor(double(t) / 1000.0 * rate)) + 1;
}

int32_t DrawVectorObjectAt(RVectorObjectView* object, uint16_t port, int32_t time,
                           const dcRect& r) {
    if (!object || !port) return kRenderNoObject;
    FlashMovieRecord* movie = object->GetMovie();
    if (!movie || !gFlash) return kRenderNoMovie;
    if (time != -1)
        gFlash->Seek(movie, MovieFrameAt(gFlash->FrameCount(movie), gFlash->FrameRate(movie),
                                         uint32_t(time)));
    const vdState* state = vdGetState();
    // The rectangle is shifted by the stage origin; without a driver state it is used as given.
    const dcRect at = state ? movedRect(r, state->stageRect.left, state->stageRect.top) : r;
    // The movie record keeps its position between calls, so the old one is saved here and set
    // again after drawing.
    const dcRect old = gFlash->GetPosition(movie);
    gFlash->SetPosition(movie, at);
    gFlash->Draw(movie, port, at);
    gFlash->SetPosition(movie, old);
    return 0;
}

RPathAnimationData* RPageObjectFrameRenderer::recordOf(const RPageObjectView* object) const {
    // Asked from the page on each call; a renderer without a page, or a page without a registry,
    // treats its objects as not animated.
    RPathAnimationsRegistry* registry = page_ ? page_->GetPathAnimations() : nullptr;
    return registry ? registry->Find(object) : nullptr;
}

int16_t RPageObjectFrameRenderer::GetFrameRate() const {
    for (const RPageObjectView* object : objects_)
        if (recordOf(object)) return kAnimatedFrameRate;
    return kStillFrameRate;
}

const RPathAnimationState*
RPageObjectFrameRenderer::StateOf(const RPathAnimationData* record) const {
    // The cast only makes the key type match; the record is not changed. The returned pointer
    // stays valid while other states are added, until FinishRendering clears the map.
    auto it = states_.find(const_cast<RPathAnimationData*>(record));
    return it == states_.end() ? nullptr : &it->second;
}

// Each call continues from the state the previous one left, so the frames of a run have to be
// asked for in time order. An object without a record leaves the rectangle untouched.
void RPageObjectFrameRenderer::GetAnimatedRect(RPageObjectView* object, int32_t time, int32_t rect[2]) {
    RPathAnimationData* record = recordOf(object);
    if (!record) return;
    auto [it, made] = states_.try_emplace(record);
    RPathAnimationState& state = it->second;
    // The rectangle passed in counts only on the first call for a record; later ones overwrite it
    // with a position derived from this start.
    if (made) {
        std::copy(rect, rect + 2, state.start);
        std::copy(rect, rect + 2, state.current);
    }
    // A turn is carried out on the call after the one that reached the end, so the end frame
    // itself is still shown unturned. Without looping the flag stays set, and the object keeps its
    // last position from then on.
    if (state.reachedEnd) {
        if (record->GetLoop() && record->GetPingPong()) {
            // Mirrored as a path-animated object, as during playback.
            const bool wasAnimated = object->IsPathAnimated();
            object->SetPathAnimated(true);
            // Notes only flips that took place, as FinishRendering flips back exactly the objects
            // still marked as mirrored.
            if (FlipPageObject(object)) state.mirrored = !state.mirrored;
            object->SetPathAnimated(wasAnimated);
            state.reverse = !state.reverse;
        }
        if (record->GetLoop()) state.reachedEnd = false;
    }
    if (!state.reachedEnd && time != -1) {
        // A path without steps has no duration: it stays at its start.
        const uint32_t duration = record->GetDuration();
        // With a duration of 1000 and time 1250, a looping path is asked for 250 and any other
        // path for 1000, its end.
        const uint32_t t = record->GetLoop() ? (duration ? uint32_t(time) % duration : 0)
                                             : std::min(uint32_t(time), duration);
        int32_t offset = 0;
        bool end = false;
        record->PositionAt(t, state.reverse, &offset, &end);
        // The offset is measured from the start, not from the previous frame, so errors do not add
        // up; moving both corners alike keeps the size.
        state.current[0] = PackedMoved(state.start[0], offset);
        state.current[1] = PackedMoved(state.start[1], offset);
        state.reachedEnd = end;
    }
    std::copy(state.current, state.current + 2, rect);
}

void RPageObjectFrameRenderer::FinishRendering() {
    // The map holds plain pointers to records owned by the registry, so these must still exist
    // when this runs.
    for (auto& [record, state] : states_) {
        record->Reset();
        if (state.mirrored) FlipPageObject(record->GetPageObject());
    }
    states_.clear();
    objects_.clear();
    releaseBuffers();
}

RPageObjectFrameRenderer::~RPageObjectFrameRenderer() {
    // Rewinding the records and undoing flips is left to FinishRendering, which therefore has to
    // be called before the renderer goes away.
    releaseBuffers();
}

void RPageObjectFrameRenderer::releaseBuffers() {
    for (ROffscreenBuffer& b : offscreens_)
        releaseBuffer(b);
    for (auto& image : images_)
        image.reset();
}

int32_t RPageObjectFrameRenderer::PrepareOffscreens() {
    // The port of buffer 0 marks the set as made, so the choice to keep a second buffer must be
    // set before the first call.
    if (offscreens_[0].port) return 0;
    const vdState* state = vdGetState();
    const dcRect stage = state ? state->stageRect : dcRect{};
    const int width = stage.right - stage.left, height = stage.bottom - stage.top;
    const int count = keepSecondBuffer_ ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        if (const int32_t e = makeBuffer(offscreens_[i], width, height)) {
            // Both buffers are released even if the first succeeded; otherwise the check at the
            // top would take the half-made set for a complete one.
            for (ROffscreenBuffer& b : offscreens_)
                releaseBuffer(b);
            return e;
        }
    }
    return 0;
}

int32_t RPageObjectFrameRenderer::PrepareBitmapImages(RBitmapObjectView* object) {
    if (images_[0] && images_[1]) return 0;
    memObject* bitmap = object ? object->GetBitmapHandle() : nullptr;
    if (!bitmap) return 0;
    memObject* first = nullptr;
    memObject* second = nullptr;
    int32_t e = GetBitmapImageServices().CopyBitmapHandle(bitmap, &first, &second, false);
    // The second handle is a real copy, not the same pointer, because both are freed separately
    // below.
    if (e == 0 && first && !second) e = CopyHandle(&second, first);
    if (e == 0) {
        int32_t e1 = 0, e2 = 0;
        images_[0] = imageOf(first, &e1);
        images_[1] = imageOf(second, &e2);
        e = e1 ? e1 : e2;
    }
    freeHandle(first);
    freeHandle(second);
    // The images are kept as a pair, so a failure of one drops the other and the next call tries
    // again.
    if (!images_[0] || !images_[1]) {
        images_[0].reset();
        images_[1].reset();
        if (e == 0) e = kRenderNoAddress;
    }
    return e;
}

} // namespace Pictorion
