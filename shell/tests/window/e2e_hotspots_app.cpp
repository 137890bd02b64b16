// A small program for the end-to-end test of hot spots, buttons and
// popups: the real main window over a stage built as the application
// builds it, with one screen of the test archive's button resource 602 (a
// push button, a toggle, a one-shot button, two radio buttons, the button
// of a popup, a button shaped by a region, two bare hot spots) on its
// backdrop. It prints where the driver should point ("at NAME X Y") and
// what happens:
//   hover IMAGE playing | hover IMAGE shown | hover none
//   click MESSAGE VALUE after IMAGE...   (the push button's looks since
//                                         its press)
//   toggle STATE | radios STATE STATE | once STATE | click MESSAGE VALUE
//   popup open | popup chosen ROW | popup chose ITEM |
//   popup closed without a choice
// and quits when its window is closed.

#include "framework/cursors/dcCursor.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"
#include "framework/graphics/dcStartup.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "framework/tests/e2e/E2EApplication.h"
#include "framework/windows/wkxPacked.h"
#include "interface/buttons/RButton.h"
#include "interface/buttons/RButtonScreenParts.h"
#include "interface/hotspots/HotSpotServices.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/modules/RModule.h"
#include "interface/popups/RTextPopup.h"
#include "shell/window/RDisplayWindow.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

#include "framework/global/globals.h"
#include "platform/display/SDLCursors.h"
#include "platform/display/StageRenderer.h"
#include "platform/toolbox/EventManager.h"

#include <memory>
#include <string>

namespace {

using namespace Pictorion;
using e2e::say;

constexpr int kWidth = 640, kHeight = 480;
constexpr dcRect kScreen{0, 0, kWidth, kHeight};
constexpr int16_t kButtons = 602, kBackdrop = 599, kAnimation = 600;
// The buttons of resource 602, in record order (bare hot spots left out).
enum { kPush, kToggle, kOnce, kRadioA, kRadioB, kOpener, kCorner };

std::string number(int n) {
    return std::to_string(n);
}

void sayAt(const char* name, int x, int y) {
    say(std::string("at ") + name + " " + number(x) + " " + number(y));
}

int32_t mouse() {
    const plat::Point p = plat::events().mouseLocation();
    return int32_t(wkxPackPoint({p.h, p.v}));
}

// Screen, stage and canvas are one; no screen is current for the window.
class Host final : public RDisplayWindowHost, public RApplicationServices, public RHotSpotHost {
  public:
    dcPoint ScreenToCanvas(dcPoint p) override { return p; }
    dcPoint CanvasToScreen(dcPoint p) override { return p; }
    dcRect ScreenToCanvasRect(const dcRect& r) override { return r; }
    dcRect GetDisplayRect() override { return kScreen; }
    dcRect GetWindowRect() override { return kScreen; }
    dcRect GetCanvasRect() override { return {}; }
    int32_t GetMouseInCanvas() override { return mouse(); }
    RFloatRect CanvasToScreenRect(const RFloatRect& r) override { return r; }
    RFloatRect ScreenToCanvasRect(const RFloatRect& r) override { return r; }
    RModule* CurrentModule() override { return nullptr; }
    RModuleKind CurrentModuleKind() override { return RModuleKind::None; }
    IEaselView* CurrentEasel() override { return nullptr; }
    bool HasModeRecord() override { return false; }
    bool MenuBarHiding() override { return false; }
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
    CListener* MainWindow() override { return window; }
    bool IsMouseButtonDown() override { return plat::events().isButtonDown(); }
    IEaselView* CurrentPaintScreen() override { return nullptr; }
    RHotSpotList* PaintScreenHotSpots(IEaselView*) override { return nullptr; }
    RHotSpotItem* CanvasHotSpotItem(IEaselView*) override { return nullptr; }
    bool IsTextPanel(CListener*) override { return false; }
    void NotifyApplication(uint32_t) override {}
    RDisplayWindow* window = nullptr;
};

// The popup tells what it follows and how it closes.
class ColourPopup final : public RTextPopup {
  public:
    using RTextPopup::RTextPopup;
    void SetChosenItem(int16_t index) override {
        const bool changed = index != ChosenItem();
        RTextPopup::SetChosenItem(index);
        if (changed && IsOpen() && index >= 0) say("popup chosen " + number(index));
    }
    void Close() override {
        if (IsOpen() && ChosenItem() < 0) say("popup closed without a choice");
        RTextPopup::Close();
    }
};

class FixtureScreen final : public RModule {
  public:
    FixtureScreen() : RModule("Hotspots"), popup_(this) {}
    ~FixtureScreen() override = default;

    void Build() {
        Open();
        LoadButtons(kButtons, 1);
        static const char* colours[] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple"};
        std::vector<tString> items;
        for (const char* c : colours)
            items.emplace_back(c, 0);
        popup_.Init(0, items);
        popup_.SetChoiceMessage(kChose);
        popup_.SetBounds(Button(kOpener)->Rect());
        sayButton("push", kPush);
        sayButton("toggle", kToggle);
        sayButton("once", kOnce);
        sayButton("radioA", kRadioA);
        sayButton("radioB", kRadioB);
        sayButton("opener", kOpener);
        sayAt("corner", 60, 320);
        sayAt("spot1", 492, 72);
        sayAt("spot2", 572, 72);
        sayAt("away", 600, 420);
        sayAt("outside", 600, 300);
    }

    void ListenToMessage(RMessage& m, int) override {
        switch (m.messageId) {
        case RHotSpotList::kLookStarted:
            if (!watching_) looks_.clear();
            watching_ = true;
            return;
        case 1001:
            say("click 1001 " + number(m.value) + " after" + looks_);
            looks_.clear();
            watching_ = false;
            return;
        case 1002:
            say("toggle " + number(Button(kToggle)->State()));
            return;
        case 1003:
            say("once " + number(Button(kOnce)->State()));
            return;
        case 1010:
            say("radios " + number(Button(kRadioA)->State()) + " " +
                number(Button(kRadioB)->State()));
            return;
        case 1020:
            popup_.Open();
            say("popup open");
            for (int16_t row = 0; row < popup_.ItemCount(); ++row) {
                const dcRect& l = popup_.ListRect();
                const std::string name = "row" + number(row);
                sayAt(name.c_str(), (l.left + l.right) / 2,
                      l.top + row * popup_.ItemHeight() + popup_.ItemHeight() / 2);
            }
            return;
        case kChose:
            say("popup chose " + number(m.value));
            return;
        case 1005:
        case 1006:
        case 1030:
            say("click " + number(int(m.messageId)) + " " + number(m.value));
            return;
        default:
            return;
        }
    }

    // Every pass: the push button's looks while a press is watched, and the
    // hover item's animation.
    void Watch() {
        if (vObject* push = Button(kPush)->Sprite()) {
            if (watching_ && push->imageId != lastLook_) looks_ += " " + number(push->imageId);
            lastLook_ = push->imageId;
        }
        std::string hover = "hover none";
        if (RHotSpotItem* item = GetHotSpotList()->HoverItem())
            if (vObject* sprite = LiveSprite(item->HoverSpriteId()))
                hover = "hover " + number(sprite->imageId) + (sprite->animating ? " playing" : " shown");
        if (hover != hover_) say(hover);
        hover_ = hover;
    }

  private:
    static constexpr uint32_t kChose = 333;
    void sayButton(const char* name, int index) {
        const dcRect& r = Button(int16_t(index))->Rect();
        sayAt(name, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    ColourPopup popup_;
    bool watching_ = false;
    std::string looks_;
    int16_t lastLook_ = 0;
    std::string hover_ = "hover none";
};

class HotSpotsApplication final : public e2e::Application {
  public:
    HotSpotsApplication()
        : Application({.title = "Daubery hot spots e2e",
                       .width = kWidth,
                       .height = kHeight,
                       .archive = DAUBERY_APP_ARCHIVE}) {}
    wkxEventWindow* eventWindow() override { return window_; }
    wkxEventWindow* mainWindow() override { return window_; }
    void loopEnded() override {
        screen_.reset();
        if (task_) wkxDisposeTask(task_);
        SetHotSpotHost(nullptr);
        SetScreenParts(nullptr);
        SetApplicationServices(nullptr);
        if (stage_) {
            vdShutdown(stage_.get());
            vdSetState(nullptr);
        }
        vdSetStageRenderer(nullptr);
        renderer_.reset();
        if (fixture_) resCloseArchive(fixture_, false, true);
        dcShutdownGraphics();
    }

  protected:
    int16_t prepare(plat::Display& display) override {
        if (!plat::installSDLCursors()) return 4;
        dcDisplayMode request;
        request.width = kWidth;
        request.height = kHeight;
        request.depth = 32;
        if (dcInitGraphics(&request, 0)) return 5;
        fileSpec path(DAUBERY_HOTSPOTS_ARCHIVE, fileEncodingPOSIX);
        fixture_ = resOpenArchive(&path, true);
        if (!fixture_) return 6;
        layout_ = {kScreen, kScreen, kScreen, kScreen, kScreen, kScreen};
        SetDriverLayout(&layout_);
        window_ = new RDisplayWindow("Daubery hot spots e2e", kScreen, &host_);
        host_.window = window_;
        wkxSetMainWindowRef(window_->windowRef());
        if (!makeStage(display)) return 7;
        SetApplicationServices(&host_);
        SetHotSpotHost(&host_);
        SetScreenParts(&ButtonScreenParts());
        window_->showAndSelect();
        return 0;
    }

    void runOnce() override {
        vdDrawBackdrop(kBackdrop, 0);
        if (vdAnimLoad(kAnimation, 64, 0, false, -1) != 0) say("no animation");
        screen_ = std::make_unique<FixtureScreen>();
        screen_->Build();
        vdInvalidateStage();
        vdScreenUpdate(true);
        // Every pass: the queued messages, and what the screen watches.
        task_ = wkxNewTask(
            [](wkxTask*, void* screen) {
                wkDispatcher::DispatchPending();
                static_cast<FixtureScreen*>(screen)->Watch();
            },
            screen_.get(), 0);
        say("ready");
    }

  private:
    // The stage as the application makes it: a window port over the main
    // window, an off-screen picture, the display's stage renderer.
    bool makeStage(plat::Display& display) {
        windowPort_ = dcNewWindowPort(kScreen, window_->port());
        if (!windowPort_) return false;
        dcLockPort(windowPort_);
        pixels_ = memAllocHandle(uint32_t(kHeight) * kWidth * 4);
        offscreen_ = NewOffscreenPortForRect(kScreen, 32, pixels_, kWidth * 4);
        if (!offscreen_) return false;
        dcSetPort(offscreen_);
        dcFillRect(kScreen, dcColorFromRGB(0xBF, 0xE6, 0xFF), 0);
        renderer_ = display.makeStageRenderer(kWidth, kHeight);
        vdSetStageRenderer(renderer_.get());
        stage_ = std::make_unique<vdState>();
        vdSetState(stage_.get());
        return vdStartup(stage_.get(), windowPort_, kScreen, offscreen_, kScreen, kHeight) != nullptr;
    }

    Host host_;
    RDriverLayout layout_{};
    RDisplayWindow* window_ = nullptr; // deleted with the window list
    resArchive fixture_ = nullptr;
    uint16_t windowPort_ = 0, offscreen_ = 0;
    memObject* pixels_ = nullptr;
    std::unique_ptr<plat::StageRenderer> renderer_;
    std::unique_ptr<vdState> stage_;
    std::unique_ptr<FixtureScreen> screen_;
    wkxTask* task_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<HotSpotsApplication>(argc, argv,
                                         {.afterApp = [] { plat::uninstallSDLCursors(); }});
}
