#pragma once
// What the small framework programs of the end-to-end tests share: the line
// printer their drivers read, an application that opens its SDL window (and
// optionally the bundle's resource file and the composed screen) before its
// own set-up, and the main() that runs it.
//
// A program derives from e2e::Application, gives its Setup, and overrides
// prepare() for what it builds at start-up, runOnce() for what runs once the
// program's loop has started, and loopEnded() for what must stop before the
// application goes. Its main() is `return e2e::run<App>(argc, argv);`.

#include "archive/resArchive.h"
#include "framework/controls/wkxControl.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxStartup.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"
#include "archive/objects/ArchiveResources.h"
#include "framework/windows/wkxWindow.h"

#include "platform/display/Display.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/WindowServer.h"

#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace e2e {

// One line of the program's report, flushed at once: the driver waits on it.
inline void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// "key CODE CHAR" for a key press.
inline void sayKey(const plat::EventRecord& e) {
    if (e.what != plat::kKeyDown) return;
    say("key " + std::to_string((e.message >> 8) & 0xFF) + " " + std::to_string(e.message & 0xFF));
}

// The text a text-input event carries; nothing for other events.
inline std::optional<std::string> typedText(const plat::CarbonEvent& event) {
    std::string text;
    if (event.eventClass() != plat::kClassTextInput || event.get(plat::kParamText, &text) != 0)
        return std::nullopt;
    return text;
}

// "pixel X Y RRGGBB": the colour of the composed screen at a point.
inline void sayPixel(int x, int y) {
    plat::WindowServer& ws = plat::windowServer();
    ws.compose();
    const plat::RGB c = ws.screen().colorOf(ws.screen().pixel(x, y));
    char line[64];
    std::snprintf(line, sizeof line, "pixel %d %d %02x%02x%02x", x, y, c.r, c.g, c.b);
    say(line);
}

// "at NAME X Y": a global point inside a control of a window, `dy` below
// its top.
inline void sayAt(wkxWindow& w, const char* name, uint16_t id, int dy) {
    const dcRect b = w.findControl(id)->getBounds();
    const dcPoint g = w.localToGlobal({int16_t(b.left + 12), int16_t(b.top + dy)});
    say(std::string("at ") + name + " " + std::to_string(g.x) + " " + std::to_string(g.y));
}

struct Setup {
    const char* title = ""; // the application's and the window's
    int width = 320;        // the screen's size
    int height = 240;
    const char* archive = nullptr; // a resource file installed as the toolbox's resources
    bool windowServer = true;      // whether the composed screen is shown in the window
};

class Application : public wkxApplication {
  public:
    explicit Application(const Setup& setup) : wkxApplication(setup.title, 0), setup_(setup) {}
    ~Application() override {
        if (archive_) resCloseArchive(archive_, false, true);
    }
    wkxEventWindow* eventWindow() override { return nullptr; }
    wkxEventWindow* mainWindow() override { return nullptr; }
    void getFontData(std::shared_ptr<plat::Value>* out) override { out->reset(); }

    // Status 2: no SDL window; 3: no resource file; else what prepare() says.
    int16_t initialize(int32_t, int16_t, char**) final {
        plat::Display* screen = plat::display();
        if (!screen || screen->isHeadless() ||
            !screen->open(setup_.width, setup_.height, setup_.title))
            return 2;
        if (setup_.archive) {
            memInit();
            fileSpec path(setup_.archive, fileEncodingPOSIX);
            archive_ = resOpenArchive(&path, true);
            if (!archive_) return 3;
            resources_ = std::make_unique<ArchiveResources>(archive_);
            plat::setResourceSource(resources_.get());
        }
        if (setup_.windowServer)
            plat::presentWindowServer(plat::windowServer(), screen, setup_.width, setup_.height);
        return prepare(*screen);
    }
    void idle() final {
        if (started_) return;
        started_ = true;
        runOnce();
    }
    int16_t quitApplication(const plat::AppleEvent& e, plat::AppleEvent* r, long ref) override {
        say("quit");
        return wkxApplication::quitApplication(e, r, ref);
    }

    // After the program's loop has ended, while the application still lives.
    virtual void loopEnded() {}

    const Setup& setup() const { return setup_; }

  protected:
    // The program's own start-up, once its window is open; not 0 ends it.
    virtual int16_t prepare(plat::Display&) { return 0; }
    // Runs once, from the first idle time of the program's loop.
    virtual void runOnce() {}

  private:
    Setup setup_;
    resArchive archive_ = nullptr;
    std::unique_ptr<ArchiveResources> resources_;
    bool started_ = false;
};

// How run() sets the program up around its application.
struct Run {
    // Whether it runs under the user's locale: the X input method gives
    // UTF-8 text only under a UTF-8 locale (and the X window title is then
    // UTF-8 text too, which only some drivers look for).
    bool userLocale = false;
    // What to take down once the application is gone.
    void (*afterApp)() = nullptr;
};

// The program's main(): the SDL display installed, the application run, then
// what it installed taken down.
template <class App> int run(int argc, char** argv, const Run& how = {}) {
    if (how.userLocale) std::setlocale(LC_CTYPE, "");
    plat::installDisplay(plat::makeSDLDisplay());
    Setup setup;
    int status;
    {
        App app;
        status = wkxMain(argc, argv);
        app.loopEnded();
        setup = app.setup();
    }
    if (how.afterApp) how.afterApp();
    if (setup.archive) plat::setResourceSource(nullptr);
    if (setup.windowServer)
        plat::presentWindowServer(plat::windowServer(), nullptr, setup.width, setup.height);
    plat::installDisplay(nullptr);
    return status;
}

} // namespace e2e
