#pragma once
// The slide show as a movie: every slide's page for its time, the
// transitions between slides (two seconds each, drawn step by step with
// their sounds), the first slide as the movie's poster, the slides'
// sounds and spoken text, and the show's background sound under all.

#include "framework/files/filePath.h"
#include "media/export/PageMovieExport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Pictorion {

class RDocument;

// What a transition is made of: the folder of the effect files ("EfxDir"
// of the resources' "DBSX.cfg" unless given) and the archive of the
// transition sounds (none: silent transitions), and the effects' file
// names by number (none: the program's string list 7500). The program
// gives where they are at start-up.
struct TransitionResources {
    fileSpec effectsFolder;
    fileSpec soundArchive;
    std::vector<std::string> effectNames;
};
using TransitionResourcesSource = std::function<TransitionResources()>;
// The previous source.
TransitionResourcesSource SetTransitionResources(TransitionResourcesSource source);
TransitionResources GetTransitionResources();

// How long a transition lasts in the movie.
constexpr uint32_t kMovieTransitionMs = 2000;
// ExportTransition's answer for a slide that comes without a transition.
constexpr int32_t kNoTransitionAdded = 8;

// The show written as a movie into the destination (created first), with
// the 3-D look when `option` is set, small (320 by 240 MPEG-4) when
// `small` is: 0, or the status as mapped below with the "FileStrings"
// text to show the child (its "file" the destination's name). A slide
// that goes on after the show's interval asks once whether that is meant
// ("InappropriateTransitionCue"); Cancel there, or in the progress,
// answers -128. Every failure deletes the destination.
PageMovieResult ExportSlideShowAsMovie(RDocument& document, const fileSpec& destination,
                                       int16_t option, int16_t small);
// The same walk without progress, question or destination checks, always
// a QuickTime movie at the canvas's size: the raw status.
int32_t WriteSlideShowMovie(RDocument& document, const fileSpec& file, int16_t option);

// What a slide-show movie's failure shows and answers.
PageMovieResult MapSlideShowMovieStatus(int32_t status);

// The question about slides timed by the show's interval (seconds): true
// goes on. The program's asks with its alert; without one it goes on.
using IntervalQuestion = std::function<bool(double seconds)>;
IntervalQuestion SetIntervalQuestion(IntervalQuestion question);
// The program's form: "InappropriateTransitionCue" of "ContentStrings"
// with its "duration", CONTINUE or Cancel.
bool AskAboutShowInterval(double seconds);

} // namespace Pictorion
