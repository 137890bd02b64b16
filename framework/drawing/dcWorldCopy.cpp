/*
 * Copies pixels between two worlds by turning local rectangles into one surface request, tried
 * first on the fast path.
 */
#include "framework/drawing/dcWorldCopy.h"

#include "platform/gfx/fast/FastCopy.h"

void dcWorldCopy(const plat::GraphicsPort& src, plat::GraphicsPort& dst, const plat::Rect& srcRect,
                 const plat::Rect& dstRect, plat::TransferMode mode, const plat::Region* mask) {
    // The request plat::copyBits makes for two ports, in surface coordinates.
    const plat::Region area = dst.drawable(mask);
    // The request only points at the mask, so area must outlive both copy calls below.
    plat::CopyRequest q;
    q.srcRect = srcRect.offset(src.dx(), src.dy());
    q.dstRect = dstRect.offset(dst.dx(), dst.dy());
    q.mode = mode;
    q.mask = &area;
    q.background = dst.backColor();
    if (plat::fast::tryFastCopyBits(src.surface(), dst.surface(), q)) return;
    plat::copyBits(src.surface(), dst.surface(), q);
}
