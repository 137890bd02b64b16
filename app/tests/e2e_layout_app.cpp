// End-to-end program of the screen layout: the program itself (its bundle
// from the build tree), with a test hook after start-up that
//   - offers the classic virtual screen sizes (a display server under test
//     lists only its own), as a display whose modes include them would;
//   - marks the stage: a red square at the design's centre and green bands
//     along its left and right edges, so that a screenshot shows where the
//     stage lands;
//   - switches the virtual screen to 1024 x 768 on F6 and back to 800 x 600
//     on F7, and prints every placement of the layout as
//     "layout W H window L T R B picture L T R B visible L T R B".

#include "app/DauberyMain.h"

#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxStartup.h"
#include "framework/events/wkxTask.h"
#include "framework/graphics/ports.h"
#include "interface/layout/RSmartLayout.h"
#include "platform/display/Display.h"
#include "platform/display/DisplayModes.h"
#include "platform/fs/BundlePaths.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint8_t kKeyF6 = 0x61, kKeyF7 = 0x62;

std::string gLastLayout;

std::string rect(const dcRect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
           " " + std::to_string(r.bottom);
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Prints the layout when its placement changed.
void reportLayout(wkxTask*, void*) {
    const Pictorion::RSmartLayout& layout = Pictorion::GetSmartLayout();
    const Pictorion::RDriverLayout& v = layout.GetDriverView();
    const dcRect& screen = layout.GetScreenRect();
    const std::string line = "layout " + std::to_string(screen.right) + " " +
                             std::to_string(screen.bottom) + " window " + rect(v.windowRect) +
                             " picture " + rect(v.pictureRect) + " visible " +
                             rect(v.visibleStageRect);
    if (line == gLastLayout) return;
    gLastLayout = line;
    say(line);
}

void markStage() {
    vdState* s = vdGetState();
    if (!s) return;
    const dcRect design = Pictorion::GetSmartLayout().GetDesignRect();
    const auto cx = int16_t((design.left + design.right) / 2);
    const auto cy = int16_t((design.top + design.bottom) / 2);
    for (uint16_t port : {s->backdropPort, s->stagePort}) {
        if (!port) continue;
        const int32_t previous = dcSetPort(port);
        dcFillRect({int16_t(cx - 50), int16_t(cy - 50), int16_t(cx + 50), int16_t(cy + 50)},
                   dcColorFromRGB(0xE0, 0x20, 0x20), 0);
        dcFillRect({design.left, design.top, int16_t(design.left + 20), design.bottom},
                   dcColorFromRGB(0x20, 0xB0, 0x40), 0);
        dcFillRect({int16_t(design.right - 20), design.top, design.right, design.bottom},
                   dcColorFromRGB(0x20, 0xB0, 0x40), 0);
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    }
    vdInvalidateStage();
    vdScreenUpdate(true);
}

// The display's modes with the classic sizes; the virtual screen follows a
// switch as the program's own display does.
void offerClassicModes() {
    auto modes = std::make_unique<plat::DisplayModes>(plat::makeHeadlessModeSource());
    modes->switchTo({800, 600, 32});
    modes->addObserver([](const plat::DisplayMode& mode) {
        plat::Display* d = plat::display();
        if (!d || !d->resize(mode.width, mode.height)) return;
        plat::presentWindowServer(plat::windowServer(), d, mode.width, mode.height);
    });
    plat::installDisplayModes(std::move(modes));
}

int32_t installTestHook() {
    offerClassicModes();
    markStage();
    plat::events().applicationTarget().install(
        {{plat::kClassKeyboard, plat::kKeyKindRawDown}},
        [](plat::EventHandlerCall& next, plat::CarbonEvent& e) {
            uint32_t code = 0;
            e.get<uint32_t>(plat::kParamKeyCode, &code);
            if (code == kKeyF6 || code == kKeyF7) {
                const bool larger = code == kKeyF6;
                const int16_t status =
                    vdSetDisplayMode(larger ? 1024 : 800, larger ? 768 : 600, 32);
                if (status != 0) say("switch refused " + std::to_string(status));
                return plat::OSStatus(plat::kNoErr);
            }
            return next.callNext(e);
        });
    wkxNewTask(reportLayout, nullptr, 100);
    say("ready");
    return 0;
}

wkxStartupHook gHook;

} // namespace

int main(int argc, char** argv) {
    plat::setMainBundleForTesting(DAUBERY_BUNDLE);
    wkxAddStartupHook(&gHook, installTestHook, 100);
    return RunDaubery(argc, argv);
}
