#pragma once
// The filled and stroked paths of an SVG file, read through libsvgpp (its
// rapidxml_ns reader): shapes as paths, arcs as cubics, transforms applied;
// coordinates in twips, 20 to the SVG's pixel (after the outer viewBox).
// Fills are flat colours or linear and radial gradients of up to 8 stops;
// strokes are flat colours; other paint is refused.

#include "tools/common/SourceLine.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace swfc {

struct Point {
    double x = 0, y = 0;
};

struct Segment {
    enum Kind { move, line, cubic } kind = move;
    Point c1, c2, to; // controls of a cubic
};

struct Colour {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    bool operator==(const Colour&) const = default;
};

// A gradient in the movie's terms: the matrix takes the gradient square
// (-16384 to 16384 twips; a linear ramp along x, a radial one from the
// centre) into the shape's twips as x' = a x + c y + e, y' = b x + d y + f.
struct Gradient {
    bool radial = false;
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    std::vector<std::pair<uint8_t, Colour>> stops; // ratio 0-255, rising
    bool operator==(const Gradient&) const = default;
};

inline constexpr size_t kMaxGradientStops = 8;

struct SvgPath {
    std::optional<Colour> fill;
    std::optional<Gradient> gradient; // the fill, when it is a gradient
    std::optional<Colour> stroke;
    double strokeWidth = 0; // twips
    std::vector<Segment> segments; // closed subpaths end with a line to their start
};

// The paths in document order; a failure names `where` and what is wrong.
std::vector<SvgPath> readSvgPaths(const std::filesystem::path& file, const std::string& where);

// Quadratic pieces (control, end) within `tolerance` of the cubic from p0.
std::vector<std::pair<Point, Point>> cubicToQuadratics(Point p0, Point c1, Point c2, Point p3, double tolerance);

} // namespace swfc
