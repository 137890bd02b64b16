#pragma once
// The filled and stroked paths of an SVG file, read through libsvgpp (its
// rapidxml_ns reader): shapes as paths, arcs as cubics, transforms applied;
// coordinates in twips, 20 to the SVG's pixel. Flat colours only: other
// paint is refused.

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

struct SvgPath {
    std::optional<Colour> fill;
    std::optional<Colour> stroke;
    double strokeWidth = 0; // twips
    std::vector<Segment> segments; // closed subpaths end with a line to their start
};

// The paths in document order; a failure names `where` and what is wrong.
std::vector<SvgPath> readSvgPaths(const std::filesystem::path& file, const std::string& where);

// Quadratic pieces (control, end) within `tolerance` of the cubic from p0.
std::vector<std::pair<Point, Point>> cubicToQuadratics(Point p0, Point c1, Point c2, Point p3, double tolerance);

} // namespace swfc
