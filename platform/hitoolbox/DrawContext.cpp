/*
 * Draws with cairo on a private copy of a port's pixels and copies the result back. begin() reads
 * the part of the port that lies on its surface into an ARGB32 image and sets up a transform; the
 * drawing methods then touch that image alone, and synchronize() stores it into the port. The
 * methods share one Impl, whose stack of alpha values moves in step with cairo's own saved states.
 * Images are plain byte arrays, turned into cairo words pixel by pixel when they are drawn.
 */
#include "platform/hitoolbox/DrawContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace plat {
namespace {

// Our 32-bit pixels are A, R, G, B bytes in memory; cairo's are one native
// word 0xAARRGGBB. Both premultiplied.
inline uint32_t wordOf(const uint8_t* p) {
    // Shifts instead of a memory copy make the result independent of the machine's byte order:
    // bytes FF 10 20 30 give 0xFF102030 everywhere.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline void bytesOf(uint32_t w, uint8_t* p) {
    p[0] = uint8_t(w >> 24);
    p[1] = uint8_t(w >> 16);
    p[2] = uint8_t(w >> 8);
    p[3] = uint8_t(w);
}

// Numbering starts at 1, so the default provider 0 never stands for data made by makeImage().
uint64_t nextProvider() {
    static uint64_t n = 0;
    return ++n;
}

} // namespace

std::shared_ptr<CGImage> makeImage(int width, int height, CGImageAlphaInfo alpha) {
    if (width < 1 || height < 1 || width > Surface::kMaxSide || height > Surface::kMaxSide)
        return nullptr;
    // Multiplied in 64 bits so the product cannot wrap before the comparison; 2^26 pixels come to
    // 256 MiB of bytes.
    if (int64_t(width) * height > kMaxImagePixels) return nullptr;
    auto image = std::make_shared<CGImage>();
    image->width = width;
    image->height = height;
    image->alpha = alpha;
    image->pixels.assign(size_t(width) * size_t(height) * 4, 0);
    image->provider = nextProvider();
    return image;
}

// Premultiplied: as stored; straight: each colour times alpha / 255,
// rounded; skipped: opaque.
uint32_t imagePixelPremultiplied(const CGImage& image, int x, int y) {
    // x and y are not checked and must lie inside the image; drawImage() makes sure beforehand
    // that the pixel array is long enough.
    const uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    switch (image.alpha) {
    case CGImageAlphaInfo::PremultipliedFirst:
        return wordOf(p);
    case CGImageAlphaInfo::First: {
        unsigned a = p[0];
        // Adding 127 rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        auto m = [a](unsigned c) { return (c * a + 127) / 255; };
        return a << 24 | m(p[1]) << 16 | m(p[2]) << 8 | m(p[3]);
    }
    case CGImageAlphaInfo::NoneSkipFirst:
        break;
    }
    return 0xFF000000u | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

struct DrawContext::Impl {
    // Not owned. The port must outlive the context, because even the destructor writes through it.
    GraphicsPort* port = nullptr;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    Rect area;                       // surface coordinates of the scratch copy
    std::vector<double> alphas{1.0}; // the saved states' alpha, the current one last
    ~Impl() {
        // Either pointer may still be null, so begin() can return at any step and leave the
        // cleanup to this destructor.
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
};

std::unique_ptr<DrawContext> DrawContext::begin(GraphicsPort& port) {
    if (port.depth() != 32) return nullptr;
    // Limits the copy to pixels that exist; the row pointers below rely on it.
    Rect area = intersect(port.area(), port.surface().bounds());
    if (area.empty()) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->port = &port;
    impl->area = area;
    impl->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width(), area.height());
    if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(impl->surface);
    uint8_t* dst = cairo_image_surface_get_data(impl->surface);
    int stride = cairo_image_surface_get_stride(impl->surface);
    const Surface& s = port.surface();
    for (int y = 0; y < area.height(); ++y) {
        const uint8_t* src = s.row(area.top + y) + size_t(area.left) * 4;
        auto* row = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(stride));
        for (int x = 0; x < area.width(); ++x)
            row[x] = wordOf(src + x * 4);
    }
    cairo_surface_mark_dirty(impl->surface);
    impl->cr = cairo_create(impl->surface);
    if (cairo_status(impl->cr) != CAIRO_STATUS_SUCCESS) return nullptr;
    // y up from the port rectangle's bottom-left corner.
    Rect pr = port.portRect();
    // dx and dy take local coordinates to surface ones, and subtracting the area's corner takes
    // those to the scratch copy. A port rectangle 100 high that starts at surface row 30, with
    // area.top 30, gives bottom = 100, so y = 10 lands at scratch row 90. If the port hangs 20
    // pixels off the surface's left edge, left is -20.
    double left = pr.left + port.dx() - area.left;
    double bottom = pr.bottom + port.dy() - area.top;
    cairo_translate(impl->cr, left, bottom);
    cairo_scale(impl->cr, 1, -1);
    cairo_set_source_rgba(impl->cr, 0, 0, 0, 1);
    return std::unique_ptr<DrawContext>(new DrawContext(std::move(impl)));
}

DrawContext::DrawContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DrawContext::~DrawContext() {
    // A context dropped without a call to synchronize() still writes its drawing back.
    synchronize();
}

CGSize DrawContext::size() const {
    Rect pr = impl_->port->portRect();
    return {double(pr.width()), double(pr.height())};
}

void DrawContext::saveGState() {
    cairo_save(impl_->cr);
    // The new state starts with the present alpha, as cairo_save() does with the rest of the
    // state.
    impl_->alphas.push_back(impl_->alphas.back());
}
void DrawContext::restoreGState() {
    cairo_restore(impl_->cr);
    // The bottom entry stays, so alphas.back() is valid at all times.
    if (impl_->alphas.size() > 1) impl_->alphas.pop_back();
}
// cairo has no such setting in its state, so the value is kept here for drawImage(); fills and
// strokes take their alpha from the colour instead.
void DrawContext::setAlpha(double alpha) {
    impl_->alphas.back() = std::clamp(alpha, 0.0, 1.0);
}
void DrawContext::translate(double x, double y) {
    cairo_translate(impl_->cr, x, y);
}
void DrawContext::scale(double sx, double sy) {
    cairo_scale(impl_->cr, sx, sy);
}

// cairo intersects the rectangle with the clip in force, so a clip can only shrink until
// restoreGState() brings back an earlier one.
void DrawContext::clipToRect(const CGRect& r) {
    cairo_new_path(impl_->cr);
    cairo_rectangle(impl_->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(impl_->cr);
}

void DrawContext::setFillColor(double r, double g, double b, double a) {
    cairo_set_source_rgba(impl_->cr, r, g, b, a);
}

void DrawContext::setStrokeColor(double r, double g, double b, double a) {
    cairo_set_source_rgba(impl_->cr, r, g, b, a);
}

void DrawContext::setLineWidth(double width) {
    cairo_set_line_width(impl_->cr, width);
}

void DrawContext::fillRect(const CGRect& r) {
    cairo_new_path(impl_->cr);
    cairo_rectangle(impl_->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_fill(impl_->cr);
}

void DrawContext::strokeRect(const CGRect& r) {
    cairo_new_path(impl_->cr);
    cairo_rectangle(impl_->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_stroke(impl_->cr);
}

void DrawContext::strokeEllipseInRect(const CGRect& r) {
    if (r.size.width <= 0 || r.size.height <= 0) return;
    cairo_t* cr = impl_->cr;
    cairo_new_path(cr);
    cairo_save(cr);
    // A unit circle is stretched to the rectangle: for a width of 40 and a height of 20 the scales
    // are 20 and 10.
    cairo_translate(cr, r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    cairo_scale(cr, r.size.width / 2, r.size.height / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore but the scaling does not. Stroking before it would stretch the
    // pen along with the circle.
    cairo_restore(cr);
    cairo_stroke(cr);
}

void DrawContext::strokeLine(CGPoint from, CGPoint to) {
    cairo_new_path(impl_->cr);
    cairo_move_to(impl_->cr, from.x, from.y);
    cairo_line_to(impl_->cr, to.x, to.y);
    cairo_stroke(impl_->cr);
}

void DrawContext::drawImage(const CGRect& r, const CGImage& image) {
    if (image.width < 1 || image.height < 1 || r.size.width <= 0 || r.size.height <= 0) return;
    // A pixel array shorter than its stated size would be read past its end.
    if (image.pixels.size() < size_t(image.width) * size_t(image.height) * 4) return;
    cairo_surface_t* src =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(src);
        return;
    }
    cairo_surface_flush(src);
    uint8_t* data = cairo_image_surface_get_data(src);
    int stride = cairo_image_surface_get_stride(src);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < image.width; ++x)
            row[x] = imagePixelPremultiplied(image, x, y);
    }
    cairo_surface_mark_dirty(src);
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    // The image's top row at the rectangle's top (its largest y).
    cairo_translate(cr, r.origin.x, r.origin.y + r.size.height);
    // The negative y scale turns the image's downward rows upright. A 32 by 16 image in a 64 by 32
    // rectangle at (10, 20) starts at (10, 52) with scales 2 and -2, so its bottom edge lands at y
    // = 20.
    cairo_scale(cr, r.size.width / image.width, -r.size.height / image.height);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // Padding repeats the edge pixels, so the bilinear filter does not fade the borders into
    // transparency. It also extends the image without limit, which is why the clip below is
    // needed.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, image.width, image.height);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, impl_->alphas.back());
    cairo_restore(cr);
    cairo_surface_destroy(src);
}

// Copies the whole drawable part of the scratch image, drawn on or not, so changes made directly
// to those port pixels since begin() are overwritten. The clip is the one the port has now, not
// the one it had in begin().
void DrawContext::synchronize() {
    if (!impl_ || !impl_->surface) return;
    cairo_surface_flush(impl_->surface);
    const uint8_t* data = cairo_image_surface_get_data(impl_->surface);
    int stride = cairo_image_surface_get_stride(impl_->surface);
    Surface& s = impl_->port->surface();
    Region drawable = impl_->port->drawable();
    // Keeps the coordinates below inside the scratch copy, whose origin is the area's top-left
    // corner.
    drawable.sectRect(impl_->area);
    for (const Rect& r : drawable.rects())
        for (int y = r.top; y < r.bottom; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y - impl_->area.top) *
                                                                           size_t(stride));
            uint8_t* dst = s.row(y);
            for (int x = r.left; x < r.right; ++x)
                bytesOf(row[x - impl_->area.left], dst + size_t(x) * 4);
        }
}

} // namespace plat
