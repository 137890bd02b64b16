// The page frame renderer: the page drawn into a scratch port of the
// canvas's size; in 3-D, drawn once for the first eye and turned into the
// second eye's picture by the eye shift, then the two composed.
#include "media/export/PageFrameRenderer.h"

#include "documents/pages/PageHandles.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RPageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "media/export/ExportMovieFrames.h"
#include "vdriver/paths/RPageObjectFrameRenderer.h"
#include "vdriver/ShellServices.h"

#include <algorithm>
#include <cstring>

namespace Pictorion {

namespace {

// Null for port 0, for a number with no port behind it and for a port without pixels, so makePorts
// can check its ports with one call.
plat::Surface* PixelsOf(uint16_t port) {
    dcPort* p = port ? dcPortAt(port) : nullptr;
    return p ? p->pixMap() : nullptr;
}

// White, as the canvas's own ground beyond the page.
constexpr uint8_t kEdge[4] = {255, 255, 255, 255};

} // namespace

void ShiftEyeLeft(const plat::Surface& firstEye, plat::Surface& secondEye, int shift,
                  const uint8_t edge[4]) {
    const int width = std::min(firstEye.width(), secondEye.width());
    const int height = std::min(firstEye.height(), secondEye.height());
    // With a width of 640 and a shift of 7, 633 columns are kept: column 0 takes column 7, and
    // columns 633 to 639 get the edge. A shift wider than the picture keeps none, and a negative
    // one is clamped to a plain copy.
    const int kept = std::clamp(width - shift, 0, width);
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = firstEye.row(y);
        uint8_t* to = secondEye.row(y);
        if (kept) std::memmove(to, from + size_t(width - kept) * 4, size_t(kept) * 4);
        for (int x = kept; x < width; ++x)
            std::memcpy(to + size_t(x) * 4, edge, 4);
    }
}

// Only the red byte is written; alpha, green and blue stay as ShiftEyeLeft left them. The weights
// in AnaglyphRed add up to 65536, so white stays 255, while a pure red of 255 gives 76.
void ComposeAnaglyph(const plat::Surface& firstEye, plat::Surface& secondEye) {
    const int width = std::min(firstEye.width(), secondEye.width());
    const int height = std::min(firstEye.height(), secondEye.height());
    for (int y = 0; y < height; ++y) {
        const uint8_t* eye = firstEye.row(y);
        uint8_t* out = secondEye.row(y);
        // Alpha, red, green, blue.
        for (int x = 0; x < width; ++x, eye += 4, out += 4)
            out[1] = AnaglyphRed(eye[1], eye[2], eye[3]);
    }
}

PageFrameRenderer::~PageFrameRenderer() {
    releasePorts();
}

void PageFrameRenderer::releasePorts() {
    if (result_) DisposeLockedPort(result_);
    if (eye_) DisposeLockedPort(eye_);
    // Zeroed so that a second call disposes nothing twice and makePorts knows to make the ports
    // anew.
    result_ = eye_ = 0;
}

void PageFrameRenderer::Init(RPageData* page, int32_t startMs, int32_t endMs,
                             int16_t framesPerSecond) {
    releasePorts();
    page_ = page;
    // The 3-D option is reset here, so SetOption has to be called after Init, not before it.
    option_ = 0;
    static_ = true;
    ready_ = false;
    framesPerSecond_ = 10;
    movies_.clear();
    start_ = current_ = startMs;
    end_ = endMs;
    // These returns leave ready_ false, which makes RenderFrameAt refuse; an end equal to the
    // start is accepted as a stretch of one moment.
    if (!page || endMs < startMs) return;
    page->StoreCanvas(0);
    framesPerSecond_ = framesPerSecond > 0 ? framesPerSecond : 10;
    // Animations, movies, Flash and anything on a path make the page move.
    page->ForEachObject([this](RPageObject* object) {
        if (object->IsRemoved()) return;
        switch (object->GetType()) {
        case kMoviePageObjectType:
            if (auto* movie = dynamic_cast<RMovieObjectView*>(object)) movies_.push_back(movie);
            // Set even when the cast above fails: a movie object makes the page count as moving
            // whether or not its frames can be drawn here.
            static_ = false;
            break;
        case k3DAnimationObjectType:
        case kFlashObjectType:
            static_ = false;
            break;
        default:
            if (object->IsPathAnimated()) static_ = false;
        }
    });
    if (!movies_.empty()) InstallExportMovieFrames();
    frame_ = GetAppCanvasRect();
    ready_ = true;
}

int32_t PageFrameRenderer::makePorts() {
    // Ports are made on first use and kept for the frames after it; the eye port is made only once
    // the 3-D option is on.
    if (!result_) result_ = NewOffscreenPortForRect(frame_, 32, nullptr, 0);
    if (option_ && !eye_) eye_ = NewOffscreenPortForRect(frame_, 32, nullptr, 0);
    if (!PixelsOf(result_) || (option_ && !PixelsOf(eye_))) return kFrameNoMemory;
    return 0;
}

int32_t PageFrameRenderer::RenderFrameAt(int32_t ms, uint16_t* port, int32_t* frameMs) {
    // A time past the end is refused with the same status as a missing setup, which is how a
    // caller looping over NextFrame learns that the stretch is over.
    if (!ready_ || (ms != -1 && ms > end_)) return kFrameNotReady;
    if (int32_t status = makePorts()) return status;
    const uint16_t previous = dcGetPort();
    if (!option_) {
        drawAt(result_, ms);
    } else {
        // The eye port must stay unshifted, as ComposeAnaglyph reads it again: the result's pixel
        // at column 0 takes its red from the eye's column 0, but its green and blue from column 7.
        drawAt(eye_, ms);
        plat::Surface& second = *PixelsOf(result_);
        ShiftEyeLeft(*PixelsOf(eye_), second, kAnaglyphEyeShift, kEdge);
        ComposeAnaglyph(*PixelsOf(eye_), second);
    }
    dcSetPort(previous);
    if (port) *port = result_;
    if (frameMs) *frameMs = 1000 / framesPerSecond_;
    return 0;
}

void PageFrameRenderer::drawAt(uint16_t port, int32_t ms) {
    page_->DrawPage(port, false, false);
    if (movies_.empty()) return;
    // Each movie shows its picture of the frame's time (the page drew the
    // one its player stands on); what lies above the first movie is drawn
    // again over them, in the page's order.
    bool above = false;
    // For a page ordered text, movie, text, the first text is skipped, the movie gets its picture
    // for this time, and the second text is drawn again on top.
    page_->ForEachObject([&](RPageObject* object) {
        if (object->IsRemoved()) return;
        const uint32_t type = object->GetType();
        // Made current for each object, since the movie services' CopyPicture draws into whatever
        // port is current.
        dcSetPort(port);
        if (type == kMoviePageObjectType) {
            above = true;
            if (auto* movie = dynamic_cast<RMovieObjectView*>(object))
                DrawMovieObjectAt(movie, ms, object->GetBounds());
        } else if (!above) {
            return;
        } else if (type == k3DAnimationObjectType || type == kFlashObjectType) {
            object->DrawToPort(object->GetBounds(), port);
        } else if (auto* text = dynamic_cast<RTextPageObject*>(object)) {
            RPageTextEditor* editor = text->GetEditor();
            if (editor && !editor->CopyTextUTF16().empty()) editor->Draw(1, false, port);
        }
    });
    dcSetPort(port);
}

int32_t PageFrameRenderer::NextFrame(uint16_t* port, int32_t* frameMs) {
    const int32_t status = RenderFrameAt(current_, port, frameMs);
    // Moves by the same whole milliseconds RenderFrameAt reports, 33 at 30 frames per second, so
    // times and frame lengths agree. After a failure the time stays, and the next call tries the
    // same frame.
    if (status == 0) current_ += 1000 / framesPerSecond_;
    return status;
}

int32_t PageFrameRenderer::RenderFinalFrame(uint16_t* port) {
    // The -1 passes the end test at any current time, and current_ is not moved.
    return RenderFrameAt(-1, port, nullptr);
}

} // namespace Pictorion
