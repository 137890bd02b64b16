// A small program for the end-to-end test of Widgetry: a custom window with
// a label, a progress bar, a push button and a link, all made from their
// class identifiers through the shared library, on the composed screen in
// its SDL window. A press on the button advances the bar; a press on the
// link asks the launcher to open it (a recording spawner stands in, so no
// browser starts). It reports each step and the colour of one screen point
// on standard output, and quits when its window is closed.

#include "framework/tests/e2e/E2EApplication.h"
#include "frameworks/widgetry/CustomWindow.h"
#include "frameworks/widgetry/ProgressBar.h"
#include "frameworks/widgetry/PushButton.h"
#include "frameworks/widgetry/StaticText.h"
#include "frameworks/widgetry/tests/SolidButton.h"

#include "platform/launch/Launcher.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace plat;
using namespace Widgetry;

constexpr int kScreenWidth = 320, kScreenHeight = 240;
constexpr Rect kWindowRect{20, 30, 300, 220};
constexpr Rect kBarBounds{20, 60, 260, 80}; // local to the window
constexpr Rect kButtonBounds{100, 100, 160, 160};
constexpr Rect kLinkBounds{40, 165, 220, 185};
// A point of the bar's left half, in screen coordinates.
constexpr int kProbeX = kWindowRect.left + kBarBounds.left + 30;
constexpr int kProbeY = kWindowRect.top + kBarBounds.top + 10;

using e2e::say;
using testing::solidImage;

class AppButton : public testing::SolidButton<AppButton> {
  public:
    using SolidButton::SolidButton;
    static const char* GetClassID() { return "com.tessaly.daubery.e2e.PushButton"; }
};

class WidgetryWindow final : public CustomWindow {
  public:
    OSStatus onPaint() override { return 0; }
};

class WidgetryApplication final : public e2e::Application {
  public:
    WidgetryApplication()
        : Application(
              {.title = "Daubery widgetry e2e", .width = kScreenWidth, .height = kScreenHeight}) {}

    int32_t preFilterEvent(EventRecord& e) override {
        if (e.what == kKeyDown) {
            e2e::sayKey(e);
            return 0;
        }
        if (e.what != kMouseDown) return 0;
        WindowRef w = window_.GetWindowRef();
        WindowRef hit = nullptr;
        if (windowServer().findWindow(e.where, &hit) != kInContent || hit != w) return 0;
        const Rect& content = w->contentBounds();
        Point local{int16_t(e.where.v - content.top), int16_t(e.where.h - content.left)};
        int16_t part = 0;
        if (HIControlRef c = findControlUnderMouse(w, local, &part)) {
            part = handleCustomControlClick(c, local, e.modifiers);
            say("clicked part " + std::to_string(part));
            redraw();
        }
        return 1;
    }

  protected:
    int16_t prepare(Display&) override {
        setSpawner([](const std::vector<std::string>& argv) {
            say("open " + argv.at(1));
            say("link opened");
            return kStatusOK;
        });
        if (RegisterToolboxObject<CustomWindow>(registrators_[0]) ||
            RegisterToolboxObject<CustomControl>(registrators_[1]) ||
            RegisterToolboxObject<StaticText>(registrators_[2]) ||
            RegisterToolboxObject<HiperLink>(registrators_[3]) ||
            RegisterToolboxObject<ProgressBar>(registrators_[4]) ||
            RegisterToolboxObject<AppButton>(registrators_[5]))
            return 3;
        if (window_.CreateWindow(WindowClass::Plain, 0, &kWindowRect) != 0) return 4;
        WindowRef w = window_.GetWindowRef();
        w->port().setBackColor({236, 240, 250});
        w->port().eraseRect({0, 0, kWindowRect.width(), kWindowRect.height()});

        label_ = make("com.TSY.Pictorion.StaticText", {10, 10, 270, 50});
        std::string text = "Widgetry";
        setCustomControlData(label_, 0, kStaticTextDataTag, &text, sizeof text);
        bar_ = make("com.TSY.Pictorion.ProgressBar", kBarBounds);
        button_ = make("com.tessaly.daubery.e2e.PushButton", kButtonBounds);
        link_ = make("com.TSY.Pictorion.HiperLink", kLinkBounds);
        if (!label_ || !bar_ || !button_ || !link_) return 5;
        objectOf<ProgressBar>(bar_)->SetImages(solidImage(244, 246, 250),
                                               solidImage(102, 196, 112));
        button_->setCommandID(osType("step"));
        auto* link = objectOf<HiperLink>(link_);
        link->SetText("example.org");
        link->SetLinkURL("https://example.org/");
        w->target().install({{kClassCommand, kCommandKindProcess}},
                            [this](EventHandlerCall&, CarbonEvent&) {
                                setCustomControlValue(bar_, bar_->value() + 50);
                                redraw();
                                say("progress " + std::to_string(bar_->value()));
                                e2e::sayPixel(kProbeX, kProbeY);
                                return kNoErr;
                            });
        windowServer().show(w);
        redraw();
        say("ready");
        return 0;
    }

  private:
    HIControlRef make(const char* id, const Rect& bounds) {
        return createCustomControl(window_.GetWindowRef(), bounds, findToolboxObjectClass(id));
    }
    template <class T> T* objectOf(HIControlRef c) {
        CustomControl* o = nullptr;
        GetObjectLink(*c, &o);
        return dynamic_cast<T*>(o);
    }
    void redraw() {
        WindowRef w = window_.GetWindowRef();
        drawCustomControls(w);
        windowServer().flushPort(w);
        windowServer().compose();
    }

    ToolboxObjectRegistrator registrators_[6];
    WidgetryWindow window_;
    HIControlRef label_ = nullptr, bar_ = nullptr, button_ = nullptr, link_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<WidgetryApplication>(argc, argv);
}
