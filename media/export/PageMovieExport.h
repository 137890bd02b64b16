#pragma once
// The page as a movie: its frames from the page frame renderer (a page on
// which nothing moves costs two frames however long it lasts), its sounds
// mixed in at their places, written by the movie writer as a QuickTime
// movie, or as a small MPEG-4 movie of 320 by 240 for pocket players.

#include "media/export/RMovieComponent.h"

#include <cstdint>

class fileSpec;

namespace Pictorion {

class RPageData;

// How long the page lasts in its movie, in milliseconds: the longest of
// its sounds, at least 1000; 5000 for a page with none.
uint32_t GetPageMovieDuration(RPageData& page);

// The page's frames from `startMs` for `durationMs` into one segment of
// the writer (with the 3-D look when `option` is set), and its sounds
// when `sounds` is set. 10103 when the page cannot be drawn, 10851 for a
// missing picture.
int32_t ExportPageFrames(RMovieComponent& writer, RPageData& page, int16_t option, bool sounds,
                         uint32_t startMs, uint32_t durationMs);

// The page written as a movie into the destination (created first): 0, or
// the status as mapped below; every failure deletes the destination.
struct PageMovieResult {
    int32_t status = 0;
    // The "FileStrings" text the child is shown, or null.
    const char* text = nullptr;
};
PageMovieResult ExportPageAsMovie(RPageData& page, const fileSpec& destination, int16_t option,
                                  int16_t small);

// The progress shown while a movie is written: stage 0 before, 1 with the
// fraction done (16.16; a nonzero answer cancels), 2 at the end. None by
// default; the program gives its progress dialog.
using MovieExportProgress = int16_t (*)(int16_t stage, int32_t fraction);
MovieExportProgress SetMovieExportProgress(MovieExportProgress progress);

// What a page movie's failure shows and answers: the callers act only on
// 10308 (changed by someone else), so the rest answer 0 once shown.
PageMovieResult MapPageMovieStatus(int32_t status);

} // namespace Pictorion
