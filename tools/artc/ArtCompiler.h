#pragma once
// The art compiler: a text source describing one archive's pictures,
// animations, image scripts, buttons, regions, string lists, cursors,
// sounds and layout tables, compiled into resources for qrvk.
//
// Lines ("#" starts a comment; texts are UTF-8 in double quotes; files are
// relative to the source's folder; K=V words fill @K@ in an SVG):
//
//   bitmap ID FILE W H [K=V ...]              'tBMP', zlib-packed 32 bits
//   cursor ID FILE W H HOTX HOTY [K=V ...]    'tCUR' image cursor
//   cursors FIRST LAST FILE W H HOTX HOTY [K=V ...]
//   sound ID FILE [loop]                      'tWAV' from a .tone score,
//                                             a .wav or an .aiff file
//   strings ID "TEXT" ...                     'STRL'
//   region ID L T R B [L T R B ...]           'MRGN', disjoint rectangles
//   gradient ID KIND POS:RRGGBBAA ...         a record of 'grad' ID (radial,
//                                             vertical or horizontal), each
//                                             line of an id one more record
//   layout ID REGION[:ZONE] ...               'REGS' ID (regions) and ID + 1
//                                             (zones, 1 when not given);
//                                             ID even, 30000 and up
//   animation ID [registration]               'tBMH' of the frames below
//     frame NAME FILE W H [reg X Y] [K=V ...] (registration: 'REGS' ID, ID + 1)
//   image ID at X Y | image ID bounds L T R B 'tSCR' of the lines below,
//     show NAME X Y [NAME X Y ...]            frames of the animation above,
//     step | wait MS | event V | value V      at X, Y from the image's corner;
//     play N VOICE | waitsounds               play: sound id = image id + N
//   blank FIRST LAST                          scripts that show nothing
//   buttons ID                                'MBTN' of the records below
//     button FIELD VALUE ...                  normal pressed selected spent
//                                             shape region message kind value
//                                             extra hover hoverflag
//                                             hovermessage keephover group
//
// "at X Y" places the image's corner and takes its size from what it shows.
// The script of an image ends after its last line.

#include "tools/artc/ArtImages.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace artc {

// Resources by file name for qrvk ("tBMP.6000").
using Resources = std::map<std::string, std::vector<uint8_t>>;

struct Options {
    std::filesystem::path base; // the folder file names are relative to
    std::filesystem::path work; // where renderings are kept
};

// Compiles a source; `name` names it in failures ("name:line: what").
Resources compile(const std::string& text, const std::string& name, const Options& options);

} // namespace artc
