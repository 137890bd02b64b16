// End-to-end program of the stamp tools and the text tool: the program
// itself on its easel. The stamps come from the stamp panel, the roller and
// the spray can from the brushes panel's rollers and spray cans, the letter
// trail, the bricks and the logs from its wacky brushes, and the text tool
// from the text button, as a child picks them. A test hook after start-up:
//   - F6 seeds the random source and, as the alphabet dialog would, gives
//     the letter trail the text "DAUBERY" (F5 hands nothing over).

#include "app/tests/e2e_tool_hook.h"
#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"

#include "painting/tools/RTool.h"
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

// No tool is handed over by the hook: every one is picked by the mouse.
void noTool() {
    say("no tool");
}

// What the alphabet dialog gives the letter trail.
void letterText() {
    if (RAppState* mode = GetModeRecord()) mode->alphabetText = "DAUBERY";
}

} // namespace

int main(int argc, char** argv) {
    e2e::gBeforeSeed = letterText;
    return e2e::runWithF5Hook(argc, argv, noTool);
}
