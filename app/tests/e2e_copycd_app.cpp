// End-to-end program of the disc copy: the program itself, started on a
// bundle and a disc that the driver laid out, with a test hook after
// start-up that
//   - takes the bundle from DAUBERY_E2E_BUNDLE and mounts the folder
//     DAUBERY_E2E_DISC as a volume of the scripted mount table (this test
//     program reads them; the released program knows neither);
//   - paces the copy's worker (8 ms after each item), so that the copy lasts
//     long enough to be watched;
//   - on F8 prints whether the menu's 'CpCD' item is enabled ("CpCD
//     enabled" or "CpCD disabled") and posts the 'CpCD' command as the menu
//     does, which the program's own menu handling carries out; once the
//     command is done it prints "CpCD done" and the state again;
//   - prints each new modal window as "modal N at L T R B" (its content on
//     the screen) and the copy dialog's bar as "bar VALUE/MAXIMUM" whenever
//     it changes.

#include "app/DauberyMain.h"

#include "shell/progress/VDCopyJob.h"

#include "framework/events/wkxStartup.h"
#include "framework/events/wkxTask.h"
#include "frameworks/widgetry/ProgressBar.h"
#include "platform/fs/BundlePaths.h"
#include "platform/fs/Volumes.h"
#include "platform/hitoolbox/CustomControls.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowServer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr uint8_t kKeyF8 = 0x64;

void say(const std::string& line) {
    // Beside the program's log, which the driver reads.
    std::fprintf(stderr, "%s\n", line.c_str());
}

constexpr uint32_t kCommandCopyCD = plat::osType("CpCD");

plat::CarbonEvent copyCommand(uint32_t kind) {
    plat::CarbonEvent e(plat::kClassCommand, kind);
    e.set(plat::kParamDirectObject, plat::HICommand{0, kCommandCopyCD});
    return e;
}

// The menu item's state after the program has updated it.
void sayCommandState() {
    plat::CarbonEvent update = copyCommand(plat::kCommandKindUpdateStatus);
    plat::events().applicationTarget().send(update);
    const plat::MenuItem* item = plat::menuBar().findCommand(kCommandCopyCD);
    say(!item ? "CpCD missing" : item->enabled ? "CpCD enabled" : "CpCD disabled");
}

std::string gLastModal;
int gModalCount = 0;
std::string gLastBar;

std::string boundsOf(const plat::Rect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
           " " + std::to_string(r.bottom);
}

// The copy dialog's bar in a window, or none.
plat::HIControlRef progressBarOf(plat::WindowRef w) {
    plat::HIControlRef bar = plat::findControlByID(w, {plat::osType("brim"), 2});
    Widgetry::CustomControl* object = nullptr;
    if (bar) Widgetry::GetObjectLink(*bar, &object);
    return dynamic_cast<Widgetry::ProgressBar*>(object) ? bar : nullptr;
}

// The modal window and the copy dialog's bar, when they changed. A window
// made where the last one was may have its address, so a modal window is
// known by its address, its place and whether it has a bar.
void watchModal(wkxTask*, void*) {
    plat::WindowRef w = plat::windowServer().modalWindow();
    plat::HIControlRef bar = w ? progressBarOf(w) : nullptr;
    const std::string modal =
        w ? std::to_string(uintptr_t(w)) + " " + boundsOf(w->contentBounds()) + (bar ? " bar" : "")
          : std::string();
    if (w && modal != gLastModal) {
        say("modal " + std::to_string(++gModalCount) + " at " + boundsOf(w->contentBounds()));
        gLastBar.clear();
    }
    gLastModal = modal;
    if (!bar) return;
    const std::string line =
        "bar " + std::to_string(bar->value()) + "/" + std::to_string(bar->maximum());
    if (line == gLastBar) return;
    gLastBar = line;
    say(line);
}

int32_t installTestHook() {
    Pictorion::VDCopyJob::SetItemPause(std::chrono::milliseconds(8));
    plat::events().applicationTarget().install(
        {{plat::kClassKeyboard, plat::kKeyKindRawDown}},
        [](plat::EventHandlerCall& next, plat::CarbonEvent& e) {
            uint32_t code = 0;
            e.get<uint32_t>(plat::kParamKeyCode, &code);
            if (code != kKeyF8) return next.callNext(e);
            sayCommandState();
            plat::events().postCarbonEvent(copyCommand(plat::kCommandKindProcess));
            return plat::OSStatus(plat::kNoErr);
        });
    // Watches the program's menu handling carry out 'CpCD'.
    plat::events().applicationTarget().install(
        {{plat::kClassCommand, plat::kCommandKindProcess}},
        [](plat::EventHandlerCall& next, plat::CarbonEvent& e) {
            plat::HICommand command;
            const bool copy = e.get<plat::HICommand>(plat::kParamDirectObject, &command) == 0 &&
                              command.commandID == kCommandCopyCD;
            const plat::OSStatus status = next.callNext(e);
            if (copy) {
                say("CpCD done");
                sayCommandState();
            }
            return status;
        });
    wkxNewTask(watchModal, nullptr, 20);
    say("ready");
    return 0;
}

wkxStartupHook gHook;

} // namespace

int main(int argc, char** argv) {
    const char* bundle = std::getenv("DAUBERY_E2E_BUNDLE");
    plat::setMainBundleForTesting(bundle ? bundle : DAUBERY_BUNDLE);
    if (const char* disc = std::getenv("DAUBERY_E2E_DISC"))
        if (int error = plat::scriptMount(disc, true, true)) {
            std::fprintf(stderr, "cannot mount the disc %s: %d\n", disc, error);
            return 2;
        }
    wkxAddStartupHook(&gHook, installTestHook, 100);
    return RunDaubery(argc, argv);
}
