/*
 * Stands in for the application around the display window, so a test can decide each answer
 * beforehand and read afterwards what the window asked for. Answers come from public fields, and a
 * change to one shows at the window's next question. Traffic the other way is recorded: message
 * ids and sound ids are appended in call order, while the dock and debug settings overwrite their
 * fields. The logging screen owns no log and writes to a vector handed in by the test.
 */
#pragma once
// The application as the main window sees it, every answer a field, and a
// screen that logs the messages and events the window hands it.

#include "interface/modules/RModule.h"
#include "shell/window/RDisplayWindowHost.h"

#include <string>
#include <vector>

namespace Pictorion::test {

class LoggingModule : public RModule {
  public:
    explicit LoggingModule(std::vector<uint32_t>& heard) : RModule("Screen"), heard_(heard) {}
    void ListenToMessage(RMessage& m, int) override { heard_.push_back(m.messageId); }
    // Logs the event's class and not its kind, so two command events of different kinds leave the
    // same entry.
    plat::OSStatus HandleCarbonEvent(plat::CarbonEvent& e) override {
        heard_.push_back(e.eventClass());
        return 0;
    }

  private:
    // A reference, so the vector must outlive the module.
    std::vector<uint32_t>& heard_;
};

class FakeDisplayHost : public RDisplayWindowHost {
  public:
    // The canvas sits 10 to the right of and 20 below the screen's corner.
    dcPoint ScreenToCanvas(dcPoint p) override { return {int16_t(p.x - 10), int16_t(p.y - 20)}; }
    // Undoes ScreenToCanvas exactly: canvas (100, 50) is screen (110, 70). The casts are needed
    // because the sums are int, which braces refuse to narrow.
    dcPoint CanvasToScreen(dcPoint p) override { return {int16_t(p.x + 10), int16_t(p.y + 20)}; }
    dcRect ScreenToCanvasRect(const dcRect& r) override {
        return {int16_t(r.left - 10), int16_t(r.top - 20), int16_t(r.right - 10),
                int16_t(r.bottom - 20)};
    }
    dcRect GetDisplayRect() override { return {0, 0, 320, 240}; }
    dcRect GetWindowRect() override { return windowRect; }
    dcRect GetCanvasRect() override { return canvasRect; }
    int32_t GetMouseInCanvas() override { return mouse; }
    RModule* CurrentModule() override { return module; }
    RModuleKind CurrentModuleKind() override { return kind; }
    IEaselView* CurrentEasel() override { return easel; }
    bool HasModeRecord() override { return modeRecord; }
    bool MenuBarHiding() override { return menuHiding; }
    bool ToolSoundsOn() override { return toolSounds; }
    bool LockedInterface() override { return locked; }
    void SetDockAutoHide(int16_t on) override { dockAutoHide = on; }
    bool DebugFlag() override { return debug; }
    void ToggleDebugFlag() override { debug = !debug; }
    void SendToApplication(uint32_t id, void*, int16_t) override { sent.push_back(id); }
    void PlaySound(uint16_t id) override { sounds.push_back(id); }
    void DescribeRenderer(std::string* vendor, std::string* renderer,
                          std::string* version) override {
        *vendor = "Tests";
        *renderer = "none";
        *version = "0";
    }

    dcRect windowRect{0, 0, 320, 240};
    dcRect canvasRect{50, 50, 150, 150};
    int32_t mouse = 0;
    RModule* module = nullptr;
    RModuleKind kind = RModuleKind::None;
    IEaselView* easel = nullptr;
    bool modeRecord = true, menuHiding = false, toolSounds = false, locked = false, debug = false;
    // Starts at neither 0 nor 1, so a call with either value shows.
    int16_t dockAutoHide = -1;
    std::vector<uint32_t> sent;
    std::vector<uint16_t> sounds;
};

} // namespace Pictorion::test
