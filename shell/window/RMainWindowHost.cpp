#include "shell/window/RMainWindowHost.h"

#include "shell/RApplication.h"
#include "shell/RStartupSeams.h"

#include "vdriver/sound/vdSound.h"

#include "platform/display/Display.h"

#include <cmath>

namespace Pictorion {

namespace {

class ApplicationHost final : public RDisplayWindowHost {
  public:
    dcPoint ScreenToCanvas(dcPoint p) override {
        RApplication* app = GetApplication();
        if (!app) return p;
        const RFloatRect r = app->ScreenToCanvasRect({float(p.x), float(p.y), 0, 0});
        return {int16_t(std::lround(r.x)), int16_t(std::lround(r.y))};
    }
    dcPoint CanvasToScreen(dcPoint p) override {
        RApplication* app = GetApplication();
        if (!app) return p;
        const RFloatRect r = app->CanvasToScreenRect({float(p.x), float(p.y), 0, 0});
        return {int16_t(std::lround(r.x)), int16_t(std::lround(r.y))};
    }
    dcRect ScreenToCanvasRect(const dcRect& s) override {
        const dcPoint a = ScreenToCanvas({s.left, s.top}), b = ScreenToCanvas({s.right, s.bottom});
        return {a.x, a.y, b.x, b.y};
    }
    dcRect GetDisplayRect() override {
        RApplication* app = GetApplication();
        return app ? app->Layout().GetLargestRect() : dcRect{};
    }
    dcRect GetWindowRect() override {
        RApplication* app = GetApplication();
        return app ? app->Layout().GetDriverView().windowRect : dcRect{};
    }
    dcRect GetCanvasRect() override {
        RApplication* app = GetApplication();
        return app ? app->GetCanvasRect() : dcRect{};
    }
    int32_t GetMouseInCanvas() override {
        RApplication* app = GetApplication();
        return app ? app->GetMouseInCanvas() : 0;
    }
    // No screen is current until the application switches between them.
    RModule* CurrentModule() override { return nullptr; }
    RModuleKind CurrentModuleKind() override { return RModuleKind::None; }
    IEaselView* CurrentEasel() override { return nullptr; }
    bool HasModeRecord() override { return state() != nullptr; }
    bool MenuBarHiding() override { return state() && state()->menuHide != 0; }
    bool ToolSoundsOn() override { return state() && state()->toolSounds != 0; }
    bool LockedInterface() override { return state() && state()->smallKidsMode != 0; }
    // The Dock is not managed on this system: the word is only kept.
    void SetDockAutoHide(int16_t on) override { dockAutoHide_ = on; }
    bool DebugFlag() override { return debug_ != 0; }
    void ToggleDebugFlag() override { debug_ = debug_ ? 0 : 1; }
    void SendToApplication(uint32_t id, void* data, int16_t value) override {
        RApplication* app = GetApplication();
        if (!app) return;
        RMessage m(id, data, value);
        app->ListenToMessage(m, 0);
    }
    void PlaySound(uint16_t id) override {
        vdSoundPlay(id, 0, false, nullptr, nullptr, 0, nullptr, 0, nullptr);
    }
    void DescribeRenderer(std::string* vendor, std::string* renderer,
                          std::string* version) override {
        plat::Display* d = plat::display();
        *vendor = "SDL";
        *renderer = !d ? "none" : d->isHeadless() ? "headless" : "2D renderer";
        *version = "2";
    }

  private:
    static const RAppState* state() {
        RApplication* app = GetApplication();
        return app ? app->AppState() : nullptr;
    }
    int16_t dockAutoHide_ = 0;
    int16_t debug_ = 0;
};

// Content files and the standard alerts through the start-up's steps.
class ScreenHost final : public RScreenHost {
  public:
    int16_t OpenContentFile(const char* name, int16_t) override {
        return StartupSeams().openContentFile(name) == 0 ? 0 : 1;
    }
    void CloseContentFile(const char* name) override { StartupSeams().closeContentFile(name); }
    void ShowStandardAlert(int16_t id) override { StartupSeams().showStandardAlert(id); }
};

} // namespace

RDisplayWindowHost& ApplicationWindowHost() {
    static ApplicationHost host;
    return host;
}

RScreenHost& ApplicationScreenHost() {
    static ScreenHost host;
    return host;
}

} // namespace Pictorion
