// A small framework program for the end-to-end test of windows: two
// overlapping windows with static text on the composed screen, shown in its
// SDL window. It reports key presses, which window became active, and the
// colour of one screen point, on standard output, and quits when its window
// is closed.

#include "framework/controls/wkxStaticControl.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxStartup.h"
#include "framework/windows/wkxWindow.h"

#include "platform/display/Display.h"
#include "platform/toolbox/WindowServer.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kScreenWidth = 320, kScreenHeight = 240;
// A point where the two windows overlap; whichever is in front shows there.
constexpr int kProbeX = 150, kProbeY = 130;

bool ready = false;

void reportProbe() {
    plat::WindowServer& ws = plat::windowServer();
    ws.compose();
    const plat::RGB c = ws.screen().colorOf(ws.screen().pixel(kProbeX, kProbeY));
    std::printf("pixel %d %d %02x%02x%02x\n", kProbeX, kProbeY, c.r, c.g, c.b);
    std::fflush(stdout);
}

class ColourWindow final : public wkxWindow {
  public:
    ColourWindow(const char* name, wkxRGBColor background) : wkxWindow(nullptr), name_(name) {
        background_ = background;
    }
    void open(const dcRect& bounds, const char* text) {
        createWindow(bounds, nullptr, kwkxInFront);
        setColours(nullptr, &background_);
        new wkxStaticText(this, 1, {10, 10, 170, 60}, text);
        show();
    }
    void drawContent(const dcRect& area) override {
        setColours(nullptr, &background_);
        eraseRect(area);
    }
    void activeChanged(bool active) override {
        if (!active || !ready) return;
        std::printf("active %s\n", name_.c_str());
        std::fflush(stdout);
        reportProbe();
    }

  private:
    std::string name_;
    wkxRGBColor background_;
};

class WindowsApplication final : public wkxApplication {
  public:
    WindowsApplication() : wkxApplication("Daubery windows e2e", 0) {}
    wkxEventWindow* eventWindow() override { return nullptr; }
    wkxEventWindow* mainWindow() override { return nullptr; }
    void getFontData(std::shared_ptr<plat::Value>* out) override { out->reset(); }
    int16_t initialize(int32_t, int16_t, char**) override {
        plat::Display* screen = plat::display();
        if (!screen || screen->isHeadless() ||
            !screen->open(kScreenWidth, kScreenHeight, "Daubery windows e2e"))
            return 2;
        plat::presentWindowServer(plat::windowServer(), screen, kScreenWidth, kScreenHeight);
        auto* back = new ColourWindow("back", {0xC8C8, 0xF0F0, 0xC8C8});
        back->open({20, 40, 200, 160}, "The back window");
        auto* front = new ColourWindow("front", {0xFFFF, 0xD8D8, 0xE0E0});
        front->open({120, 90, 300, 220}, "The front window, over the back one");
        ready = true;
        std::printf("ready\n");
        std::fflush(stdout);
        return 0;
    }
    int32_t preFilterEvent(plat::EventRecord& e) override {
        if (e.what == plat::kKeyDown) {
            std::printf("key %u %u\n", unsigned((e.message >> 8) & 0xFF),
                        unsigned(e.message & 0xFF));
            std::fflush(stdout);
        }
        return 0;
    }
    int16_t quitApplication(const plat::AppleEvent& e, plat::AppleEvent* r, long ref) override {
        std::printf("quit\n");
        std::fflush(stdout);
        return wkxApplication::quitApplication(e, r, ref);
    }
};

} // namespace

int main(int argc, char** argv) {
    plat::installDisplay(plat::makeSDLDisplay());
    int status;
    {
        WindowsApplication app;
        status = wkxMain(argc, argv);
    }
    plat::presentWindowServer(plat::windowServer(), nullptr, kScreenWidth, kScreenHeight);
    plat::installDisplay(nullptr);
    return status;
}
