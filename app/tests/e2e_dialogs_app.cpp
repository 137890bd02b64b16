// End-to-end program of the small drawn dialogs: the program itself, with a
// test hook after start-up that, on F8, opens the dialogs one after the
// other on the program's stage, each as soon as the one before answered:
//   sound name ("Drum"), page name ("My picture") twice, the background
//   colour of a slide show whose colour is 3, flatten (for item 225) and
//   the alphabet text (empty, so the default shows).
// It prints on standard output what the driver waits for:
//   at NAME X Y        where a button ("ok", "cancel", "flatten", "all",
//                      "later", "colourN") or the field's left end ("field")
//                      stands on the screen
//   dialog NAME        a dialog opened
//   text TEXT          the field's text, whenever it changed
//   ok on | ok off     the alphabet dialog's OK turned on or off
//   colour N           the background dialog's picked colour
//   reply ID result R [name NAME | colour N | kinds K | text TEXT]
//                      the answer, as the owner reads it

#include "app/DauberyMain.h"

#include "framework/events/wkxStartup.h"
#include "framework/events/wkxTask.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "shell/RApplication.h"
#include "shell/dialogs/RABCTextDlg.h"
#include "shell/dialogs/RDlgEnterName.h"
#include "shell/dialogs/RDlgEnterSnd.h"
#include "shell/dialogs/RFlattenDlg.h"
#include "shell/dialogs/RPickBgColorDlg.h"
#include "shell/dialogs/SlideShowBackgroundColors.h"
#include "vdriver/packedPoint.h"

#include "platform/fs/BundlePaths.h"
#include "platform/toolbox/EventManager.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace Pictorion;

constexpr uint8_t kKeyF8 = 0x64;
constexpr uint32_t kSoundReply = 4401, kPageReply = 4402;
constexpr uint32_t kColourReply = 6635, kFlattenReply = 6652;
constexpr const char* kDefaultABC = "A is for apple";

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void sayAt(const std::string& name, int x, int y) {
    int32_t p = PackPoint(int16_t(x), int16_t(y));
    if (RApplication* app = GetApplication()) p = app->CanvasToScreen(p);
    say("at " + name + " " + std::to_string(PackedX(p)) + " " + std::to_string(PackedY(p)));
}

// Where each button of a dialog stands, named by its message.
void sayButtons(const RDlgBase& dialog) {
    for (const auto& b : dialog.Buttons()) {
        if (!b || !b->HotSpot()) continue;
        const RHotSpotItem& item = *b->HotSpot();
        std::string name;
        switch (item.Message()) {
        case kDlgOK:
            name = "ok";
            break;
        case kDlgCancel:
            name = "cancel";
            break;
        case RFlattenDlg::kFlattenFirst:
            name = "flatten";
            break;
        case RFlattenDlg::kFlattenSecond:
            name = "all";
            break;
        case RABCTextDlg::kThirdAnswer:
            name = "later";
            break;
        case RPickBgColorDlg::kMsgColorPicked:
            name = "colour" + std::to_string(item.Value());
            break;
        default:
            continue;
        }
        const dcRect& r = item.Rect();
        sayAt(name, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
}

class Show final : public RSlideShowDocument {
  public:
    int16_t GetBackgroundColorIndex() const override { return index; }
    void SetBackgroundColor(int16_t i) override { index = i; }
    int16_t index = 3;
};

// Opens the dialogs in turn and prints their answers.
class Owner final : public CListener {
  public:
    void Next() {
        switch (step_++) {
        case 0: {
            auto d = std::make_unique<RDlgEnterSnd>(this, kSoundReply);
            const bool shown = d->Open("Drum") == 0;
            opened("sound", shown, *d, d->Field());
            sound_ = std::move(d);
            return;
        }
        case 1:
        case 2: {
            auto d = std::make_unique<RDlgEnterName>(this, kPageReply);
            const bool shown = d->Open(RDlgNameEntry::kTextBoxImage, "My picture") == 0;
            opened("page", shown, *d, d->Field());
            page_ = std::move(d);
            return;
        }
        case 3: {
            auto d = std::make_unique<RPickBgColorDlg>(this, kColourReply);
            opened("colour", d->Open(&show_) == 0, *d, nullptr);
            colour_ = std::move(d);
            return;
        }
        case 4: {
            auto d = std::make_unique<RFlattenDlg>(this, kFlattenReply, 225);
            opened("flatten", d->Open() == 0, *d, nullptr);
            flatten_ = std::move(d);
            return;
        }
        case 5: {
            auto d = std::make_unique<RABCTextDlg>(this, 0);
            const bool shown = d->Open("", kDefaultABC) == 0;
            opened("alphabet", shown, *d, d->Field());
            abc_ = std::move(d);
            return;
        }
        default:
            say("all dialogs answered");
        }
    }

    void ListenToMessage(RMessage& m, int) override {
        const uint32_t id = m.messageId;
        std::string line = "reply " + std::to_string(id) + " result ";
        if (sound_ && m.data == sound_.get()) {
            say(line + std::to_string(sound_->Result()) + " name " + sound_->Name());
            sound_.reset();
        } else if (page_ && m.data == page_.get()) {
            say(line + std::to_string(page_->Result()) + " name " + page_->Name());
            page_.reset();
        } else if (colour_ && m.data == colour_.get()) {
            say(line + std::to_string(colour_->Result()) + " colour " +
                std::to_string(colour_->ColorIndex()));
            colour_.reset();
        } else if (flatten_ && m.data == flatten_.get()) {
            say(line + std::to_string(flatten_->Answer()) + " kinds " +
                std::to_string(flatten_->ObjectKinds().size()));
            flatten_.reset();
        } else if (abc_ && m.data == abc_.get()) {
            say(line + std::to_string(abc_->Result()) + " text " +
                AlphabetTextAfter(*abc_, "", kDefaultABC));
            abc_.reset();
        } else {
            return;
        }
        field_ = nullptr;
        Next();
    }

    // What changed since the last look.
    void Watch() {
        if (field_ && field_->TextUTF8() != text_) {
            text_ = field_->TextUTF8();
            say("text " + text_);
        }
        if (abc_ && abc_->IsOKActive() != okOn_) {
            okOn_ = abc_->IsOKActive();
            say(okOn_ ? "ok on" : "ok off");
        }
        if (colour_ && colour_->ColorIndex() != picked_) {
            picked_ = colour_->ColorIndex();
            say("colour " + std::to_string(picked_));
        }
    }

    Show show_;

  private:
    void opened(const char* name, bool shown, const RDlgBase& dialog, voTextEdit* field) {
        if (!shown) return say(std::string("no dialog ") + name);
        sayButtons(dialog);
        field_ = field;
        text_.clear();
        okOn_ = false;
        picked_ = -1;
        if (field) {
            const dcRect& r = field->TextRect();
            sayAt("field", r.left + 2, (r.top + r.bottom) / 2);
            sayAt("fieldend", r.right - 4, (r.top + r.bottom) / 2);
        }
        Watch();
        say(std::string("dialog ") + name);
    }

    int step_ = 0;
    std::unique_ptr<RDlgEnterSnd> sound_;
    std::unique_ptr<RDlgEnterName> page_;
    std::unique_ptr<RPickBgColorDlg> colour_;
    std::unique_ptr<RFlattenDlg> flatten_;
    std::unique_ptr<RABCTextDlg> abc_;
    voTextEdit* field_ = nullptr;
    std::string text_;
    bool okOn_ = false;
    int16_t picked_ = -1;
};

Owner* gOwner = nullptr;

int32_t installTestHook() {
    // Never deleted: the program's own shutdown outlives it.
    gOwner = new Owner;
    plat::events().applicationTarget().install(
        {{plat::kClassKeyboard, plat::kKeyKindRawDown}},
        [](plat::EventHandlerCall& next, plat::CarbonEvent& e) {
            uint32_t code = 0;
            e.get<uint32_t>(plat::kParamKeyCode, &code);
            if (code != kKeyF8) return next.callNext(e);
            gOwner->Next();
            return plat::OSStatus(plat::kNoErr);
        });
    wkxNewTask([](wkxTask*, void*) { gOwner->Watch(); }, nullptr, 20);
    say("ready");
    return 0;
}

wkxStartupHook gHook;

} // namespace

int main(int argc, char** argv) {
    plat::setMainBundleForTesting(DAUBERY_BUNDLE);
    wkxAddStartupHook(&gHook, installTestHook, 100);
    return RunDaubery(argc, argv);
}
