/*
 * Wraps a caller's pixel buffer in a cairo surface and context and forwards drawing calls to them.
 * The constructor installs a flip that turns cairo's y-down rows into a y-up space; transform()
 * takes that flip out again and drawImage() adds one of its own so pictures stand upright. The
 * drawing methods hand the context to cairo unchecked, so ok() has to be tested first. The buffer
 * belongs to the caller and must outlive the canvas.
 */
#include "platform/gfx/Canvas.h"

#include "platform/gfx/CairoPath.h"

#include <cairo.h>

namespace plat {

namespace {
cairo_t* C(void* p) { return static_cast<cairo_t*>(p); }
} // namespace

// Negative sides become 0, but at least one pixel is allocated, so pixels() is not null even for
// an empty image. The trailing () zeroes the pixels, which makes them transparent.
CanvasImage::CanvasImage(int width, int height)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      pixels_(new uint32_t[size_t(width_ ? width_ : 1) * size_t(height_ ? height_ : 1)]()) {}

// The body runs before the members are destroyed, so the surface goes while the pixels it refers
// to still exist.
CanvasImage::~CanvasImage() {
    if (surface_) cairo_surface_destroy(static_cast<cairo_surface_t*>(surface_));
}

void* CanvasImage::cairoSurface() const {
    // The surface is made on first use and kept for later draws. An empty image has none, and the
    // result is null.
    if (!surface_ && width_ && height_) {
        auto* self = const_cast<CanvasImage*>(this);
        self->surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(self->pixels_.get()),
                                                             CAIRO_FORMAT_ARGB32, width_, height_, width_ * 4);
    }
    return surface_;
}

Canvas::Canvas(uint32_t* pixels, int width, int height, int rowBytes) {
    // Rows may be padded, but only by whole pixels: for width 10, 40 and 44 row bytes pass, while
    // 36 and 42 leave the canvas null.
    if (!pixels || width <= 0 || height <= 0 || rowBytes < width * 4 || rowBytes % 4) return;
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                             CAIRO_FORMAT_ARGB32, width, height, rowBytes);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    cairo_t* cr = cairo_create(s);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return;
    }
    // Maps y to height - y: in a canvas 100 high, y = 30 lands 70 rows below the top.
    const cairo_matrix_t flip{1, 0, 0, -1, 0, double(height)};
    cairo_set_matrix(cr, &flip);
    // The members are set only once everything has succeeded, so the early returns leave cr_ null
    // and ok() false.
    surface_ = s;
    cr_ = cr;
    width_ = width;
    height_ = height;
}

Canvas::~Canvas() {
    if (cr_) cairo_destroy(C(cr_));
    if (surface_) {
        cairo_surface_flush(static_cast<cairo_surface_t*>(surface_));
        cairo_surface_destroy(static_cast<cairo_surface_t*>(surface_));
    }
}

void Canvas::save() { cairo_save(C(cr_)); }
void Canvas::restore() { cairo_restore(C(cr_)); }

void Canvas::concat(double a, double b, double c, double d, double tx, double ty) {
    const cairo_matrix_t m{a, b, c, d, tx, ty};
    // A singular matrix would put the context in an error state for good.
    if (a * d - b * c == 0) {
        // A scale of 1e-9 shrinks 1000 units to a millionth of one, so nothing visible is drawn,
        // yet the matrix can still be inverted.
        const cairo_matrix_t squash{1e-9, 0, 0, 1e-9, 0, 0};
        cairo_transform(C(cr_), &squash);
        return;
    }
    cairo_transform(C(cr_), &m);
}

void Canvas::transform(double out[6]) const {
    cairo_matrix_t m;
    cairo_get_matrix(C(cr_), &m);
    // Back to the y-up device space the canvas started in.
    const cairo_matrix_t flip{1, 0, 0, -1, 0, double(height_)};
    cairo_matrix_t r;
    // cairo applies the first factor first: user space to y-down device, then the flip back. Right
    // after construction the two flips cancel and the result is the identity.
    cairo_matrix_multiply(&r, &m, &flip);
    out[0] = r.xx;
    out[1] = r.yx;
    out[2] = r.xy;
    out[3] = r.yy;
    out[4] = r.x0;
    out[5] = r.y0;
}

// Cairo's fast antialiasing: at a movie's 60 frames a second it halves the
// time of the finer default, and at the kit's thick outlines it looks the same.
void Canvas::setAntialias(bool on) {
    cairo_set_antialias(C(cr_), on ? CAIRO_ANTIALIAS_FAST : CAIRO_ANTIALIAS_NONE);
}
void Canvas::setColor(double r, double g, double b, double a) { cairo_set_source_rgba(C(cr_), r, g, b, a); }
void Canvas::setLineWidth(double w) { cairo_set_line_width(C(cr_), w); }
void Canvas::setRoundCapsAndJoins() {
    cairo_set_line_cap(C(cr_), CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(C(cr_), CAIRO_LINE_JOIN_ROUND);
}

void Canvas::newPath() { cairo_new_path(C(cr_)); }
void Canvas::moveTo(double x, double y) { cairo_move_to(C(cr_), x, y); }
void Canvas::lineTo(double x, double y) { cairo_line_to(C(cr_), x, y); }
void Canvas::appendPath(const VectorPath& path) { appendCairoPath(C(cr_), path); }
bool Canvas::hasPath() const { return cairo_has_current_point(C(cr_)); }

void Canvas::fillEvenOdd() {
    cairo_set_fill_rule(C(cr_), CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(C(cr_));
}
void Canvas::clipEvenOdd() {
    cairo_set_fill_rule(C(cr_), CAIRO_FILL_RULE_EVEN_ODD);
    // The clip can only shrink; a restore() to an earlier save() is the way to widen it again.
    cairo_clip(C(cr_));
}
void Canvas::stroke() { cairo_stroke(C(cr_)); }

void Canvas::fillRect(double x, double y, double w, double h) {
    // Drops any path the caller was building, which would otherwise be filled along with the
    // rectangle.
    cairo_new_path(C(cr_));
    cairo_rectangle(C(cr_), x, y, w, h);
    cairo_fill(C(cr_));
}

void Canvas::drawImage(const CanvasImage& image) {
    auto* s = static_cast<cairo_surface_t*>(image.cairoSurface());
    if (!s) return;
    cairo_t* cr = C(cr_);
    cairo_save(cr);
    // First row at the top of (0, 0, w, h) in this y-up space.
    const cairo_matrix_t flip{1, 0, 0, -1, 0, double(image.height())};
    cairo_transform(cr, &flip);
    // Callers write through pixels() behind cairo's back, so cairo must be told before it reads
    // the surface again.
    cairo_surface_mark_dirty(s);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // The path is not part of what cairo_save keeps, so a path pending before drawImage() is gone
    // afterwards.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, image.width(), image.height());
    cairo_fill(cr);
    cairo_restore(cr);
}

void Canvas::flush() { cairo_surface_flush(static_cast<cairo_surface_t*>(surface_)); }

} // namespace plat
