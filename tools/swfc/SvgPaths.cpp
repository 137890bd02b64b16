/*
 * Turns an SVG into segment lists in twips with their paint worked out, and splits cubics into
 * quadratics. readSvgPaths parses the text once and walks it twice: a small pass fetches the
 * viewBox, whose size percentages need, then the main pass drives Context. Context stacks one
 * State per open element over a base entry for the outer svg; attributes and segments gather in
 * the top entry and become an SvgPath when the element is left. A gradient is looked up at that
 * moment, through the ids collected before the main pass. Problems end as tools::Failure, thrown
 * on the spot or kept in refusal until the walk is over.
 */
#include "tools/swfc/SvgPaths.h"

#include <rapidxml_ns/rapidxml_ns.hpp>
#include <svgpp/policy/xml/rapidxml_ns.hpp>
#include <svgpp/svgpp.hpp>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace swfc {

namespace {

using namespace svgpp;

struct Matrix {
    // x' = a x + c y + e, y' = b x + d y + f
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // The product applies m first and this matrix second, so a child's transform goes on the right
    // of its parent's. A scale of 20 times a shift of 5 gives e = 20 * 5 = 100: the shift is
    // scaled too.
    Matrix times(const Matrix& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
                a * m.e + c * m.f + e, b * m.e + d * m.f + f};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // The square root of the area factor, one number to scale a stroke width by: stretching by 2
    // across and 8 down gives 4. The determinant's sign is dropped, so a mirrored drawing keeps a
    // positive width.
    double scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

// What an element and its children inherit.
struct State {
    // Takes the element's units to the drawing's pixels; the factor 20 for twips is added in
    // finish.
    Matrix matrix;
    std::optional<uint32_t> fill = 0x000000; // black by default
    // Holds an id only while fill is empty. Setting a flat colour clears the id and setting an id
    // clears the colour, so a child's paint fully replaces the kind it inherited.
    std::string fillGradient; // the id a url(#id) fill names
    std::optional<uint32_t> stroke;
    double strokeWidth = 1;
    double opacity = 1, fillOpacity = 1, strokeOpacity = 1;
    // Raised while attributes are read and turned into a refusal when the element is left.
    // Children copy it with the rest of the state.
    bool unsupportedPaint = false;
    bool strokeGradient = false;
    bool hidden = false; // a viewport of no size
    std::vector<Segment> segments; // in the element's own units
};

// The bounding box of segments in their own units (cubics by their extremes).
struct Box {
    // Starts inside out, so the first point sets all four sides, and a box that got no point fails
    // a max > min test.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    void include(Point p) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
};

// Measures the curves themselves rather than their control points, because bounding-box gradients
// are laid out in fractions of this box. Segment ends go in directly; a cubic adds the points
// where it turns in x or in y.
Box boxOf(const std::vector<Segment>& segments) {
    Box box;
    Point pen;
    for (const Segment& seg : segments) {
        if (seg.kind == Segment::cubic) {
            // Roots of the derivative per axis.
            auto extremes = [&](double p0, double p1, double p2, double p3, std::vector<double>& ts) {
                // A third of the cubic's derivative, as a t² + b t + c. For the values 0, 10, 10,
                // 0 this gives a = 0, b = -20, c = 10: the linear branch below finds t = 0.5,
                // where the curve reaches 7.5 and not 10.
                const double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
                if (std::fabs(a) < 1e-12) {
                    if (std::fabs(b) > 1e-12) ts.push_back(-c / b);
                    return;
                }
                const double disc = b * b - 4 * a * c;
                // Without a real root the curve runs one way along this axis, and its ends bound
                // it.
                if (disc < 0) return;
                ts.push_back((-b + std::sqrt(disc)) / (2 * a));
                ts.push_back((-b - std::sqrt(disc)) / (2 * a));
            };
            std::vector<double> ts;
            extremes(pen.x, seg.c1.x, seg.c2.x, seg.to.x, ts);
            extremes(pen.y, seg.c1.y, seg.c2.y, seg.to.y, ts);
            for (double t : ts) {
                // Both ends are in the box already, through the pen and seg.to. Roots outside 0 to
                // 1 lie on the curve's extension and would swell the box. The negated form also
                // skips a NaN.
                if (!(t > 0 && t < 1)) continue;
                const double u = 1 - t;
                box.include({u * u * u * pen.x + 3 * u * u * t * seg.c1.x + 3 * u * t * t * seg.c2.x + t * t * t * seg.to.x,
                             u * u * u * pen.y + 3 * u * u * t * seg.c1.y + 3 * u * t * t * seg.c2.y + t * t * t * seg.to.y});
            }
        }
        box.include(seg.to);
        pen = seg.to;
    }
    return box;
}

// One gradient element as libsvgpp reports it. Lengths are read with a
// viewport of the given size: 1 x 1 makes percentages fractions of the
// bounding box.
class GradientContext {
  public:
    explicit GradientContext(double viewportWidth, double viewportHeight) {
        lengths_.set_viewport_size(viewportWidth, viewportHeight);
    }
    using length_factory_type = factory::length::unitless<>;
    const length_factory_type& length_factory() const { return lengths_; }

    struct Stop {
        double offset = 0;
        uint32_t colour = 0;
        double opacity = 1;
    };
    // Empty until an attribute sets them. That lets a nearer gradient replace just the values it
    // states, and leaves the defaults to gradientFill, which knows the units they depend on.
    std::optional<double> x1, y1, x2, y2, cx, cy, r, fx, fy;
    std::optional<bool> userSpace;
    bool padded = true;
    bool currentColour = false;
    Matrix transform;
    std::vector<Stop> stops;

    void on_enter_element(tag::element::linearGradient) { enterGradient(); }
    void on_enter_element(tag::element::radialGradient) { enterGradient(); }
    void on_enter_element(tag::element::stop) {
        elements_.push_back(true);
        // The stop has to exist before its attributes arrive, since the offset, colour and opacity
        // setters write into own_.back().
        own_.emplace_back();
    }
    void on_exit_element() {
        // Tells a stop from a gradient: leaving a stop changes nothing but this stack, and the
        // collected list is taken over when the gradient itself ends.
        const bool stop = elements_.back();
        elements_.pop_back();
        // A gradient with stops of its own replaces those it borrowed.
        if (!stop && !own_.empty()) stops = own_;
    }
    void transform_matrix(const boost::array<double, 6>& m) {
        transform = transform.times({m[0], m[1], m[2], m[3], m[4], m[5]});
    }

    void set(tag::attribute::x1, double v) { x1 = v; }
    void set(tag::attribute::y1, double v) { y1 = v; }
    void set(tag::attribute::x2, double v) { x2 = v; }
    void set(tag::attribute::y2, double v) { y2 = v; }
    void set(tag::attribute::cx, double v) { cx = v; }
    void set(tag::attribute::cy, double v) { cy = v; }
    void set(tag::attribute::r, double v) { r = v; }
    void set(tag::attribute::fx, double v) { fx = v; }
    void set(tag::attribute::fy, double v) { fy = v; }
    void set(tag::attribute::gradientUnits, tag::value::userSpaceOnUse) { userSpace = true; }
    void set(tag::attribute::gradientUnits, tag::value::objectBoundingBox) { userSpace = false; }
    void set(tag::attribute::spreadMethod, tag::value::pad) { padded = true; }
    void set(tag::attribute::spreadMethod, tag::value::reflect) { padded = false; }
    void set(tag::attribute::spreadMethod, tag::value::repeat) { padded = false; }
    void set(tag::attribute::offset, double v) { own_.back().offset = v; }
    void set(tag::attribute::stop_color, int colour, tag::skip_icc_color = tag::skip_icc_color()) {
        own_.back().colour = uint32_t(colour);
    }
    // Just noted here; gradientFill refuses it, having the gradient's id for the message.
    void set(tag::attribute::stop_color, tag::value::currentColor) { currentColour = true; }
    void set(tag::attribute::stop_color, tag::value::inherit) {}
    void set(tag::attribute::stop_opacity, double v) { own_.back().opacity = v < 0 ? 0 : v > 1 ? 1 : v; }
    void set(tag::attribute::stop_opacity, tag::value::inherit) {}

  private:
    void enterGradient() {
        // own_ starts afresh for each gradient in a chain, while stops still holds what a borrowed
        // one left there.
        elements_.push_back(false);
        own_.clear();
    }

    factory::length::unitless<> lengths_;
    std::vector<bool> elements_; // true for a stop
    std::vector<Stop> own_;
};

using gradient_elements_t = boost::mpl::set<tag::element::linearGradient, tag::element::radialGradient,
                                            tag::element::stop>::type;
using gradient_attributes_t = boost::mpl::set<
    tag::attribute::x1, tag::attribute::y1, tag::attribute::x2, tag::attribute::y2, tag::attribute::cx,
    tag::attribute::cy, tag::attribute::r, tag::attribute::fx, tag::attribute::fy, tag::attribute::gradientUnits,
    tag::attribute::gradientTransform, tag::attribute::spreadMethod, tag::attribute::offset,
    tag::attribute::stop_color, tag::attribute::stop_opacity>::type;

using gradient_traversal_t =
    document_traversal<processed_elements<gradient_elements_t>, processed_attributes<gradient_attributes_t>,
                       length_policy<policy::length::forward_to_method<GradientContext>>>;

using XmlNode = rapidxml_ns::xml_node<>;

// xlink:href wins where both are present, and null means neither is. The pointer leads into the
// parsed text and lives no longer than that.
const char* hrefOf(const XmlNode* node) {
    for (const char* name : {"xlink:href", "href"})
        if (auto* a = node->first_attribute(name)) return a->value();
    return nullptr;
}

bool isGradient(const XmlNode* node) {
    const std::string name(node->local_name(), node->local_name_size());
    return name == "linearGradient" || name == "radialGradient";
}

// The outer svg element's viewBox, read before the drawing: lengths in
// percent are of its size.
struct ViewBoxContext {
    std::optional<std::array<double, 4>> viewBox;
    void on_enter_element(tag::element::svg) {}
    void on_exit_element() {}
    void set(tag::attribute::viewBox, double x, double y, double w, double h) { viewBox = {x, y, w, h}; }
};

using viewbox_traversal_t =
    document_traversal<processed_elements<boost::mpl::set<tag::element::svg>::type>,
                       processed_attributes<boost::mpl::set<tag::attribute::viewBox>::type>>;

// The receiver of libsvgpp's calls in the main pass. stack and inheritedOpacity grow and shrink
// together, the stack being one longer for its base entry, so the attribute and path methods can
// write to top() without knowing which element is open.
class Context {
  public:
    std::vector<SvgPath> paths;
    std::vector<State> stack{State{}};
    std::string refusal;
    // The nodes belong to the xml_document in readSvgPaths, so the map is of use only while that
    // document exists.
    std::map<std::string, const XmlNode*> ids;

    explicit Context(std::string where) : where_(std::move(where)) {}

    State& top() { return stack.back(); }
    using length_factory_type = factory::length::unitless<>;
    const length_factory_type& length_factory() const { return lengths_; }
    // Fixes the size that percentages refer to. It has to run before the main traversal:
    // set_viewport replaces the size of the outer viewport unless viewBoxKnown_ is set.
    void setViewBoxSize(double w, double h) {
        setViewportSize(w, h);
        viewBoxKnown_ = true;
    }
    void setViewportSize(double w, double h) {
        lengths_.set_viewport_size(w, h);
        viewportWidth_ = w, viewportHeight_ = h;
    }

    void on_enter_element(tag::element::any) {
        // A group's opacity multiplies into everything inside it.
        const double factor = (inheritedOpacity.empty() ? 1.0 : inheritedOpacity.back()) * top().opacity;
        State child = top();
        child.segments.clear();
        // The parent's opacity is already in factor, and a copy of it here would count it twice.
        // With groups at 0.5 and 0.5 around a path at 0.8, the path's inherited factor is 0.25 and
        // finish arrives at 0.2.
        child.opacity = 1;
        stack.push_back(child);
        inheritedOpacity.push_back(factor);
    }
    // By now the element's attributes and segments have all been delivered, so their order does
    // not matter. The first refusal is the one kept. finish reads inheritedOpacity.back(), so both
    // pops have to come after it.
    void on_exit_element() {
        State& s = top();
        if (s.unsupportedPaint && refusal.empty()) refusal = "only flat colours and gradients are supported";
        if (s.strokeGradient && refusal.empty()) refusal = "a stroke must be a flat colour";
        if (!s.segments.empty() && !s.hidden) finish(s);
        stack.pop_back();
        inheritedOpacity.pop_back();
    }

    void transform_matrix(const boost::array<double, 6>& m) {
        top().matrix = top().matrix.times({m[0], m[1], m[2], m[3], m[4], m[5]});
    }

    // An svg element's viewport: an inner one moves to its place; a viewBox
    // maps into the viewport. The outer svg element has no state of its own
    // (libsvgpp enters only the elements inside it).
    void set_viewport(double x, double y, double w, double h) {
        // One entry on the stack means the outer svg, whose x and y are not used.
        if (stack.size() > 1) top().matrix = top().matrix.times({1, 0, 0, 1, x, y});
        // Without a viewBox the outer viewport is what percentages are of.
        else if (!viewBoxKnown_) setViewportSize(w, h);
    }
    void set_viewbox_transform(double tx, double ty, double sx, double sy, bool) {
        // Content is scaled first and shifted second: x' = sx x + tx.
        top().matrix = top().matrix.times({sx, 0, 0, sy, tx, ty});
    }
    // Nothing to do: the size that counts was taken from the first pass.
    void set_viewbox_size(double, double) {}
    void get_reference_viewport_size(double&, double&) {}
    void disable_rendering() { top().hidden = true; }

    void path_move_to(double x, double y, tag::coordinate::absolute) {
        top().segments.push_back({Segment::move, {}, {}, {x, y}});
        // Kept for path_close_subpath, which is not told where the subpath began.
        start = {x, y};
    }
    void path_line_to(double x, double y, tag::coordinate::absolute) {
        top().segments.push_back({Segment::line, {}, {}, {x, y}});
    }
    void path_cubic_bezier_to(double x1, double y1, double x2, double y2, double x, double y,
                              tag::coordinate::absolute) {
        top().segments.push_back({Segment::cubic, {x1, y1}, {x2, y2}, {x, y}});
    }
    // Adds the line even when the pen is back at the start already; RecordWriter::lineTo drops a
    // line of no length.
    void path_close_subpath() { top().segments.push_back({Segment::line, {}, {}, start}); }
    void path_exit() {}

    // Paint: flat colours, and for fills a gradient named by url(#id);
    // anything else is refused.
    void set(tag::attribute::fill, tag::value::none) {
        top().fill.reset();
        top().fillGradient.clear();
    }
    void set(tag::attribute::fill, tag::value::currentColor) { top().unsupportedPaint = true; }
    void set(tag::attribute::fill, int colour, tag::skip_icc_color = tag::skip_icc_color()) {
        top().fill = uint32_t(colour);
        top().fillGradient.clear();
    }
    // Only the id is kept, and the lookup waits until finish, so a gradient may stand later in the
    // document than the path it fills. Further arguments are ignored.
    template <class Iri, class... A> void set(tag::attribute::fill, tag::iri_fragment, const Iri& iri, A&&...) {
        top().fillGradient.assign(boost::begin(iri), boost::end(iri));
        top().fill.reset();
    }
    // Overload resolution prefers the exact overloads, so what lands here is paint that has none.
    // This is why inherit needs its own empty overloads below: without them it would count as
    // unsupported.
    template <class... A> void set(tag::attribute::fill, A&&...) { top().unsupportedPaint = true; }
    void set(tag::attribute::stroke, tag::value::none) { top().stroke.reset(); }
    void set(tag::attribute::stroke, tag::value::currentColor) { top().unsupportedPaint = true; }
    void set(tag::attribute::stroke, int colour, tag::skip_icc_color = tag::skip_icc_color()) {
        top().stroke = uint32_t(colour);
    }
    template <class Iri, class... A> void set(tag::attribute::stroke, tag::iri_fragment, const Iri&, A&&...) {
        top().strokeGradient = true;
    }
    template <class... A> void set(tag::attribute::stroke, A&&...) { top().unsupportedPaint = true; }
    void set(tag::attribute::stroke_width, double width) { top().strokeWidth = width; }
    // "inherit": the state is already the parent's.
    void set(tag::attribute::fill, tag::value::inherit) {}
    void set(tag::attribute::stroke, tag::value::inherit) {}
    void set(tag::attribute::stroke_width, tag::value::inherit) {}
    void set(tag::attribute::opacity, tag::value::inherit) {}
    void set(tag::attribute::fill_opacity, tag::value::inherit) {}
    void set(tag::attribute::stroke_opacity, tag::value::inherit) {}
    void set(tag::attribute::opacity, double v) { top().opacity = clamp01(v); }
    void set(tag::attribute::fill_opacity, double v) { top().fillOpacity = clamp01(v); }
    void set(tag::attribute::stroke_opacity, double v) { top().strokeOpacity = clamp01(v); }

  private:
    static double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

    [[noreturn]] void fail(const std::string& what) const { throw tools::Failure{where_ + ": " + what}; }

    // rgb is 0xRRGGBB and alpha runs from 0 to 1; an alpha of 0.5 becomes 128.
    static Colour colour(uint32_t rgb, double alpha) {
        return Colour{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), uint8_t(std::lround(alpha * 255))};
    }

    // The gradient element `id` names and those it borrows from (href),
    // nearest first.
    std::vector<const XmlNode*> gradientChain(const std::string& id) const {
        // Each round adds an element not yet in the chain or fails, so the loop ends even when
        // gradients refer to each other in a ring. An href that does not begin with # ends the
        // chain quietly, as a missing one does.
        std::vector<const XmlNode*> chain;
        std::string name = id;
        for (;;) {
            auto at = ids.find(name);
            if (at == ids.end()) fail("no gradient named #" + name);
            if (!isGradient(at->second)) fail("#" + name + " is not a gradient");
            if (std::find(chain.begin(), chain.end(), at->second) != chain.end())
                fail("the gradient #" + id + " borrows from itself");
            chain.push_back(at->second);
            const char* href = hrefOf(at->second);
            if (!href || href[0] != '#') return chain;
            name = href + 1;
        }
    }

    // Reads the chain from the farthest gradient to the nearest into one context, so a coordinate,
    // unit, spread method or stop list stated nearer to the path overwrites the borrowed one. w
    // and h are what percentages are taken of.
    GradientContext loadGradient(const std::vector<const XmlNode*>& chain, double w, double h) const {
        GradientContext g(w, h);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            // The element itself is entered and left here: libsvgpp does so
            // only for its children.
            g.on_enter_element(tag::element::linearGradient());
            if (std::string((*it)->local_name(), (*it)->local_name_size()) == "radialGradient")
                gradient_traversal_t::load_expected_element(*it, g, tag::element::radialGradient());
            else
                gradient_traversal_t::load_expected_element(*it, g, tag::element::linearGradient());
            g.on_exit_element();
        }
        return g;
    }

    // The fill a gradient gives the path: none, a flat colour (one stop, or
    // a ramp of no length) or a gradient.
    void gradientFill(const State& s, const Matrix& twips, double opacity, SvgPath& path) const {
        const std::string& id = s.fillGradient;
        const std::vector<const XmlNode*> chain = gradientChain(id);
        // The units are known only after reading, but percentages need them while reading. So the
        // chain is read with a 1 x 1 viewport first, and again with the real one if it turns out
        // to be in user space.
        GradientContext g = loadGradient(chain, 1, 1);
        const bool userSpace = g.userSpace.value_or(false);
        if (userSpace) g = loadGradient(chain, viewportWidth_, viewportHeight_);
        if (g.currentColour) fail("the gradient #" + id + ": only flat stop colours are supported");
        if (!g.padded) fail("the gradient #" + id + ": only padded gradients are supported (no reflect or repeat)");
        // Leaves path.fill and path.gradient empty, so without a stroke finish drops the path.
        if (g.stops.empty()) return;
        if (g.stops.size() > kMaxGradientStops)
            fail("the gradient #" + id + " has " + std::to_string(g.stops.size()) + " stops; at most " +
                 std::to_string(kMaxGradientStops) + " are supported");
        Gradient out;
        out.radial = std::string(chain.front()->local_name(), chain.front()->local_name_size()) == "radialGradient";
        // The largest offset so far. Offsets of 0.6 and then 0.4 both come out as ratio 153, which
        // keeps the ratios rising as Gradient promises.
        double last = 0;
        for (const GradientContext::Stop& stop : g.stops) {
            // Offsets never fall back.
            last = std::max(last, clamp01(stop.offset));
            // The path's opacity is multiplied into the stops here, since Gradient has no alpha of
            // its own.
            out.stops.emplace_back(uint8_t(std::lround(last * 255)), colour(stop.colour, opacity * stop.opacity));
        }
        // Lengths left out: 0 and 100% for a ramp, 50% for a circle.
        const double fullW = userSpace ? viewportWidth_ : 1, fullH = userSpace ? viewportHeight_ : 1;
        // SVG takes a radius in percent of the root mean square of width and height: 800 x 600
        // gives 707.1.
        const double fullR = userSpace ? std::sqrt((fullW * fullW + fullH * fullH) / 2) : 1;
        Matrix unit; // gradient square into the gradient's own units
        bool degenerate;
        if (out.radial) {
            const double cx = g.cx.value_or(fullW / 2), cy = g.cy.value_or(fullH / 2), r = g.r.value_or(fullR / 2);
            if (std::fabs(g.fx.value_or(cx) - cx) > 1e-9 || std::fabs(g.fy.value_or(cy) - cy) > 1e-9)
                fail("the gradient #" + id + ": a focal point away from the centre is not supported");
            degenerate = !(r > 0);
            // The square's edge at 16384 lands on the circle, r away from the centre.
            unit = {r / 16384, 0, 0, r / 16384, cx, cy};
        } else {
            const double x1 = g.x1.value_or(0), y1 = g.y1.value_or(0), x2 = g.x2.value_or(fullW), y2 = g.y2.value_or(0);
            const double dx = x2 - x1, dy = y2 - y1;
            degenerate = dx == 0 && dy == 0;
            // The square is 32768 wide, so its left edge falls on the start of the ramp and its
            // right edge on the end. For a ramp from 0 to 100 along x, a is 100 / 32768 and e is
            // 50: -16384 goes to 0 and 16384 to 100. The second column is the first turned by a
            // quarter, so the colour bands stand square to the ramp.
            unit = {dx / 32768, dy / 32768, -dy / 32768, dx / 32768, (x1 + x2) / 2, (y1 + y2) / 2};
        }
        if (degenerate) {
            // A ramp of no length or a circle of no radius cannot be inverted into a gradient
            // matrix, so the last stop colours the whole path.
            path.fill = out.stops.back().second;
            return;
        }
        Matrix units;
        if (!userSpace) {
            // Fractions of the path's bounding box; a box of no width or
            // height paints nothing.
            const Box box = boxOf(s.segments);
            if (!(box.maxX > box.minX && box.maxY > box.minY)) return;
            units = {box.maxX - box.minX, 0, 0, box.maxY - box.minY, box.minX, box.minY};
        }
        if (out.stops.size() == 1) {
            path.fill = out.stops.front().second;
            return;
        }
        // Read from the right: gradient square to gradient units, gradientTransform, bounding box
        // to element units, and last the element's matrix with the step to twips. These do not
        // commute, so the order must stay.
        const Matrix m = twips.times(units).times(g.transform).times(unit);
        out.a = m.a, out.b = m.b, out.c = m.c, out.d = m.d, out.e = m.e, out.f = m.f;
        path.gradient = out;
    }

    // Called from on_exit_element while the element is still on both stacks. Turns its state into
    // an SvgPath: paint first, then the points, so an element that paints nothing is left out
    // before its segments are converted.
    void finish(const State& s) {
        const double opacity = inheritedOpacity.back() * s.opacity;
        const Matrix twips = Matrix{20, 0, 0, 20, 0, 0}.times(s.matrix);
        SvgPath path;
        if (s.fill) path.fill = colour(*s.fill, opacity * s.fillOpacity);
        if (!s.fillGradient.empty()) gradientFill(s, twips, opacity * s.fillOpacity, path);
        if (s.stroke && s.strokeWidth > 0) {
            path.stroke = colour(*s.stroke, opacity * s.strokeOpacity);
            // A width of 2 under a scale of 3 becomes 2 * 3 * 20 = 120 twips. Under an uneven
            // scale the stroke gets the one mean width that scale() gives.
            path.strokeWidth = s.strokeWidth * s.matrix.scale() * 20;
        }
        if (!path.fill && !path.gradient && !path.stroke) return;
        for (Segment seg : s.segments) {
            // Moves and lines carry unused controls, which are converted along with the rest to no
            // effect.
            seg.c1 = twips.apply(seg.c1);
            seg.c2 = twips.apply(seg.c2);
            seg.to = twips.apply(seg.to);
            path.segments.push_back(seg);
        }
        paths.push_back(std::move(path));
    }

    Point start;
    std::vector<double> inheritedOpacity;
    std::string where_;
    factory::length::unitless<> lengths_;
    double viewportWidth_ = 500, viewportHeight_ = 500;
    bool viewBoxKnown_ = false;
};

using processed_elements_t = boost::mpl::insert<
    boost::mpl::insert<boost::mpl::fold<traits::shape_elements, boost::mpl::set<>::type,
                                        boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type,
                       tag::element::svg>::type,
    tag::element::g>::type;

// Ties an attribute to the svg element, so that x, y, width and height are asked for there without
// being added to the other elements.
template <class A> using on_svg = boost::mpl::pair<tag::element::svg, A>;

using processed_attributes_t = boost::mpl::fold<
    traits::shapes_attributes_by_element,
    boost::mpl::set<tag::attribute::transform, tag::attribute::fill, tag::attribute::stroke,
                    tag::attribute::stroke_width, tag::attribute::opacity, tag::attribute::fill_opacity,
                    tag::attribute::stroke_opacity, on_svg<tag::attribute::x>, on_svg<tag::attribute::y>,
                    on_svg<tag::attribute::width>, on_svg<tag::attribute::height>, tag::attribute::viewBox,
                    tag::attribute::preserveAspectRatio>::type,
    boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type;

using traversal_t = document_traversal<processed_elements<processed_elements_t>,
                                       processed_attributes<processed_attributes_t>,
                                       path_policy<policy::path::minimal>,
                                       basic_shapes_policy<policy::basic_shapes::all_to_path>,
                                       viewport_policy<policy::viewport::calculate>,
                                       length_policy<policy::length::forward_to_method<Context>>>;

// Every element with an id, for the gradients fills name.
void collectIds(const XmlNode* node, std::map<std::string, const XmlNode*>& ids) {
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml_ns::node_element) continue;
        if (auto* id = child->first_attribute("id")) ids.emplace(id->value(), child);
        collectIds(child, ids);
    }
}

} // namespace

std::vector<SvgPath> readSvgPaths(const std::filesystem::path& file, const std::string& where) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw tools::Failure{where + ": cannot read " + file.string()};
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The parser works in place on a text that ends in a zero. Node names and values point into
    // this buffer, so it must neither move nor go away while doc is in use.
    text.push_back('\0');
    Context context(where + ": " + file.string());
    try {
        rapidxml_ns::xml_document<> doc;
        doc.parse<0>(text.data());
        rapidxml_ns::xml_node<>* svg = doc.first_node("svg");
        if (!svg) throw tools::Failure{where + ": " + file.string() + " is not an SVG file"};
        const XmlNode* root = svg;
        ViewBoxContext viewBox;
        viewbox_traversal_t::load_document(root, viewBox);
        if (viewBox.viewBox) context.setViewBoxSize((*viewBox.viewBox)[2], (*viewBox.viewBox)[3]);
        // Must come before the main traversal, which looks gradients up as it leaves each element.
        collectIds(root, context.ids);
        traversal_t::load_document(root, context);
    } catch (const tools::Failure&) {
        // These already say where they come from; the handler below adds that to the exceptions of
        // the libraries.
        throw;
    } catch (const std::exception& e) {
        throw tools::Failure{where + ": " + file.string() + ": " + e.what()};
    }
    // Kept back until the walk was over, unlike the failures gradients throw.
    if (!context.refusal.empty()) throw tools::Failure{where + ": " + file.string() + ": " + context.refusal};
    return context.paths;
}

namespace {

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Splits the cubic in half until one quadratic is near enough, adding the pieces to out in drawing
// order. Halving divides the error by eight: with a vector 1000 long and a tolerance of 5 the
// errors are 48.1, 6.01 and 0.75, which makes two rounds and four pieces.
void approximate(Point p0, Point c1, Point c2, Point p3, double tolerance, int depth,
                 std::vector<std::pair<Point, Point>>& out) {
    // The single quadratic's distance from the cubic is at most
    // sqrt(3)/36 |p3 - 3 c2 + 3 c1 - p0|.
    const double dx = p3.x - 3 * c2.x + 3 * c1.x - p0.x, dy = p3.y - 3 * c2.y + 3 * c1.y - p0.y;
    const double error = std::sqrt(3.0) / 36 * std::hypot(dx, dy);
    // The depth limit ends the recursion whatever the tolerance, at 65536 pieces at the most.
    if (error <= tolerance || depth >= 16) {
        // The mean of the two controls got by extending each end's tangent by half. A cubic that
        // is really a quadratic gives its control back: 0, 2, 4, 6 yields (3 * 6 - 0 - 6) / 4 = 3.
        const Point q{(3 * (c1.x + c2.x) - p0.x - p3.x) / 4, (3 * (c1.y + c2.y) - p0.y - p3.y) / 4};
        out.emplace_back(q, p3);
        return;
    }
    const Point a = lerp(p0, c1, 0.5), b = lerp(c1, c2, 0.5), c = lerp(c2, p3, 0.5);
    const Point ab = lerp(a, b, 0.5), bc = lerp(b, c, 0.5), mid = lerp(ab, bc, 0.5);
    // The first half has to go first: a piece holds no start point and begins where the one before
    // it ended.
    approximate(p0, a, ab, mid, tolerance, depth + 1, out);
    approximate(mid, bc, c, p3, tolerance, depth + 1, out);
}

} // namespace

// Gives at least one piece, and the last one ends exactly on p3. The start p0 is not repeated in
// the result.
std::vector<std::pair<Point, Point>> cubicToQuadratics(Point p0, Point c1, Point c2, Point p3, double tolerance) {
    std::vector<std::pair<Point, Point>> out;
    approximate(p0, c1, c2, p3, tolerance, 0, out);
    return out;
}

} // namespace swfc
