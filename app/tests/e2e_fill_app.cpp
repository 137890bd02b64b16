// End-to-end program of the fill tools: the program itself on its easel,
// with a test hook after start-up that stands in for the fill panel,
// which is not there yet:
//   - F5 makes the next tool of its list (the round pencil, the solid fill,
//     the pattern fill) and hands it to the easel as a panel does; it
//     prints "tool N NAME" once the tool is current;
//   - until the tool panels' content carries the fill tiles, the hook
//     serves a 16 x 16 full-coverage tile as 20500 and a striped 32-bit
//     tile as 20400, and asks every other id of the program's archives.

#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"

#include "painting/fill/RPatternFill.h"
#include "painting/tools/RCircle.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "shell/RApplication.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/events/wkxStartup.h"
#include "framework/global/globals.h"
#include "framework/memory/memPtr.h"
#include "platform/fs/BundlePaths.h"
#include "platform/toolbox/EventManager.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

constexpr uint32_t kKeyF5 = 0x60;
constexpr uint16_t kSolidTile = 20500, kPatternTile = 20400;

void say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

ResourceHandleSource gArchives = nullptr;

// 16 x 16: full coverage, or 32-bit stripes of orange and blue four
// pixels wide, so a drag shows.
memObject* serveTiles(uint32_t type, uint16_t id) {
    if (type != kBitmapResourceType || (id != kSolidTile && id != kPatternTile))
        return gArchives ? gArchives(type, id) : nullptr;
    const bool pattern = id == kPatternTile;
    const uint16_t rowBytes = pattern ? 64 : 16;
    std::vector<uint8_t> b(bmHeaderSize + size_t(rowBytes) * 16, 0xFF);
    bmWrite16(&b[0], 16);
    bmWrite16(&b[2], 16);
    bmWrite16(&b[4], rowBytes);
    bmWrite16(&b[6], pattern ? bmDepth32 : bmDepth8);
    if (pattern)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                bmWrite32(&b[bmHeaderSize + size_t(y) * 64 + size_t(x) * 4],
                          (x / 4) % 2 ? 0xFF2060E0u : 0xFFF09020u);
    memObject* h = nullptr;
    NewHandleFromData(&h, b.data(), uint32_t(b.size()));
    return h;
}

struct Entry {
    const char* name;
    std::function<std::unique_ptr<RTool>()> make;
};

const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = {
        {"pencil", [] { return std::make_unique<RCircle>(); }},
        {"solid-fill",
         [] {
             auto t = std::make_unique<RSolidFill>();
             t->SetFillResource(int16_t(kSolidTile));
             return t;
         }},
        {"pattern-fill",
         [] {
             auto t = std::make_unique<RPatternFill>();
             t->SetFillResource(int16_t(kPatternTile));
             return t;
         }},
    };
    return list;
}

size_t gNext = 0;

REasel* currentEasel() {
    RApplication* app = GetApplication();
    return app && app->GetCurrentModuleKind() == RModuleKind::Easel
               ? dynamic_cast<REasel*>(app->GetCurrentModule())
               : nullptr;
}

void useNextTool() {
    REasel* easel = currentEasel();
    if (!easel || !easel->GetCanvas() || gNext >= entries().size()) return say("no tool");
    const Entry& e = entries()[gNext];
    easel->UseTool(e.make(), 1.0f);
    say("tool " + std::to_string(gNext) + " " + e.name);
    ++gNext;
}

int32_t installTestHook() {
    gArchives = SetResourceHandleSource(serveTiles);
    plat::events().applicationTarget().install(
        {{plat::kClassKeyboard, plat::kKeyKindRawDown}},
        [](plat::EventHandlerCall& next, plat::CarbonEvent& e) {
            uint32_t code = 0;
            e.get<uint32_t>(plat::kParamKeyCode, &code);
            if (code != kKeyF5) return next.callNext(e);
            useNextTool();
            return plat::OSStatus(plat::kNoErr);
        });
    say("ready");
    return 0;
}

wkxStartupHook gHook;

} // namespace

int main(int argc, char** argv) {
    plat::setMainBundleForTesting(DAUBERY_BUNDLE);
    wkxAddStartupHook(&gHook, installTestHook, 100);
    return RunDaubery(argc, argv, {InstallProgramLayers, RemoveProgramLayers});
}
