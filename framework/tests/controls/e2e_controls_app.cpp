// A small framework program for the end-to-end test of menus, buttons and
// scroll bars: a demonstration menu bar and the bundle's controls come
// from the test's resource file; a window holds a default push button, a check
// box and a scroll bar. It reports presses, notices, commands and one
// screen colour on standard output, and quits when its window is closed.
//
// Keys: Return presses the default button, space toggles the check box,
// the down and up arrows move the scroll bar.

#include "framework/controls/wkxButton.h"
#include "framework/controls/wkxControlFactory.h"
#include "framework/controls/wkxScrollBar.h"
#include "framework/events/wkxXcept.h"
#include "framework/menus/wkxMenu.h"
#include "framework/tests/e2e/E2EApplication.h"
#include "framework/windows/wkxWindow.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"

#include <algorithm>
#include <string>

namespace {

using e2e::say;

constexpr int kScreenWidth = 320, kScreenHeight = 240;
constexpr int16_t kLeft = 20, kTop = 40; // the window's content, global

class ControlsWindow final : public wkxWindow {
  public:
    ControlsWindow() : wkxWindow(nullptr) {}
    void open() {
        createWindow({kLeft, kTop, 300, 220}, nullptr, kwkxInFront);
        ok_ = static_cast<wkxPushButton*>(make("wkxDefaultButton", 1, 128));
        make("wkxPushButton", 2, 129);
        check_ = static_cast<wkxCheckButton*>(make("wkxCheckButton", 3, 130));
        bar_ = static_cast<wkxScrollBar*>(make("wkxScrollBar", 4, 132));
        bar_->setMaximum(10);
        show();
    }
    void drawContent(const dcRect& area) override {
        eraseRect(area);
        drawControls(wkxToQD(area));
    }
    int16_t handleControlNotice(wkxControlNotice& n) override {
        switch (n.code) {
        case kwkxNoticeButtonPressed:
            say("pressed " + std::to_string(n.id));
            if (n.id == 3) toggle();
            break;
        case kwkxNoticeMouseUp:
            say("up " + std::to_string(n.id));
            break;
        case kwkxNoticeLineDown:
        case kwkxNoticeLineUp:
            scroll(n.code == kwkxNoticeLineDown ? 1 : -1);
            break;
        case kwkxNoticeThumbMoved:
            say("thumb " + std::to_string(n.data));
            break;
        case kwkxNoticeThumbReleased:
            say("thumb released " + std::to_string(n.data));
            break;
        default:
            break;
        }
        return 0;
    }
    int16_t keyDown(const wkxKeyInfo& key) override {
        switch (key.keyCode) {
        case kwkxKeyReturn:
            ok_->press();
            return 1;
        case kwkxKeySpace:
            check_->press();
            return 1;
        case kwkxKeyDown:
        case kwkxKeyUp:
            scroll(key.keyCode == kwkxKeyDown ? 1 : -1);
            return 1;
        default:
            return 0;
        }
    }
    void doCommand(uint16_t command) override { say("command " + std::to_string(command)); }

    // Where the check box's box shows, global.
    dcPoint checkPoint() const { return {int16_t(kLeft + 26), int16_t(kTop + 30)}; }

  private:
    wkxControl* make(const char* kind, uint16_t id, int16_t resource) {
        std::optional<std::vector<uint8_t>> data =
            plat::getResource(plat::kControlResourceType, resource);
        std::optional<plat::ControlTemplate> t =
            data ? plat::parseControlResource(*data) : std::nullopt;
        if (!t) throw wkxXcept(2);
        const dcRect r{int16_t(t->bounds.left), int16_t(t->bounds.top), int16_t(t->bounds.right),
                       int16_t(t->bounds.bottom)};
        return wkxFindControlFactory(kind)(this, id, r, t->title.c_str());
    }
    void toggle() {
        check_->setValue(check_->getValue() ? 0 : 1);
        say("check " + std::to_string(check_->getValue()));
        const dcPoint p = checkPoint();
        e2e::sayPixel(p.x, p.y);
    }
    void scroll(int by) {
        const int v = std::clamp(int(bar_->getValue()) + by, 0, int(bar_->getMaximum()));
        bar_->setValue(uint16_t(v));
        say("scroll " + std::to_string(v));
    }

    wkxPushButton* ok_ = nullptr;
    wkxCheckButton* check_ = nullptr;
    wkxScrollBar* bar_ = nullptr;
};

class ControlsApplication final : public e2e::Application {
  public:
    ControlsApplication()
        : Application({.title = "Daubery controls e2e",
                       .width = kScreenWidth,
                       .height = kScreenHeight,
                       .archive = DAUBERY_CONTROLS_E2E_ARCHIVE}) {}
    ~ControlsApplication() override { delete menu_; }
    int32_t preFilterEvent(plat::EventRecord& e) override {
        e2e::sayKey(e);
        return 0;
    }

  protected:
    int16_t prepare(plat::Display&) override {
        wkxInstallMenuServices();
        wkxSetLoopServices(&loop_);
        menu_ = new wkxMenu(uint16_t(128));
        auto* window = new ControlsWindow;
        window->open();
        window->setMenuBar(menu_);
        reportMenus();
        say("ready");
        return 0;
    }

  private:
    // Where each title of the bar and the second item of its menu lie:
    // "menu TITLE titleX titleY itemX itemY".
    static void reportMenus() {
        for (const plat::MenuBar::Title& t : plat::menuBar().titles()) {
            const plat::MenuLayout layout = plat::layoutMenu(*t.menu, t.left, 20);
            if (layout.items.size() < 2) continue;
            const plat::Rect item = layout.items[1];
            say("menu " + t.menu->title() + " " + std::to_string((t.left + t.right) / 2) + " 10 " +
                std::to_string(item.left + 10) + " " +
                std::to_string((item.top + item.bottom) / 2));
        }
    }

    wkxMenuLoopServices loop_;
    wkxMenu* menu_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<ControlsApplication>(argc, argv);
}
