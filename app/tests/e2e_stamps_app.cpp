// End-to-end program of the stamp tools and the text tool: the program
// itself on its easel, with a test hook after start-up that stands in for
// the stamp, roller, spray and text panels, which are not there yet:
//   - F5 hands the easel the next tool of its list and prints "tool N NAME"
//     once it is current: the stamp tool with stamp 8000 of the installed
//     library "Stamps.dlb" at the three stamp sizes, roller 0, the spray
//     gun, the letter trail writing "DAUBERY", the bricks and the logs
//     (their tiles from the bundle's "ToolPanels.qvk", which the tool
//     panels keep open), then the text tool (last: a click with it starts
//     typing);
//   - the text tool's listener prints "text X Y" for each press.
// The roller's animation 24000 and the spray's pictures 26000 and 26001
// come from the test's own archive, as their panels' content files would
// bring them.

#include "app/tests/e2e_tool_hook.h"
#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"
#include "painting/tests/stamps/LibraryStamp.h"

#include "painting/stamps/RABC.h"
#include "painting/stamps/RAlignedStamp.h"
#include "painting/stamps/RCyclic.h"
#include "painting/stamps/RSimpleBitmap.h"
#include "painting/stamps/RSprayGun.h"
#include "painting/tools/RText.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "shell/RApplication.h"

#include "archive/resArchive.h"
#include "documents/files/FileTypes.h"
#include "documents/library/RLibrary.h"
#include "documents/prefs/RAppState.h"
#include "documents/prefs/RGlobalSave.h"
#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/files/filePath.h"
#include "framework/memory/memory.h"
#include "framework/events/CListener.h"
#include "framework/events/wkxStartup.h"
#include "platform/fs/BundlePaths.h"
#include "platform/toolbox/EventManager.h"
#include "vdriver/vdCore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

constexpr uint32_t kKeyF5 = 0x60;

void say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The archive of the roller's and the spray's pictures and the tool
// panels' own, open first in the search order from start-up on.
void openToolArchives() {
    const fileSpec path(DAUBERY_STAMP_TOOLS_ARCHIVE, fileEncodingPOSIX);
    if (!resOpenArchive(&path, true)) say("no tool archive " DAUBERY_STAMP_TOOLS_ARCHIVE);
    const auto resources = plat::mainBundleResourcesPath();
    const fileSpec panels(resources ? (*resources + "/ToolPanels.qvk").c_str() : "", fileEncodingPOSIX);
    if (!resources || !resOpenArchive(&panels, true)) say("no ToolPanels.qvk");
}

struct TextListener : CListener {
    void ListenToMessage(RMessage& m, int) override {
        const uint32_t data = uint32_t(reinterpret_cast<uintptr_t>(m.data));
        say("text " + std::to_string(data >> 16) + " " + std::to_string(data & 0xFFFF));
    }
};

// The stamp and the spray's record outlive the easel's tools; the
// program's memory layers are gone before static destruction, so none is
// ever destroyed.
std::vector<uint8_t>& gStamp = *new std::vector<uint8_t>;
TextListener& gListener = *new TextListener;
tSprayPictures& gSprayPictures = *new tSprayPictures;
int gNext = 0;

void useNextTool() {
    REasel* easel = e2e::currentEasel();
    if (!easel || !easel->GetCanvas() || gNext > 8) return say("no tool");
    const int n = gNext++;
    if (n < 3) {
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
        return;
    }
    if (n == 3) {
        // As the roller panel does for roller 0.
        auto roller = std::make_unique<RCyclic>();
        RCyclic* tool = roller.get();
        easel->UseTool(std::move(roller), 2.0f);
        if (tool->UseRoller(0) < 0) return say("no roller 0");
        return say("tool 3 roller");
    }
    if (n == 4) {
        // As the spray panel does: its pictures loaded, then handed over.
        if (vdAnimLoad(26000, 2, 0, true, -1) < 0) return say("no spray pictures");
        gSprayPictures.animationId = 26000;
        auto spray = std::make_unique<RSprayGun>();
        spray->SetPictures(26000, 2);
        spray->SetPictureRecord(&gSprayPictures);
        easel->UseTool(std::move(spray), 1.0f);
        return say("tool 4 spray");
    }
    if (n == 5) {
        if (RAppState* mode = GetModeRecord()) mode->alphabetText = "DAUBERY";
        easel->UseTool(std::make_unique<RABC>(), 2.0f);
        return say("tool 5 letters");
    }
    if (n == 6) {
        easel->UseTool(std::make_unique<RBricks>(), 1.0f);
        return say("tool 6 bricks");
    }
    if (n == 7) {
        easel->UseTool(std::make_unique<RLog>(), 1.0f);
        return say("tool 7 logs");
    }
    auto text = std::make_unique<RText>();
    text->AddListener(&gListener);
    easel->UseTool(std::move(text), 1.0f);
    say("tool 8 text");
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, useNextTool, openToolArchives);
}
