#pragma once
// swfc: compiles a movie source into an "FWS" movie (version 6) through the
// Flash engine's writers. Statements, one a line ("#" starts a comment):
//   movie W H FPS                          the stage in pixels and the frame rate
//   shape NAME FILE.svg                    a DefineShape3 of the SVG's paths
//   bitmap NAME FILE.svg W H jpeg|lossless the SVG rendered at W x H, opaque
// Files are named relative to the source's folder. The definitions end with
// one ShowFrame and End. A faulty line is refused with its number.

#include "tools/common/SourceLine.h"
#include "tools/swfc/SvgPaths.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace swfc {

// The movie's bytes; throws a tools::Failure naming the source line.
std::vector<uint8_t> compileMovie(const std::filesystem::path& source, const std::filesystem::path& work);

// A DefineShape3 body (the id first) of the paths; `where` names the line.
std::vector<uint8_t> shapeBody(uint16_t id, const std::vector<SvgPath>& paths, const std::string& where);

} // namespace swfc
