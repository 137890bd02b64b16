// A small framework program for the end-to-end test of menus, buttons and
// scroll bars: the application's menu bar and controls come from the
// bundle's resource file; a window holds a default push button, a check
// box and a scroll bar. It reports presses, notices, commands and one
// screen colour on standard output, and quits when its window is closed.
//
// Keys: Return presses the default button, space toggles the check box,
// the down and up arrows move the scroll bar.

#include "archive/resArchive.h"
#include "framework/controls/wkxButton.h"
#include "framework/controls/wkxControlFactory.h"
#include "framework/controls/wkxScrollBar.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxStartup.h"
#include "framework/events/wkxXcept.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"
#include "framework/menus/wkxMenu.h"
#include "framework/windows/wkxWindow.h"

#include "platform/display/Display.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kScreenWidth = 320, kScreenHeight = 240;
constexpr int16_t kLeft = 20, kTop = 40; // the window's content, global

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Resources of the application's resource file.
class ArchiveResources final : public plat::ResourceSource {
  public:
    explicit ArchiveResources(resArchive archive) : archive_(archive) {}
    std::optional<std::vector<uint8_t>> get(uint32_t type, int16_t id) const override {
        resObject h = resFind(type, uint16_t(id), archive_);
        if (!resIsValid(h)) return std::nullopt;
        std::vector<uint8_t> bytes(resGetSize(h));
        uint32_t count = uint32_t(bytes.size());
        if (resReadPartial(h, bytes.data(), &count, 0) != 0 || count != bytes.size())
            return std::nullopt;
        return bytes;
    }

  private:
    resArchive archive_;
};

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
        plat::WindowServer& ws = plat::windowServer();
        ws.compose();
        const dcPoint p = checkPoint();
        const plat::RGB c = ws.screen().colorOf(ws.screen().pixel(p.x, p.y));
        char line[64];
        std::snprintf(line, sizeof line, "pixel %d %d %02x%02x%02x", p.x, p.y, c.r, c.g, c.b);
        say(line);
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

class ControlsApplication final : public wkxApplication {
  public:
    ControlsApplication() : wkxApplication("Daubery controls e2e", 0) {}
    ~ControlsApplication() override {
        delete menu_;
        if (archive_) resCloseArchive(archive_, false, true);
    }
    wkxEventWindow* eventWindow() override { return nullptr; }
    wkxEventWindow* mainWindow() override { return nullptr; }
    void getFontData(std::shared_ptr<plat::Value>* out) override { out->reset(); }
    int16_t initialize(int32_t, int16_t, char**) override {
        plat::Display* screen = plat::display();
        if (!screen || screen->isHeadless() ||
            !screen->open(kScreenWidth, kScreenHeight, "Daubery controls e2e"))
            return 2;
        memInit();
        fileSpec path(DAUBERY_APP_ARCHIVE, fileEncodingPOSIX);
        archive_ = resOpenArchive(&path, true);
        if (!archive_) return 3;
        resources_ = std::make_unique<ArchiveResources>(archive_);
        plat::setResourceSource(resources_.get());
        plat::presentWindowServer(plat::windowServer(), screen, kScreenWidth, kScreenHeight);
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
    int32_t preFilterEvent(plat::EventRecord& e) override {
        if (e.what == plat::kKeyDown)
            say("key " + std::to_string((e.message >> 8) & 0xFF) + " " +
                std::to_string(e.message & 0xFF));
        return 0;
    }
    int16_t quitApplication(const plat::AppleEvent& e, plat::AppleEvent* r, long ref) override {
        say("quit");
        return wkxApplication::quitApplication(e, r, ref);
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

    resArchive archive_ = nullptr;
    std::unique_ptr<ArchiveResources> resources_;
    wkxMenuLoopServices loop_;
    wkxMenu* menu_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    plat::installDisplay(plat::makeSDLDisplay());
    int status;
    {
        ControlsApplication app;
        status = wkxMain(argc, argv);
    }
    plat::setResourceSource(nullptr);
    plat::presentWindowServer(plat::windowServer(), nullptr, kScreenWidth, kScreenHeight);
    plat::installDisplay(nullptr);
    return status;
}
