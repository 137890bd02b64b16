#include "documents/pictures/PictureGeometry.h"

#include "documents/pictures/MediaServices.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "vdriver/paths/bitmapImages.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

void RectToQDRect(const dcRect& s, QDRect* d) {
    if (d) *d = {s.top, s.left, s.bottom, s.right};
}

void QDRectToRect(const QDRect& s, dcRect* d) {
    if (d) *d = {s.left, s.top, s.right, s.bottom};
}

// With W, H the rectangle's size, BW, BH the bounds', dW = |W - BW| and
// dH = |H - BH|:
// - shrink: the ratio is 1, BW / W when the right edge passes the bounds',
//   then BH / H when the bottom passes too and BW x H > W x BH; the size is
//   multiplied by it from the top-left corner.
// - otherwise, with k = (dW / BW >= dH / BH): a rectangle reaching past the
//   bounds gets the bounds' bottom and loses dH / H x W of its width (k), or
//   their right and loses dW / W x H of its height; one inside grows by the
//   same fractions to meet the bottom (k) or the right, and moves by half of
//   the room left along the other side.
void ScaleRectToFit(dcRect* r, const dcRect& b, bool shrink) {
    if (!r) return;
    const double W = r->right - r->left, H = r->bottom - r->top;
    const double BW = b.right - b.left, BH = b.bottom - b.top;
    if (W <= 0 || H <= 0 || BW <= 0 || BH <= 0) return;
    const double dW = std::fabs(W - BW), dH = std::fabs(H - BH);
    auto store = [](double v) { return int16_t(std::trunc(v)); };
    if (shrink) {
        double ratio = 1;
        if (b.right < r->right) ratio = BW / W;
        if (b.bottom < r->bottom && BW * H > W * BH) ratio = BH / H;
        r->right = store(r->left + W * ratio);
        r->bottom = store(r->top + H * ratio);
        return;
    }
    const bool k = dW / BW >= dH / BH;
    if (b.right < r->right || b.bottom < r->bottom) {
        if (k) {
            r->bottom = b.bottom;
            r->right = store(r->right - dH / H * W);
        } else {
            r->right = b.right;
            r->bottom = store(r->bottom - dW / W * H);
        }
        return;
    }
    if (k) {
        const double g = dH / H * W, half = (BW - W - g) / 2;
        r->bottom = b.bottom;
        r->left = store(r->left + half);
        r->right = store(r->right + g + half);
    } else {
        const double g = dW / W * H, half = (BH - H - g) / 2;
        r->right = b.right;
        r->top = store(r->top + half);
        r->bottom = store(r->bottom + g + half);
    }
}

void ClearGWorld(plat::GraphicsPort* world, const dcRect& r) {
    if (!world) return;
    if (!world->surfaceRef()) {
        EraseGWorldToWhite(world, r);
        return;
    }
    plat::Surface& s = world->surface();
    for (int y = 0; y < s.height(); ++y)
        std::memset(s.row(y), 0, s.rowBytes());
}

int32_t DrawPixMapAsBitmap(const plat::Surface& pixels, dcPoint at) {
    const uint16_t code = pixels.depth() == 32   ? bmDepth32
                          : pixels.depth() == 16 ? bmDepth16
                          : pixels.depth() == 8  ? bmDepth8
                                                 : bmDepth1;
    if (pixels.rowBytes() > 0x7FFF) return dcErrBitmapInvalid;
    return dcDrawBitmapData(uint16_t(pixels.width()), uint16_t(pixels.height()),
                            int16_t(pixels.rowBytes()), code, pixels.data(), at.x, at.y, 8);
}

std::shared_ptr<const dcImage> CreateCGImageFromPort(uint16_t port) {
    dcPort* p = dcPortAt(port);
    plat::Surface* pixels = p ? p->pixMap() : nullptr;
    if (!pixels) return nullptr;
    if (pixels->depth() == 32) {
        // The media driver's built-in copy.
        Pictorion::RBitmapImageServices builtIn;
        return builtIn.RBitmapImageServices::CreateCGImageFromPort(port);
    }
    plat::SurfaceRef copy = plat::Surface::create(pixels->width(), pixels->height(), 32);
    if (!copy) return nullptr;
    plat::copyBits(*pixels, *copy, {pixels->bounds(), copy->bounds()});
    return std::make_shared<const dcImage>(dcImage{std::move(copy), true});
}
