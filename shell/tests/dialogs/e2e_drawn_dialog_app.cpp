// A small program for the end-to-end test of a drawn dialog and a text
// scroller: the real main window over a stage built as the application
// builds it, a drawn dialog from the test layout "dialog" (OK and cancel)
// and, beside it, a text scroller of 30 names that the dialog owns. It
// prints where the driver should point ("at NAME X Y") and what happens:
//   top N                       the scroller's first line
//   selected I J ... | selected none   GetSelectedList, 1-based
//   reply ID                    the dialog's answer, after which a new
//                               dialog opens
// and quits when its window is closed.

#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"
#include "framework/tests/e2e/E2EApplication.h"
#include "interface/buttons/RButtonScreenParts.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/modules/RScreenParts.h"
#include "interface/scrollers/RTextScroller.h"
#include "shell/dialogs/RDlgBase.h"
#include "shell/dialogs/RDlgHost.h"
#include "shell/tests/window/e2e_stage.h"
#include "shell/window/RDisplayWindow.h"
#include "vdriver/vdCore.h"

#include "platform/display/SDLCursors.h"

#include <memory>
#include <string>

namespace {

using namespace Pictorion;
using e2e::say;

constexpr int kWidth = e2e::kStageWidth, kHeight = e2e::kStageHeight;
constexpr int16_t kDialogImage = 900, kOKImage = 902;
constexpr int16_t kLayout = 800, kArrows = 802, kCellHovers = 808, kMarkers = 812;
constexpr uint32_t kReply = 4242;

std::string number(int n) {
    return std::to_string(n);
}

void sayAt(const char* name, int x, int y) {
    say(std::string("at ") + name + " " + number(x) + " " + number(y));
}

// The stage host with the dialogs' services: the application hands the
// modal brackets on to its main window.
class Host final : public e2e::StageHost, public RDlgHost, public RScreenHost {
  public:
    void SendToApplication(uint32_t id, void* data, int16_t value) override {
        if (!window || (id != RDlgBase::kMsgModalBegins && id != RDlgBase::kMsgModalEnds)) return;
        RMessage m(id, data, value);
        window->ListenToMessage(m, 0);
    }
    IEaselView* CurrentEasel() override { return nullptr; }
    dcRect GetDisplayRect() override { return e2e::kStageRect; }
    // The dialog's menus and sound.
    void SetModalMenus(bool modal) override {
        if (window) window->SetModalMenus(modal);
    }
    bool ModalMenus() override { return !window || window->ModalMenus() != 0; }
    void UpdateMenusForModule() override {
        if (window) window->UpdateMenus(window->CurrentMenuSet());
    }
    bool AudioOutputPresent() override { return false; }
    // The dialog's layout is the built test archive "dialog".
    int16_t OpenContentFile(const char* name, int16_t) override {
        if (std::string(name) != "dialog") return -43;
        fileSpec path(DAUBERY_DIALOG_ARCHIVE, fileEncodingPOSIX);
        layout = resOpenArchive(&path, true);
        return layout ? 0 : -43;
    }
    void CloseContentFile(const char*) override {
        if (layout) resCloseArchive(layout, false, true);
        layout = nullptr;
    }
    void ShowStandardAlert(int16_t) override {}

    resArchive layout = nullptr;
};

// A dialog with a list of names beside its buttons: presses go to both.
class NamesDialog final : public RDlgBase {
  public:
    explicit NamesDialog(CListener* owner)
        : RDlgBase(owner, kReply, "NamesDialog"), names_(this, 0) {}
    void Build() {
        std::vector<std::string> names;
        for (int i = 1; i <= 30; ++i)
            names.push_back("Child " + number(i));
        names_.SetupText(kLayout, kArrows, kCellHovers, kMarkers, std::move(names));
        names_.SetMultipleSelection(true);
        for (int n = 0; n < names_.CellCount(); ++n) {
            const dcRect r = names_.GetCellRect(int16_t(n));
            sayAt(("cell" + number(n)).c_str(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
        sayAt("back", 182, 52);
        sayAt("forward", 182, 142);
        for (const auto& b : Buttons()) {
            const dcRect& r = b->Rect();
            sayAt(b->GetBitmapID(0) == kOKImage ? "ok" : "cancel", (r.left + r.right) / 2,
                  (r.top + r.bottom) / 2);
        }
    }
    void ListenToMessage(RMessage& m, int value) override {
        switch (m.messageId & 0x7FFFFFFF) {
        case kDlgOK:
        case kDlgCancel:
            SetResult(int16_t(m.messageId));
            PostReply();
            return;
        case RTextScroller::kLinePressed: {
            std::string text = "selected";
            auto list = names_.GetSelectedList();
            for (int k = 0; list && list[size_t(k)]; ++k)
                text += " " + number(list[size_t(k)]);
            say(list ? text : "selected none");
            return;
        }
        default:
            RDlgBase::ListenToMessage(m, value);
        }
    }
    int16_t KeyDown(wkxKeyWord key) override {
        if (KeyWordCode(key) == kKeyReturn) PressButton(kDlgOK);
        if (KeyWordCode(key) == kKeyEscape) PressButton(kDlgCancel);
        return 1;
    }
    int16_t MouseDown(int16_t button, int32_t point, int16_t dbl, int32_t triple) override {
        names_.HotSpots()->MouseDown(button, point, dbl, triple);
        return RDlgBase::MouseDown(button, point, dbl, triple);
    }
    int16_t MouseUp(int16_t button, int32_t point) override {
        names_.HotSpots()->MouseUp(button, point);
        return RDlgBase::MouseUp(button, point);
    }
    int16_t Top() const { return names_.GetTopIndex(); }

  private:
    RTextScroller names_;
};

// Owns the dialog; a reply is printed and the dialog made again.
class Owner final : public CListener {
  public:
    void Make() {
        dialog = std::make_unique<NamesDialog>(this);
        if (dialog->Open("dialog", kDialogImage) != 0) say("no dialog");
        dialog->Build();
        vdScreenUpdate(true);
    }
    void ListenToMessage(RMessage& m, int) override {
        if (m.messageId != kReply || m.data != dialog.get()) return;
        const int16_t result = dialog->Result();
        dialog.reset();
        say("reply " + number(result));
        Make();
    }
    void Watch() {
        if (!dialog || dialog->Top() == top_) return;
        top_ = dialog->Top();
        say("top " + number(top_));
    }
    std::unique_ptr<NamesDialog> dialog;

  private:
    int16_t top_ = 0;
};

class DialogApplication final : public e2e::Application {
  public:
    DialogApplication()
        : Application({.title = "Daubery dialog e2e",
                       .width = kWidth,
                       .height = kHeight,
                       .archive = DAUBERY_APP_ARCHIVE}) {}
    wkxEventWindow* eventWindow() override { return window_; }
    wkxEventWindow* mainWindow() override { return window_; }
    void loopEnded() override {
        owner_.dialog.reset();
        if (task_) wkxDisposeTask(task_);
        SetDlgHost(nullptr);
        SetScreenHost(nullptr);
        SetHotSpotHost(nullptr);
        SetApplicationServices(nullptr);
        stage_.end();
        if (scrollers_) resCloseArchive(scrollers_, false, true);
        dcShutdownGraphics();
    }

  protected:
    int16_t prepare(plat::Display& display) override {
        if (!plat::installSDLCursors()) return 4;
        if (!e2e::Stage::startGraphics()) return 5;
        fileSpec path(DAUBERY_SCROLLERS_ARCHIVE, fileEncodingPOSIX);
        scrollers_ = resOpenArchive(&path, true);
        if (!scrollers_) return 6;
        window_ = stage_.openWindow(display, "Daubery dialog e2e", host_);
        if (!window_) return 7;
        SetApplicationServices(&host_);
        SetHotSpotHost(&host_);
        SetDlgHost(&host_);
        SetScreenHost(&host_);
        InstallScrollerShell();
        window_->showAndSelect();
        return 0;
    }

    void runOnce() override {
        if (vdAnimLoad(kLayout, 16, 0, false, -1) < 0) say("no scroller animation");
        owner_.Make();
        vdInvalidateStage();
        vdScreenUpdate(true);
        task_ = wkxNewTask(
            [](wkxTask*, void* owner) {
                wkDispatcher::DispatchPending();
                static_cast<Owner*>(owner)->Watch();
            },
            &owner_, 0);
        say("modal " + number(window_->GetModalDepth()));
        say("ready");
    }

  private:
    Host host_;
    Owner owner_;
    RDisplayWindow* window_ = nullptr; // deleted with the window list
    resArchive scrollers_ = nullptr;
    e2e::Stage stage_;
    wkxTask* task_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<DialogApplication>(argc, argv,
                                       {.afterApp = [] { plat::uninstallSDLCursors(); }});
}
