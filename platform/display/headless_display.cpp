/*
 * Keeps the presented screen in memory, blends it over an optional stage and plays scripted input.
 * Both a new screen and a finished stage frame lead to redraw, which builds the whole frame
 * afresh, counts it and saves it when a folder is set. Input waits in a list ordered by time until
 * poll finds it due on the main run loop's clock.
 */
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/StageUnderlay.h"
#include "platform/display/png_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

bool HeadlessDisplay::open(int width, int height, const std::string&) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    width_ = width;
    height_ = height;
    open_ = true;
    events().displayChanged({32, int16_t(width), int16_t(height)});
    return true;
}

void HeadlessDisplay::present(const uint8_t* pixels, int width, int height, size_t rowBytes) {
    if (!pixels || width <= 0 || height <= 0 || rowBytes < size_t(width) * 4) return;
    // The rows are copied because redraw also runs when the stage finishes a frame, long after the
    // caller's pixels may be gone.
    screen_.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(screen_.data() + size_t(y) * size_t(width) * 4, pixels + size_t(y) * rowBytes,
                    size_t(width) * 4);
    screenWidth_ = width;
    screenHeight_ = height;
    redraw();
}

bool HeadlessDisplay::resize(int width, int height) {
    if (!open_ || width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    width_ = width;
    height_ = height;
    return true;
}

std::unique_ptr<StageRenderer> HeadlessDisplay::makeStageRenderer(int width, int height) {
    if (stage_ || width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    StageRendererInfo info;
    info.vendor = "headless";
    info.maxTextureSize = 4096;
    auto real = std::make_unique<HeadlessStageRenderer>(width, height, info);
    // The underlay owns the renderer and stage_ only points at it; while it is set, no second
    // stage is made. The callbacks hold this display, which must outlive the underlay.
    stage_ = real.get();
    return std::make_unique<StageUnderlay>(
        std::move(real), [this] { redraw(); },
        [this] {
            // The renderer is already destroyed here, so the pointer is cleared before redraw
            // could read it.
            stage_ = nullptr;
            redraw();
        });
}

// Each pixel of the screen over the stage, both premultiplied A, R, G, B:
// out = screen + stage x (255 - screen alpha) / 255.
void HeadlessDisplay::redraw() {
    if (screen_.empty()) return;
    const int width = screenWidth_, height = screenHeight_;
    lastFrame_ = screen_;
    if (stage_ && !stage_->frame().empty()) {
        const int w = std::min(width, stage_->width()), h = std::min(height, stage_->height());
        const std::vector<uint8_t>& under = stage_->frame();
        for (int y = 0; y < h; ++y) {
            uint8_t* d = lastFrame_.data() + size_t(y) * size_t(width) * 4;
            const uint8_t* u = under.data() + size_t(y) * size_t(stage_->width()) * 4;
            for (int x = 0; x < w; ++x, d += 4, u += 4) {
                // Taken before the loop overwrites d[0]. With screen alpha 128, keep is 127, and a
                // stage value of 200 adds (25400 + 127) / 255 = 100; the added 127 rounds to
                // nearest.
                const unsigned keep = 255u - d[0];
                for (int c = 0; c < 4; ++c)
                    d[c] = uint8_t(d[c] + (u[c] * keep + 127) / 255);
            }
        }
    }
    ++frames_;
    if (!framesFolder_.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05d.png", frames_);
        writeFramePNG(framesFolder_ + name, lastFrame_.data(), width, height, size_t(width) * 4);
    }
}

void HeadlessDisplay::script(Clock::Micros at, const InputEvent& input) {
    // upper_bound finds the place after items with the same time, so equal times play in the order
    // they were scripted.
    auto pos = std::upper_bound(script_.begin(), script_.end(), at,
                                [](Clock::Micros t, const Item& i) { return t < i.at; });
    script_.insert(pos, Item{at, input});
}

bool HeadlessDisplay::poll() {
    const Clock::Micros now = RunLoop::main().now();
    bool any = false;
    while (!script_.empty() && script_.front().at <= now) {
        InputEvent in = script_.front().input;
        // Removed before delivery, so a handler that scripts more input or polls again does not
        // meet this item twice.
        script_.pop_front();
        events().deliverInput(in);
        any = true;
    }
    if (script_.empty() && closeWhenDone_ && !closeSent_) {
        closeSent_ = true;
        InputEvent close;
        close.kind = InputEvent::Kind::CloseRequested;
        events().deliverInput(close);
        any = true;
    }
    return any;
}

std::optional<Clock::Micros> HeadlessDisplay::nextReadyTime() const {
    if (script_.empty()) return std::nullopt;
    return script_.front().at;
}

std::unique_ptr<Display> makeHeadlessDisplay() {
    auto d = std::make_unique<HeadlessDisplay>();
    // An empty value counts as unset, and frames then stay in memory.
    if (const char* folder = std::getenv("DAUBERY_HEADLESS_FRAMES"); folder && *folder)
        d->saveFramesTo(folder);
    return d;
}

} // namespace plat
