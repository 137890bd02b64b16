#pragma once
// Pictures for the art compiler: SVG sources rendered by rsvg-convert at a
// given size (with @name@ parameters filled in first), PNG files read and
// written with libpng, TIFF files written with libtiff.

#include "tools/common/SourceLine.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace artc {

using Failure = tools::Failure;

// Pixels of 4 bytes each, alpha, red, green, blue, with the colours
// premultiplied by alpha; rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> argb;
    uint32_t pixel(int x, int y) const;
};

using Parameters = std::map<std::string, std::string>;

// The SVG text with every @name@ replaced by its parameter; a name left
// without a value is a failure.
std::string fillParameters(const std::string& svg, const Parameters& parameters);

// Renders an SVG file (its parameters filled in) at width x height through
// rsvg-convert, keeping the PNG in the work folder; `where` names the
// source line in failures.
Picture renderSvg(const std::filesystem::path& svg, int width, int height,
                  const Parameters& parameters, const std::filesystem::path& work,
                  const std::string& where);

// A picture from a file: an SVG rendered at the size, or a PNG that must
// have that size.
Picture loadPicture(const std::filesystem::path& file, int width, int height,
                    const Parameters& parameters, const std::filesystem::path& work,
                    const std::string& where);

Picture readPng(const std::filesystem::path& file, const std::string& where);
void writePng(const Picture& picture, const std::filesystem::path& file);
// An RGBA TIFF with associated (premultiplied) alpha.
void writeTiff(const Picture& picture, const std::filesystem::path& file);

} // namespace artc
