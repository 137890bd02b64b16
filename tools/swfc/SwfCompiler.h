#pragma once
// swfc: compiles a movie source into an "FWS" movie (version 6) through the
// Flash engine's writers. Statements, one a line ("#" starts a comment):
//   movie W H FPS                          the stage in pixels and the frame rate
//   shape NAME FILE.svg                    a DefineShape3 of the SVG's paths
//   bitmap NAME FILE.svg W H jpeg|lossless the SVG rendered at W x H, opaque
//   sound NAME FILE.tone [pcm|adpcm]       a DefineSound of the score, synthesised
//   frame [LABEL]                          starts the next frame (labelled)
//   place NAME depth D at X Y [scale S] [rotate DEGREES] [alpha A] [tint R G B]
//   move depth D [at X Y] [options]        moves what stands at the depth
//   tween depth D to X Y [options] frames N  this frame and N - 1 more step there
//   remove depth D
//   stop | play | goto FRAME|LABEL         frame actions (frames count from 1)
//   start NAME [loop N] [nomultiple] [stop]  starts (or stops) a sound
//   sprite NAME ... end                    a sprite's own frames
// Files are named relative to the source's folder. A source without frames
// ends its definitions with one ShowFrame. A faulty line is refused with
// its number.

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
