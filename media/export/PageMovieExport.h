#pragma once
// The page as a movie: its frames from the page frame renderer (a page on
// which nothing moves costs two frames however long it lasts), its sounds
// and its movies' sounds mixed in at their places, written by the movie
// writer as a QuickTime movie, or as a small MPEG-4 movie of 320 by 240
// for pocket players. The slide-show movie walks its slides through the
// same steps.

#include "media/export/ExportProgress.h"
#include "media/export/RMovieComponent.h"

#include <cstdint>
#include <string>

class fileSpec;
class memObject;

namespace Pictorion {

class RPage;
class RPageData;
class RQVKFile;
struct RAppState;
struct SlideSettings;

// Whether the spoken text or the page sounds (the mode word of the app
// state) go into a movie: in slide shows with mode 1 or 2, in page movies
// with 1 or 3, and always without a state record.
bool MovieIncludes(const RAppState* modes, int16_t RAppState::*word, bool slideShow);

// How long a page lasts in its movie, in milliseconds. For a slide
// (`slide` given): its own time with advance mode 0, the show's interval
// with any mode but 0 and 4. Otherwise (page movies, and slides that go
// on when their media end) the longest of its sounds (counted only when
// the page sounds play), movies, animations and paths; nothing: 5000;
// at least 1000. A slide that waits for its media without any to play
// lasts 100.
uint32_t GetSlideDuration(RPageData& page, const SlideSettings* slide, const RAppState* modes);
// The page movie's length: GetSlideDuration of the page with the
// program's modes.
uint32_t GetPageMovieDuration(RPageData& page);

// The page's text spoken into a temporary AIFF file: its path and length.
struct SpokenText {
    std::string path;
    uint32_t lengthMs = 0;
    ~SpokenText();
    // Deletes the file.
    void Discard();
};
// False (and no file) when the page has no text or it cannot be spoken.
bool SpeakPageToFile(const RPage& page, SpokenText* out);

// The page's frames from `startMs` for `durationMs` into one segment of
// the writer (with the 3-D look when `option` is set), its movies' sounds,
// its own sounds when `sounds` is set, and the spoken text when given.
// With `progress` the innermost stage of the export's progress moves on,
// and a Cancel answers -128. 10103 when the page cannot be drawn, 10851
// for a missing picture.
int32_t ExportPageFrames(RMovieComponent& writer, RPageData& page, int16_t option, bool sounds,
                         uint32_t startMs, uint32_t durationMs, const SpokenText* spoken = nullptr,
                         bool progress = false);

// A copy of an archive's resource the caller frees; none when absent.
memObject* CopyOfResource(RQVKFile& archive, uint16_t id, uint32_t type);

// A sound container mixed in through a temporary μ-law AIFF file.
int32_t AddSoundContainer(RMovieComponent& writer, memObject* container,
                          const MovieTimeRange& range);

// The page written as a movie into the destination (created first): 0, or
// the status as mapped below; every failure deletes the destination.
struct PageMovieResult {
    int32_t status = 0;
    // The "FileStrings" text the child is shown, or null.
    const char* text = nullptr;
};
PageMovieResult ExportPageAsMovie(RPageData& page, const fileSpec& destination, int16_t option,
                                  int16_t small);
// The same with the page's text spoken into it (the speech mode absent, 1
// or 3), the movie as long as the longer of the page and the speech.
PageMovieResult ExportPageAsMovie(RPage& page, const fileSpec& destination, int16_t option,
                                  int16_t small);

// The same walk without progress, destination checks or messages, for
// publishing: always a QuickTime movie at the canvas's size with the
// spoken text as above; the raw status. A file it made is taken away on
// failure.
int32_t WritePageMovie(RPage& page, const fileSpec& file, int16_t option);

// What a page movie's failure shows and answers: the callers act only on
// 10308 (changed by someone else), so the rest answer 0 once shown.
PageMovieResult MapPageMovieStatus(int32_t status);

// The frame size of a movie export: 320 by 240 when small, else the
// canvas's.
dcPoint MovieFrameSize(int16_t small);
// A file made empty at the path for the movie: 0 or the file layer's code.
int32_t CreateMovieFile(const std::string& path);
// Deletes the file (never a folder of that name).
void RemoveMovieFile(const std::string& path);

} // namespace Pictorion
