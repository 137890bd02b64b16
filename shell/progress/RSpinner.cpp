/*
 * Draws a looping row of images into a fixed rectangle of a window, paced by the time the caller
 * passes in. Start shows the first image and arms the turning, Turn moves on once the interval has
 * gone by, and Stop leaves the plain background. They share one drawing routine, which opens a
 * context for the single frame and flushes just that rectangle.
 */
#include "shell/progress/RSpinner.h"

#include "frameworks/widgetry/ImageUtilities.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/toolbox/WindowServer.h"

namespace Pictorion {

namespace {

using namespace plat;

// The skin's background, which the spinner's area is filled with.
constexpr double kFill[4] = {double(0x6D6D) / 65535, double(0x8989) / 65535,
                             double(0xBBBB) / 65535, 1.0};

} // namespace

RSpinner::RSpinner(std::vector<CGImageRef> images, const Rect& area)
    : images_(std::move(images)), area_(area) {}

void RSpinner::Draw(WindowRef window, const CGImage* image) {
    if (!window || !windowServer().isWindow(window)) return;
    GraphicsPort& port = window->port();
    auto cg = DrawContext::begin(port);
    if (!cg) return;
    // In the context's upward coordinates: y from the port's bottom.
    const Rect p = port.portRect();
    // Flips the vertical axis: with a port bottom of 300 and an area bottom of 120, the rectangle
    // starts at y = 180.
    const CGRect r{{double(area_.left - p.left), double(p.bottom - area_.bottom)},
                   {double(area_.width()), double(area_.height())}};
    cg->setFillColor(kFill[0], kFill[1], kFill[2], kFill[3]);
    // The fill wipes the previous image, which would otherwise show through the transparent parts
    // of the next.
    cg->fillRect(r);
    if (image) cg->drawImage(r, *image);
    cg->synchronize();
    const Region drawn(area_);
    windowServer().flushPort(window, &drawn);
}

void RSpinner::Start(WindowRef window, Clock::time_point now) {
    if (images_.empty()) return;
    started_ = true;
    index_ = 0;
    last_ = now;
    Draw(window, images_[index_].get());
}

bool RSpinner::Turn(WindowRef window, Clock::time_point now) {
    // Time counts from the last drawing, so a late call does not catch up: after 170 ms the
    // spinner still moves by one image.
    if (!started_ || now - last_ < kInterval) return false;
    // started_ is set only when there are images, so the divisor is not zero.
    index_ = (index_ + 1) % images_.size();
    last_ = now;
    Draw(window, images_[index_].get());
    return true;
}

void RSpinner::Stop(WindowRef window) {
    if (!started_) return;
    started_ = false;
    Draw(window, nullptr);
}

const std::vector<CGImageRef>& SpinnerImages() {
    // The list is built on the first call; if there is no main bundle then, it stays empty for the
    // rest of the run.
    static const std::vector<CGImageRef> images = [] {
        std::vector<CGImageRef> found;
        auto bundle = Bundle::main();
        if (!bundle) return found;
        const auto folder =
            bundle->resourcesPath() / "AlertBgImages" / "ProgressIndicatorDlg" / "SpinImages";
        for (const CGImageRef& image :
             Widgetry::CopyImagesWithExtensionAtPath("tiff", folder.string()))
            if (image) found.push_back(image);
        return found;
    }();
    return images;
}

} // namespace Pictorion
