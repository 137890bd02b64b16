// A small framework program for the end-to-end test of windows: two
// overlapping windows with static text on the composed screen, shown in its
// SDL window. It reports key presses, which window became active, and the
// colour of one screen point, on standard output, and quits when its window
// is closed.

#include "framework/controls/wkxStaticControl.h"
#include "framework/tests/e2e/E2EApplication.h"
#include "framework/windows/wkxWindow.h"

#include <string>

namespace {

constexpr int kScreenWidth = 320, kScreenHeight = 240;
// A point where the two windows overlap; whichever is in front shows there.
constexpr int kProbeX = 150, kProbeY = 130;

bool ready = false;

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
        e2e::say("active " + name_);
        e2e::sayPixel(kProbeX, kProbeY);
    }

  private:
    std::string name_;
    wkxRGBColor background_;
};

class WindowsApplication final : public e2e::Application {
  public:
    WindowsApplication()
        : Application(
              {.title = "Daubery windows e2e", .width = kScreenWidth, .height = kScreenHeight}) {}
    int32_t preFilterEvent(plat::EventRecord& e) override {
        e2e::sayKey(e);
        return 0;
    }

  protected:
    int16_t prepare(plat::Display&) override {
        auto* back = new ColourWindow("back", {0xC8C8, 0xF0F0, 0xC8C8});
        back->open({20, 40, 200, 160}, "The back window");
        auto* front = new ColourWindow("front", {0xFFFF, 0xD8D8, 0xE0E0});
        front->open({120, 90, 300, 220}, "The front window, over the back one");
        ready = true;
        e2e::say("ready");
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<WindowsApplication>(argc, argv);
}
