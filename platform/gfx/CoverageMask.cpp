/*
 * Keeps an 8-bit coverage buffer that cairo paints paths into, and uses it to blend one 32-bit
 * image onto another. The buffer has cairo's own A8 row layout, so paint() wraps it directly and
 * compositeThroughMask() reads the same bytes row by row. Painting adds to what is already there;
 * clear() starts afresh.
 */
#include "platform/gfx/CoverageMask.h"

#include "platform/gfx/CairoPath.h"
#include "platform/gfx/fast/FastRows.h"

#include <cairo.h>

#include <cstring>
#include <new>

namespace plat {

CoverageMask::CoverageMask(int width, int height, size_t rowBytes)
    : width_(width), height_(height), rowBytes_(rowBytes), bytes_(rowBytes * size_t(height)) {}

std::unique_ptr<CoverageMask> CoverageMask::create(int width, int height) {
    if (width < 1 || height < 1 || width > Surface::kMaxSide || height > Surface::kMaxSide)
        return nullptr;
    // cairo's A8 rows are what the mask keeps, so it can draw straight in.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    if (stride <= 0) return nullptr;
    // The vector allocates inside the constructor, so the try covers both the object and its
    // pixels.
    try {
        return std::unique_ptr<CoverageMask>(new CoverageMask(width, height, size_t(stride)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CoverageMask::clear() {
    std::memset(bytes_.data(), 0, bytes_.size());
}

bool CoverageMask::paint(const VectorPath& path) {
    // A new surface for each call means cairo holds no older view of bytes changed through data()
    // or row().
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        bytes_.data(), CAIRO_FORMAT_A8, width_, height_, int(rowBytes_));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    cairo_t* cr = cairo_create(s);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        appendCairoPath(cr, path);
        cairo_set_source_rgba(cr, 0, 0, 0, 1); // A8 keeps only the opacity
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_set_line_width(cr, 1.0);
        // Keeps the path, because the stroke that follows needs the same outline.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        cairo_surface_flush(s);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return ok;
}

bool compositeThroughMask(Surface& canvas, Rect canvasRect, const Surface& fill,
                          PixelPoint fillOrigin, const CoverageMask& mask, PixelPoint maskOrigin,
                          const Region* clip) {
    if (canvas.depth() != 32 || fill.depth() != 32) return false;
    // Limit the rectangle to where all three images have pixels.
    Rect r = intersect(canvasRect, canvas.bounds());
    // The offsets come from the unclipped rectangle, so trimming r does not shift the images. With
    // canvasRect.left 10 and fillOrigin.x 3, fdx is -7 and canvas column 12 reads fill column 5.
    const int fdx = fillOrigin.x - canvasRect.left, fdy = fillOrigin.y - canvasRect.top;
    const int mdx = maskOrigin.x - canvasRect.left, mdy = maskOrigin.y - canvasRect.top;
    // Moves the fill's bounds into canvas coordinates, hence the reversed sign.
    r = intersect(r, fill.bounds().offset(-fdx, -fdy));
    r = intersect(r, mask.bounds().offset(-mdx, -mdy));
    if (r.empty()) return true;
    Region area(r);
    if (clip) area.sect(*clip);
    for (const Rect& a : area.rects()) {
        for (int y = a.top; y < a.bottom; ++y) {
            // The column is scaled by 4 for the 32-bit images but not for the mask, which has one
            // byte a pixel.
            fast::maskedCompositeRow(fill.row(y + fdy) + size_t(a.left + fdx) * 4,
                                     mask.row(y + mdy) + (a.left + mdx),
                                     canvas.row(y) + size_t(a.left) * 4, size_t(a.width()));
        }
    }
    return true;
}

} // namespace plat
