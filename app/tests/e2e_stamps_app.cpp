// End-to-end program of the stamp tools and the text tool: the program
// itself on its easel. The roller and the spray can come from the brushes
// panel's rollers and spray cans, the letter trail, the bricks and the logs
// from its wacky brushes, and the text tool from the text button, as a
// child picks them. A test hook after start-up hands over the stamps:
//   - F5 hands the easel the next tool of its list and prints "tool N NAME"
//     once it is current: the stamp tool with stamp 8000 of the installed
//     library "Stamps.dlb" at the three stamp sizes;
//   - F6 seeds the random source and, as the alphabet dialog would, gives
//     the letter trail the text "DAUBERY".

#include "app/tests/e2e_tool_hook.h"
#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"
#include "painting/tests/stamps/LibraryStamp.h"

#include "painting/stamps/RSimpleBitmap.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "shell/RApplication.h"

#include "documents/files/FileTypes.h"
#include "documents/library/RLibrary.h"
#include "documents/prefs/RAppState.h"
#include "documents/prefs/RGlobalSave.h"
#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/memory/memory.h"
#include "framework/events/CListener.h"
#include "framework/events/wkxStartup.h"
#include "platform/toolbox/EventManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

void say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The stamp outlives the easel's tools; the program's memory layers are
// gone before static destruction, so it is never destroyed.
std::vector<uint8_t>& gStamp = *new std::vector<uint8_t>;
int gNext = 0;

void useNextTool() {
    REasel* easel = e2e::currentEasel();
    if (!easel || !easel->GetCanvas() || gNext > 2) return say("no tool");
    const int n = gNext++;
    if (gStamp.empty()) gStamp = stamptest::libraryStamp();
    if (gStamp.empty()) return say("no stamp 8000 in Stamps.dlb");
    // As the stamp panel does: the size, the stamp, then the preview.
    auto stamp = std::make_unique<RStampSimpleBitmap>();
    RStampSimpleBitmap* tool = stamp.get();
    easel->UseTool(std::move(stamp), float(n + 1));
    tool->ChooseSize(n);
    tool->SetBitmap(gStamp.data());
    tool->BuildCursor(0);
    say("tool " + std::to_string(n) + " stamp-" + std::to_string(tool->SizeAt(n)));
}

// What the alphabet dialog gives the letter trail.
void letterText() {
    if (RAppState* mode = GetModeRecord()) mode->alphabetText = "DAUBERY";
}

} // namespace

int main(int argc, char** argv) {
    e2e::gBeforeSeed = letterText;
    return e2e::runWithF5Hook(argc, argv, useNextTool);
}
