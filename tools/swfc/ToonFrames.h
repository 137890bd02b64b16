#pragma once
// The program's own 3-D animations: a score names one SVG picture and the
// parameters of each frame; every frame is rendered (rsvg) and stored as a
// PNG record in a multi-frame container ('t3DA', complete frames, shown in
// file order).
//
// Score (one statement a line, "#" starts a comment):
//   size W H          the container's size in pixels (1..1024)
//   rate N            frames a second (1..60)
//   art FILE.svg      the picture, relative to the score, with @name@ holes
//   frame k=v ...     one frame, its parameters filled into the picture
//   inner L T W H     the part a picture shows through (a movie frame's
//                     inner bounds: an "INFR" chunk)

#include "tools/artc/ArtImages.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace swfc {

struct Toon {
    std::vector<uint8_t> container;
    artc::Picture firstFrame; // at the container's size
};

// Compiles a score; the rendered pictures are kept in the work folder.
// Faults are thrown as tools::Failure naming the line.
Toon compileToon(const std::filesystem::path& score, const std::filesystem::path& work);

// The container of these frames (all of one size), each a "png" record;
// with inner bounds (left, top, width, height) it carries them too.
std::vector<uint8_t> toonContainer(const std::vector<artc::Picture>& frames, uint16_t rate,
                                   const std::filesystem::path& work,
                                   const std::array<int16_t, 4>* inner = nullptr);

// A picture scaled (box filter) onto white at side x side, its aspect kept
// and centred: the library cell's thumbnail.
artc::Picture toonThumbnail(const artc::Picture& frame, int side);

} // namespace swfc
