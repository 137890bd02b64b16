// A small program for the end-to-end test of the main window's input
// dispatch: the real main window over the whole screen, in menu-bar-hiding
// mode, with three logging input objects in front of each other: "front"
// hears and passes, "taker" takes presses, releases, keys and text, and
// "behind" is told that they were taken. One line a dispatched event:
//   input front/down 0 X,Y taker/down 0 X,Y behind/taken0 X,Y
// (a press's kind, point, and "double" or "triple"; text as UTF-8 with its
// character code; a key with its key code), and "menubar shown" or
// "menubar hidden" when the bar changes. It prints "at target X Y" for the
// driver and quits when its window is closed.

#include "framework/menus/wkxMenu.h"
#include "framework/tests/e2e/E2EApplication.h"
#include "framework/windows/wkxPacked.h"
#include "shell/window/RDisplayWindow.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/EventManager.h"

#include <string>

namespace {

using namespace Pictorion;
using e2e::say;

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr plat::Rect kTarget{220, 160, 420, 320};

std::string pointText(int32_t point) {
    const dcPoint p = wkxUnpackPoint(uint32_t(point));
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// Screen and canvas are one; the mode record hides the menu bar.
class Host final : public RDisplayWindowHost {
  public:
    dcPoint ScreenToCanvas(dcPoint p) override { return p; }
    dcPoint CanvasToScreen(dcPoint p) override { return p; }
    dcRect ScreenToCanvasRect(const dcRect& r) override { return r; }
    dcRect GetDisplayRect() override { return {0, 0, kScreenWidth, kScreenHeight}; }
    dcRect GetWindowRect() override { return {0, 0, kScreenWidth, kScreenHeight}; }
    dcRect GetCanvasRect() override { return {}; }
    int32_t GetMouseInCanvas() override {
        const plat::Point p = plat::events().mouseLocation();
        return int32_t(wkxPackPoint({p.h, p.v}));
    }
    RModule* CurrentModule() override { return nullptr; }
    RModuleKind CurrentModuleKind() override { return RModuleKind::None; }
    IEaselView* CurrentEasel() override { return nullptr; }
    bool HasModeRecord() override { return true; }
    bool MenuBarHiding() override { return true; }
    bool ToolSoundsOn() override { return false; }
    bool LockedInterface() override { return false; }
    void SetDockAutoHide(int16_t) override {}
    bool DebugFlag() override { return false; }
    void ToggleDebugFlag() override {}
    void SendToApplication(uint32_t, void*, int16_t) override {}
    void PlaySound(uint16_t) override {}
    void DescribeRenderer(std::string* a, std::string* b, std::string* c) override {
        *a = *b = *c = "";
    }
};

// The line of one dispatched event, printed when the object at the back
// has had its turn.
std::string line;

class Logger final : public RInputObject {
  public:
    Logger(const char* name, bool takes, bool last) : name_(name), takes_(takes), last_(last) {}
    void EventTaken(const RMessage& r) override {
        std::string what = "taken" + std::to_string(r.messageId) + " ";
        if (r.messageId == kTakenMouseDown || r.messageId == kTakenMouseUp) {
            what += pointText(int32_t(r.tag));
        } else {
            what += std::to_string(r.byte1) + " " + std::to_string(r.byte2);
        }
        note(what);
    }
    int16_t KeyDown(wkxKeyWord key) override {
        return note("key " + std::to_string(KeyWordCode(key)) + " " +
                    std::to_string(KeyWordCharacter(key)));
    }
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override {
        const plat::String s(std::u16string(reinterpret_cast<const char16_t*>(text), count));
        return note("text " + s.utf8() + " " + std::to_string(uint8_t(character)));
    }
    int16_t MouseDown(int16_t button, int32_t point, int16_t dbl, int32_t triple) override {
        return note("down " + std::to_string(button) + " " + pointText(point) +
                    (dbl ? " double" : "") + (triple ? " triple" : ""));
    }
    int16_t MouseUp(int16_t button, int32_t point) override {
        return note("up " + std::to_string(button) + " " + pointText(point));
    }

  private:
    int16_t note(const std::string& what) {
        line += (line.empty() ? "" : " ") + name_ + "/" + what;
        if (last_) {
            say("input " + line + (wkxIsMenuBarVisible() ? " bar shown" : " bar hidden"));
            line.clear();
        }
        return takes_ ? 1 : 0;
    }
    std::string name_;
    bool takes_, last_;
};

class InputWindow final : public RDisplayWindow {
  public:
    using RDisplayWindow::RDisplayWindow;
    void menuBarRevealed(bool shown) override { say(shown ? "menubar shown" : "menubar hidden"); }
    // A sky to press on, with the target the driver aims at.
    void drawContent(const dcRect&) override {
        plat::GraphicsPort* p = port();
        if (!p) return;
        p->setForeColor({0x9B, 0xD7, 0xF5});
        p->paintRect({0, 0, kScreenWidth, kScreenHeight}, plat::TransferMode::SrcCopy);
        p->setForeColor({0xFF, 0x8A, 0x65});
        p->paintRect(kTarget, plat::TransferMode::SrcCopy);
        p->setForeColor({0xFF, 0xD5, 0x4F});
        p->paintRect({kTarget.left + 60, kTarget.top + 40, kTarget.right - 60, kTarget.bottom - 40},
                     plat::TransferMode::SrcCopy);
    }
};

class InputApplication final : public e2e::Application {
  public:
    InputApplication()
        : Application({.title = "Daubery input e2e",
                       .width = kScreenWidth,
                       .height = kScreenHeight,
                       .archive = DAUBERY_APP_ARCHIVE}) {}
    wkxEventWindow* eventWindow() override { return window_; }
    wkxEventWindow* mainWindow() override { return window_; }
    void loopEnded() override {
        front_.Unregister();
        taker_.Unregister();
        behind_.Unregister();
    }

  protected:
    int16_t prepare(plat::Display&) override {
        window_ = new InputWindow("Daubery input e2e", {0, 0, kScreenWidth, kScreenHeight}, &host_);
        behind_.Register(kInputMouseButtons | kInputKeys);
        taker_.Register(kInputMouseButtons | kInputKeys);
        front_.Register(kInputMouseButtons | kInputKeys);
        window_->showAndSelect();
        return 0;
    }
    void runOnce() override {
        const int x = (kTarget.left + kTarget.right) / 2, y = (kTarget.top + kTarget.bottom) / 2;
        say("at target " + std::to_string(x) + " " + std::to_string(y));
        say("ready");
    }

  private:
    Host host_;
    InputWindow* window_ = nullptr; // deleted with the window list
    Logger behind_{"behind", false, true};
    Logger taker_{"taker", true, false};
    Logger front_{"front", false, false};
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<InputApplication>(argc, argv, {.userLocale = true});
}
