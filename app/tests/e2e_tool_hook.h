#pragma once
// The test hook of the tool programs: F5 runs the program's action (hand
// the easel its next tool) instead of reaching the application; "ready"
// is printed once the hook is in.

#include "platform/toolbox/EventManager.h"

#include <cstdint>
#include <cstdio>

namespace e2e {

inline void (*gF5Action)() = nullptr;

inline int32_t InstallF5Hook(void (*action)()) {
    constexpr uint32_t kKeyF5 = 0x60;
    gF5Action = action;
    plat::events().applicationTarget().install(
        {{plat::kClassKeyboard, plat::kKeyKindRawDown}},
        [](plat::EventHandlerCall& next, plat::CarbonEvent& e) {
            uint32_t code = 0;
            e.get<uint32_t>(plat::kParamKeyCode, &code);
            if (code != kKeyF5) return next.callNext(e);
            gF5Action();
            return plat::OSStatus(plat::kNoErr);
        });
    std::fprintf(stderr, "ready\n");
    return 0;
}

} // namespace e2e
