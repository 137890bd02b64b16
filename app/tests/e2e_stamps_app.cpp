// End-to-end program of the stamp tools and the text tool: the program
// itself on its easel. The stamps come from the stamp panel, the roller and
// the spray can from the brushes panel's rollers and spray cans, the letter
// trail, the bricks and the logs from its wacky brushes, as a child picks
// them. A test hook after start-up stands in for the text panel:
//   - F5 hands the easel the text tool and prints "tool 0 text" once it is
//     current (a click with it starts typing);
//   - F6 seeds the random source and, as the alphabet dialog would, gives
//     the letter trail the text "DAUBERY";
//   - the text tool's listener prints "text X Y" for each press.

#include "app/tests/e2e_tool_hook.h"
#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"

#include "painting/tools/RText.h"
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

struct TextListener : CListener {
    void ListenToMessage(RMessage& m, int) override {
        const uint32_t data = uint32_t(reinterpret_cast<uintptr_t>(m.data));
        say("text " + std::to_string(data >> 16) + " " + std::to_string(data & 0xFFFF));
    }
};

// The listener outlives the easel's tools; the program's memory layers are
// gone before static destruction, so it is never destroyed.
TextListener& gListener = *new TextListener;

void useTextTool() {
    REasel* easel = e2e::currentEasel();
    if (!easel || !easel->GetCanvas()) return say("no tool");
    auto text = std::make_unique<RText>();
    text->AddListener(&gListener);
    easel->UseTool(std::move(text), 1.0f);
    say("tool 0 text");
}

// What the alphabet dialog gives the letter trail.
void letterText() {
    if (RAppState* mode = GetModeRecord()) mode->alphabetText = "DAUBERY";
}

} // namespace

int main(int argc, char** argv) {
    e2e::gBeforeSeed = letterText;
    return e2e::runWithF5Hook(argc, argv, useTextTool);
}
