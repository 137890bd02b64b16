#pragma once
// What the end-to-end programs of the drawing tools share: the program
// itself with a test hook after start-up that stands in for a tool panel.
// F5 calls the program's own action (it hands the easel its next tool);
// F6, for the tools a driver chooses from their panel, seeds the random
// source as F5 does and says "seeded"; the hook says "ready" once it is
// installed.

#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"

#include "paintzone/easel/REasel.h"
#include "shell/RApplication.h"

#include "framework/events/wkxStartup.h"
#include "platform/fs/BundlePaths.h"
#include "platform/toolbox/EventManager.h"

#include "framework/global/RandomSource.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace e2e {

// The easel when it is the current module.
inline Pictorion::REasel* currentEasel() {
    Pictorion::RApplication* app = Pictorion::GetApplication();
    return app && app->GetCurrentModuleKind() == Pictorion::RModuleKind::Easel
               ? dynamic_cast<Pictorion::REasel*>(app->GetCurrentModule())
               : nullptr;
}

// A tool of a hook's list: its name, how it is made and its size selector.
struct ToolEntry {
    const char* name;
    std::function<std::unique_ptr<Pictorion::RTool>()> make;
    float size = 1.0f;
};

template <class T> std::function<std::unique_ptr<Pictorion::RTool>()> maker() {
    return [] { return std::make_unique<T>(); };
}

// Seeds the random source, hands the easel the list's next tool and says
// "tool N NAME", or "no tool".
inline void useNextTool(const std::vector<ToolEntry>& list, size_t& next) {
    Pictorion::REasel* easel = currentEasel();
    if (!easel || next >= list.size()) {
        std::fprintf(stderr, "no tool\n");
        return;
    }
    const ToolEntry& e = list[next];
    GetRandomSource().Seed(7);
    easel->UseTool(e.make(), e.size);
    std::fprintf(stderr, "tool %zu %s\n", next, e.name);
    ++next;
}

inline void (*gF5Action)() = nullptr;
inline void (*gHookSetUp)() = nullptr;
// What F6 does besides seeding; none by default.
inline void (*gBeforeSeed)() = nullptr;

inline int32_t installF5Hook() {
    constexpr uint32_t kKeyF5 = 0x60, kKeyF6 = 0x61;
    if (gHookSetUp) gHookSetUp();
    plat::events().applicationTarget().install(
        {{plat::kClassKeyboard, plat::kKeyKindRawDown}},
        [](plat::EventHandlerCall& next, plat::CarbonEvent& e) {
            uint32_t code = 0;
            e.get<uint32_t>(plat::kParamKeyCode, &code);
            if (code == kKeyF6) {
                if (gBeforeSeed) gBeforeSeed();
                GetRandomSource().Seed(7);
                std::fprintf(stderr, "seeded\n");
                return plat::OSStatus(plat::kNoErr);
            }
            if (code != kKeyF5) return next.callNext(e);
            gF5Action();
            return plat::OSStatus(plat::kNoErr);
        });
    std::fprintf(stderr, "ready\n");
    return 0;
}

// Runs the program from the build's bundle with the hook; `setUp`, when
// given, runs first inside the started program.
inline int runWithF5Hook(int argc, char** argv, void (*action)(), void (*setUp)() = nullptr) {
    static wkxStartupHook hook;
    gF5Action = action;
    gHookSetUp = setUp;
    plat::setMainBundleForTesting(DAUBERY_BUNDLE);
    wkxAddStartupHook(&hook, installF5Hook, 100);
    return RunDaubery(argc, argv,
                      {Pictorion::InstallProgramLayers, Pictorion::RemoveProgramLayers});
}

} // namespace e2e
