/*
 * Draws vector paths with cairo by way of a scratch image. Opening a context copies the chosen
 * area of the target into the scratch, the path and state calls work on that image, and flush()
 * writes back the pixels inside the clip that differ from a kept copy. Drawing reaches the target
 * only through flush(), which closing the context does not call. The scratch's origin is the
 * area's top left corner, so coordinates start out relative to it. The context holds a bare
 * pointer to the target, which must outlive it.
 */
#include "platform/gfx/VectorContext.h"

#include "platform/gfx/CairoPath.h"
#include "platform/gfx/fast/FastRows.h"

#include <cairo.h>

#include <cstring>
#include <vector>

namespace plat {

// cairo's ARGB32 pixel is a native-endian 32-bit word 0xAARRGGBB, so on this
// little-endian machine its bytes are B, G, R, A; our 32-bit pixel value is
// the same word read big-endian. The conversion happens only here.
namespace {

// The scratch and kept pixels of the contexts closed last on this thread,
// taken again by the next: a tool opens a context of nearly the same size
// at every step of a drag, and fresh pages of some megabytes cost more
// than the drawing.
std::vector<std::vector<uint32_t>>& sparePixels() {
    thread_local std::vector<std::vector<uint32_t>> spare;
    return spare;
}

// The result may be longer than count and still hold old pixels; load() overwrites the part in use
// before anything is drawn.
std::vector<uint32_t> takePixels(size_t count) {
    std::vector<std::vector<uint32_t>>& spare = sparePixels();
    std::vector<uint32_t> pixels;
    if (!spare.empty()) {
        pixels = std::move(spare.back());
        spare.pop_back();
    }
    if (pixels.size() < count) pixels.resize(count);
    return pixels;
}

void givePixels(std::vector<uint32_t>&& pixels) {
    constexpr size_t kSpares = 2; // one context's scratch and kept pixels
    std::vector<std::vector<uint32_t>>& spare = sparePixels();
    // When enough spares are held the vector is not moved from, and its owner frees it as usual.
    if (spare.size() < kSpares && !pixels.empty()) spare.push_back(std::move(pixels));
}

} // namespace

struct VectorContext::Impl {
    Surface* target = nullptr;
    Rect area;
    Region clip;
    cairo_surface_t* scratch = nullptr;
    cairo_t* cr = nullptr;
    std::vector<uint32_t> pixels; // the scratch surface's memory
    std::vector<uint32_t> before; // the scratch as last written to the target

    ~Impl() {
        // The cairo objects work in the memory of pixels, so both must be gone before that memory
        // is handed on. Either is null when open() gave up early.
        if (cr) cairo_destroy(cr);
        if (scratch) cairo_surface_destroy(scratch);
        givePixels(std::move(pixels));
        givePixels(std::move(before));
    }
    // Copies the target's pixels into the scratch surface.
    void load();
    uint32_t* row(int y) {
        return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(scratch) +
                                           size_t(y) * cairo_image_surface_get_stride(scratch));
    }
};

namespace {

// A target pixel as a cairo word, and back.
uint32_t toCairo(const Surface& s, uint32_t value) {
    // The shallower depths have no alpha, so their pixels enter the scratch opaque.
    return s.depth() == 32 ? value : packARGB(s.colorOf(value));
}

// Half-transparent red, 0x80800000, reaches a 16-bit target as the colour (128, 0, 0); its alpha
// is dropped.
uint32_t fromCairo(const Surface& s, uint32_t word) {
    if (s.depth() == 32) return word;
    // Premultiplied colour: what the pixel shows over black.
    return s.valueOf(unpackARGB(word));
}

} // namespace

void VectorContext::Impl::load() {
    // cairo wants a flush before its image memory is touched directly and a mark_dirty afterwards;
    // without them it may work from stale data.
    cairo_surface_flush(scratch);
    const int w = area.width();
    for (int y = 0; y < area.height(); ++y) {
        uint32_t* r = row(y);
        // Kept rows are packed at the area's width, whereas scratch rows follow cairo's stride, so
        // the two are indexed differently.
        uint32_t* kept = &before[size_t(y) * w];
        if (target->depth() == 32) {
            // Whole rows at a time: the common case of the tools' canvas.
            fast::wordsFromPixels(target->row(area.top + y) + size_t(area.left) * 4, r, kept,
                                  size_t(w));
        } else {
            for (int x = 0; x < w; ++x)
                r[x] = toCairo(*target, target->pixel(area.left + x, area.top + y));
            std::memcpy(kept, r, size_t(w) * 4);
        }
    }
    cairo_surface_mark_dirty(scratch);
}

VectorContext::VectorContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
VectorContext::~VectorContext() = default;

std::unique_ptr<VectorContext> VectorContext::open(Surface& target, Rect area, const Region* clip) {
    area = intersect(area, target.bounds());
    if (area.empty()) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->target = &target;
    impl->area = area;
    // This clip limits what flush() writes, not what cairo draws in the scratch. If it comes out
    // empty the context still opens, but nothing is written back.
    impl->clip.setRect(area);
    if (clip) impl->clip.sect(*clip);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, area.width());
    if (stride <= 0) return nullptr;
    impl->pixels = takePixels(size_t(stride) / 4 * area.height());
    impl->before = takePixels(size_t(area.width()) * area.height());
    impl->scratch = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(impl->pixels.data()), CAIRO_FORMAT_ARGB32, area.width(),
        area.height(), stride);
    // cairo reports failure through an object in an error state rather than a null pointer.
    // Returning here leaves the release to ~Impl().
    if (cairo_surface_status(impl->scratch) != CAIRO_STATUS_SUCCESS) return nullptr;
    impl->load();
    impl->cr = cairo_create(impl->scratch);
    if (cairo_status(impl->cr) != CAIRO_STATUS_SUCCESS) return nullptr;
    return std::unique_ptr<VectorContext>(new VectorContext(std::move(impl)));
}

// May be smaller than the area asked for, since open() cuts it to the target's bounds.
Rect VectorContext::area() const {
    return impl_->area;
}

void VectorContext::flush() {
    Impl& m = *impl_;
    cairo_surface_flush(m.scratch);
    const int w = m.area.width();
    for (const Rect& r : m.clip.rects()) {
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* row = m.row(y - m.area.top);
            if (m.target->depth() == 32) {
                fast::changedWordsToPixels(row + (r.left - m.area.left),
                                           &m.before[size_t(y - m.area.top) * w + (r.left - m.area.left)],
                                           m.target->row(y) + size_t(r.left) * 4, size_t(r.width()));
                continue;
            }
            for (int x = r.left; x < r.right; ++x) {
                uint32_t& old = m.before[size_t(y - m.area.top) * w + (x - m.area.left)];
                uint32_t now = row[x - m.area.left];
                // Skipping matters for more than speed: when two table entries show the same
                // colour, converting an untouched pixel to cairo and back could change its index.
                if (now == old) continue;
                m.target->setPixel(x, y, fromCairo(*m.target, now));
                // Keeps the full cairo word, not the rounded colour the target now holds, so the
                // next flush() skips this pixel unless drawing changes it again.
                old = now;
            }
        }
    }
}

// Discards drawing that was not flushed and picks up the target's present pixels. The cairo
// context is untouched, so its matrix, clip and path stay.
void VectorContext::reload() {
    impl_->load();
}

void VectorContext::clipToRegion(const Region& area) {
    cairo_t* cr = impl_->cr;
    cairo_matrix_t m;
    // The region is in target coordinates, so the caller's matrix is set aside and put back at the
    // end. With the area's left at 100, a rectangle at 110 is clipped at 10 in the scratch. A path
    // under construction is lost, and the new clip is intersected with the current one, so only
    // restore() can widen it again.
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    for (const Rect& r : area.rects())
        cairo_rectangle(cr, r.left - impl_->area.left, r.top - impl_->area.top, r.width(),
                        r.height());
    cairo_clip(cr); // an empty path clips everything away
    cairo_set_matrix(cr, &m);
}

// Keeps the matrix, clip, colour and line settings; the current path is not part of the saved
// state.
void VectorContext::save() {
    cairo_save(impl_->cr);
}
// Needs a matching save(): an extra call puts the cairo context into an error state in which later
// drawing has no effect.
void VectorContext::restore() {
    cairo_restore(impl_->cr);
}
void VectorContext::translate(double x, double y) {
    cairo_translate(impl_->cr, x, y);
}
// Acts on coordinates before the transforms already set. After translate(10, 0) and then scale(2,
// 2), x = 3 lands at 16; in the opposite order it lands at 26.
void VectorContext::scale(double sx, double sy) {
    cairo_scale(impl_->cr, sx, sy);
}
void VectorContext::clipToRect(double x, double y, double width, double height) {
    cairo_rectangle(impl_->cr, x, y, width, height);
    cairo_clip(impl_->cr);
}
// Components run from 0 to 1 and are not premultiplied; cairo multiplies by alpha itself.
void VectorContext::setColor(double r, double g, double b, double a) {
    cairo_set_source_rgba(impl_->cr, r, g, b, a);
}
// The width is measured by the matrix in force when the path is stroked, so a later scale()
// changes the line too.
void VectorContext::setLineWidth(double width) {
    cairo_set_line_width(impl_->cr, width);
}
void VectorContext::setLineCap(LineCap cap) {
    cairo_set_line_cap(impl_->cr, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                  : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
}
void VectorContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(impl_->cr, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                   : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                             : CAIRO_LINE_JOIN_MITER);
}
void VectorContext::moveTo(double x, double y) {
    cairo_move_to(impl_->cr, x, y);
}
// With no current point cairo treats this as a moveTo().
void VectorContext::lineTo(double x, double y) {
    cairo_line_to(impl_->cr, x, y);
}
void VectorContext::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_curve_to(impl_->cr, x1, y1, x2, y2, x3, y3);
}
void VectorContext::appendPath(const VectorPath& path) {
    appendCairoPath(impl_->cr, path);
}
// Adds to whatever path cr already holds, through its current matrix. In a curve, points 0 and 1
// are the controls and point 2 is the end.
void appendCairoPath(cairo_t* cr, const VectorPath& path) {
    for (const VectorPath::Element& e : path.elements()) {
        switch (e.op) {
        case VectorPath::Op::Move:
            cairo_move_to(cr, e.x[0], e.y[0]);
            break;
        case VectorPath::Op::Line:
            cairo_line_to(cr, e.x[0], e.y[0]);
            break;
        case VectorPath::Op::Curve:
            cairo_curve_to(cr, e.x[0], e.y[0], e.x[1], e.y[1], e.x[2], e.y[2]);
            break;
        case VectorPath::Op::Close:
            cairo_close_path(cr);
            break;
        }
    }
}
void VectorContext::drawPath(PathMode mode) {
    cairo_t* cr = impl_->cr;
    // Put back at the end, because fill() and the clip calls on this context use the fill rule
    // too.
    const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
    switch (mode) {
    case PathMode::EvenOddFill:
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        break;
    case PathMode::Stroke:
        cairo_stroke(cr);
        break;
    case PathMode::EvenOddFillStroke:
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        // Preserving keeps the path for the stroke, which would otherwise find it empty. Under the
        // even-odd rule a rectangle inside another leaves a hole.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        break;
    default:
        cairo_new_path(cr);
        break;
    }
    cairo_set_fill_rule(cr, rule);
}
// Joins the end to the start of the subpath, where a lineTo() back to the start would leave two
// capped ends.
void VectorContext::closePath() {
    cairo_close_path(impl_->cr);
}
void VectorContext::rectangle(double x, double y, double width, double height) {
    cairo_rectangle(impl_->cr, x, y, width, height);
}
// Angles are in radians and grow from the positive x axis toward positive y, which is downward
// here. An existing current point is first connected to the arc's start by a line.
void VectorContext::arc(double cx, double cy, double radius, double angle1, double angle2) {
    cairo_arc(impl_->cr, cx, cy, radius, angle1, angle2);
}
// Clears the path as well, so filling and then stroking one shape takes drawPath() or building the
// path again.
void VectorContext::fill() {
    cairo_fill(impl_->cr);
}
void VectorContext::stroke() {
    cairo_stroke(impl_->cr);
}

} // namespace plat
