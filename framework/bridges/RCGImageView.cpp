/*
 * Keeps one picture and stretches it over the view's rectangle when drawn; setting another picture
 * only asks the window for a redraw.
 */
#include "framework/bridges/RCGImageView.h"

#include "platform/gfx/GraphicsPort.h"

void RCGImageView::setImage(plat::SurfaceRef image) {
    if (image == image_) return;
    image_ = std::move(image);
    // The picture is kept even without a window; only the redraw request needs one.
    if (wkxWindow* w = getWindow()) w->invalidateRect(rect_);
}

// The whole picture, scaled to the view's rectangle.
void RCGImageView::draw(wkxQDRect) {
    wkxWindow* w = getWindow();
    if (!w || !image_) return;
    wkxControlDrawing frame(*w, wkxControlDrawing::Colours::Window);
    if (!frame.port()) return;
    auto source = plat::GraphicsPort::create(image_, image_->bounds());
    if (!source) return;
    plat::copyBits(*source, *frame.port(), image_->bounds(),
                   {rect_.left, rect_.top, rect_.right, rect_.bottom}, plat::TransferMode::SrcCopy,
                   nullptr);
}
