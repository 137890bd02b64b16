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
#include "shell/tests/window/e2e_stage.h"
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

constexpr int kWidth = e2e::kStageWidth, kHeight = e2e::kStageHeight;
constexpr int16_t kButtons = 602, kBackdrop = 599, kAnimation = 600;
// The buttons of resource 602, in record order (bare hot spots left out).
enum { kPush, kToggle, kOnce, kRadioA, kRadioB, kOpener, kCorner };

std::string number(int n) {
    return std::to_string(n);
}

void sayAt(const char* name, int x, int y) {
    say(std::string("at ") + name + " " + number(x) + " " + number(y));
}

// Screen, stage and canvas are one; no screen is current for the window.
using Host = e2e::StageHost;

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
            // The rows' places come before "popup open", so that the driver,
            // once it has read that, never takes a row's place from an
            // earlier opening.
            popup_.Open();
            for (int16_t row = 0; row < popup_.ItemCount(); ++row) {
                const dcRect& l = popup_.ListRect();
                const std::string name = "row" + number(row);
                sayAt(name.c_str(), (l.left + l.right) / 2,
                      l.top + row * popup_.ItemHeight() + popup_.ItemHeight() / 2);
            }
            say("popup open");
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
        stage_.end();
        if (fixture_) resCloseArchive(fixture_, false, true);
        dcShutdownGraphics();
    }

  protected:
    int16_t prepare(plat::Display& display) override {
        if (!plat::installSDLCursors()) return 4;
        if (!e2e::Stage::startGraphics()) return 5;
        fileSpec path(DAUBERY_HOTSPOTS_ARCHIVE, fileEncodingPOSIX);
        fixture_ = resOpenArchive(&path, true);
        if (!fixture_) return 6;
        window_ = stage_.openWindow(display, "Daubery hot spots e2e", host_);
        if (!window_) return 7;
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
    Host host_;
    RDisplayWindow* window_ = nullptr; // deleted with the window list
    resArchive fixture_ = nullptr;
    e2e::Stage stage_;
    std::unique_ptr<FixtureScreen> screen_;
    wkxTask* task_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<HotSpotsApplication>(argc, argv,
                                         {.afterApp = [] { plat::uninstallSDLCursors(); }});
}
