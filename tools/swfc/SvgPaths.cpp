#include "tools/swfc/SvgPaths.h"

#include <rapidxml_ns/rapidxml_ns.hpp>
#include <svgpp/policy/xml/rapidxml_ns.hpp>
#include <svgpp/svgpp.hpp>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace swfc {

namespace {

using namespace svgpp;

struct Matrix {
    // x' = a x + c y + e, y' = b x + d y + f
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Matrix times(const Matrix& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
                a * m.e + c * m.f + e, b * m.e + d * m.f + f};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    double scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

// What an element and its children inherit.
struct State {
    Matrix matrix;
    std::optional<uint32_t> fill = 0x000000; // black by default
    std::optional<uint32_t> stroke;
    double strokeWidth = 1;
    double opacity = 1, fillOpacity = 1, strokeOpacity = 1;
    bool unsupportedPaint = false;
    std::vector<Segment> segments; // in the element's own units
};

class Context {
  public:
    std::vector<SvgPath> paths;
    std::vector<State> stack{State{}};
    bool refused = false;

    State& top() { return stack.back(); }

    void on_enter_element(tag::element::any) {
        // A group's opacity multiplies into everything inside it.
        const double factor = (inheritedOpacity.empty() ? 1.0 : inheritedOpacity.back()) * top().opacity;
        State child = top();
        child.segments.clear();
        child.opacity = 1;
        stack.push_back(child);
        inheritedOpacity.push_back(factor);
    }
    void on_exit_element() {
        State& s = top();
        if (s.unsupportedPaint) refused = true;
        if (!s.segments.empty()) finish(s);
        stack.pop_back();
        inheritedOpacity.pop_back();
    }

    void transform_matrix(const boost::array<double, 6>& m) {
        top().matrix = top().matrix.times({m[0], m[1], m[2], m[3], m[4], m[5]});
    }

    void path_move_to(double x, double y, tag::coordinate::absolute) {
        top().segments.push_back({Segment::move, {}, {}, {x, y}});
        start = {x, y};
    }
    void path_line_to(double x, double y, tag::coordinate::absolute) {
        top().segments.push_back({Segment::line, {}, {}, {x, y}});
    }
    void path_cubic_bezier_to(double x1, double y1, double x2, double y2, double x, double y,
                              tag::coordinate::absolute) {
        top().segments.push_back({Segment::cubic, {x1, y1}, {x2, y2}, {x, y}});
    }
    void path_close_subpath() { top().segments.push_back({Segment::line, {}, {}, start}); }
    void path_exit() {}

    // Paint: flat colours; anything that refers elsewhere is refused.
    void set(tag::attribute::fill, tag::value::none) { top().fill.reset(); }
    void set(tag::attribute::fill, tag::value::currentColor) { top().unsupportedPaint = true; }
    void set(tag::attribute::fill, int colour, tag::skip_icc_color = tag::skip_icc_color()) { top().fill = uint32_t(colour); }
    template <class... A> void set(tag::attribute::fill, A&&...) { top().unsupportedPaint = true; }
    void set(tag::attribute::stroke, tag::value::none) { top().stroke.reset(); }
    void set(tag::attribute::stroke, tag::value::currentColor) { top().unsupportedPaint = true; }
    void set(tag::attribute::stroke, int colour, tag::skip_icc_color = tag::skip_icc_color()) {
        top().stroke = uint32_t(colour);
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

    void finish(const State& s) {
        const double opacity = inheritedOpacity.back() * s.opacity;
        auto colour = [&](uint32_t rgb, double alpha) {
            return Colour{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), uint8_t(std::lround(alpha * 255))};
        };
        SvgPath path;
        if (s.fill) path.fill = colour(*s.fill, opacity * s.fillOpacity);
        if (s.stroke && s.strokeWidth > 0) {
            path.stroke = colour(*s.stroke, opacity * s.strokeOpacity);
            path.strokeWidth = s.strokeWidth * s.matrix.scale() * 20;
        }
        if (!path.fill && !path.stroke) return;
        const Matrix twips = Matrix{20, 0, 0, 20, 0, 0}.times(s.matrix);
        for (Segment seg : s.segments) {
            seg.c1 = twips.apply(seg.c1);
            seg.c2 = twips.apply(seg.c2);
            seg.to = twips.apply(seg.to);
            path.segments.push_back(seg);
        }
        paths.push_back(std::move(path));
    }

    Point start;
    std::vector<double> inheritedOpacity;
};

using processed_elements_t = boost::mpl::insert<
    boost::mpl::insert<boost::mpl::fold<traits::shape_elements, boost::mpl::set<>::type,
                                        boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type,
                       tag::element::svg>::type,
    tag::element::g>::type;

using processed_attributes_t = boost::mpl::fold<
    traits::shapes_attributes_by_element,
    boost::mpl::set<tag::attribute::transform, tag::attribute::fill, tag::attribute::stroke,
                    tag::attribute::stroke_width, tag::attribute::opacity, tag::attribute::fill_opacity,
                    tag::attribute::stroke_opacity>::type,
    boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type;

using traversal_t = document_traversal<processed_elements<processed_elements_t>,
                                       processed_attributes<processed_attributes_t>,
                                       path_policy<policy::path::minimal>,
                                       basic_shapes_policy<policy::basic_shapes::all_to_path>>;

} // namespace

std::vector<SvgPath> readSvgPaths(const std::filesystem::path& file, const std::string& where) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw tools::Failure{where + ": cannot read " + file.string()};
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.push_back('\0');
    Context context;
    try {
        rapidxml_ns::xml_document<> doc;
        doc.parse<0>(text.data());
        rapidxml_ns::xml_node<>* svg = doc.first_node("svg");
        if (!svg) throw tools::Failure{where + ": " + file.string() + " is not an SVG file"};
        traversal_t::load_document(static_cast<const rapidxml_ns::xml_node<>*>(svg), context);
    } catch (const tools::Failure&) {
        throw;
    } catch (const std::exception& e) {
        throw tools::Failure{where + ": " + file.string() + ": " + e.what()};
    }
    if (context.refused) throw tools::Failure{where + ": " + file.string() + ": only flat colours are supported"};
    return context.paths;
}

namespace {

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

void approximate(Point p0, Point c1, Point c2, Point p3, double tolerance, int depth,
                 std::vector<std::pair<Point, Point>>& out) {
    // The single quadratic's distance from the cubic is at most
    // sqrt(3)/36 |p3 - 3 c2 + 3 c1 - p0|.
    const double dx = p3.x - 3 * c2.x + 3 * c1.x - p0.x, dy = p3.y - 3 * c2.y + 3 * c1.y - p0.y;
    const double error = std::sqrt(3.0) / 36 * std::hypot(dx, dy);
    if (error <= tolerance || depth >= 16) {
        const Point q{(3 * (c1.x + c2.x) - p0.x - p3.x) / 4, (3 * (c1.y + c2.y) - p0.y - p3.y) / 4};
        out.emplace_back(q, p3);
        return;
    }
    const Point a = lerp(p0, c1, 0.5), b = lerp(c1, c2, 0.5), c = lerp(c2, p3, 0.5);
    const Point ab = lerp(a, b, 0.5), bc = lerp(b, c, 0.5), mid = lerp(ab, bc, 0.5);
    approximate(p0, a, ab, mid, tolerance, depth + 1, out);
    approximate(mid, bc, c, p3, tolerance, depth + 1, out);
}

} // namespace

std::vector<std::pair<Point, Point>> cubicToQuadratics(Point p0, Point c1, Point c2, Point p3, double tolerance) {
    std::vector<std::pair<Point, Point>> out;
    approximate(p0, c1, c2, p3, tolerance, 0, out);
    return out;
}

} // namespace swfc
