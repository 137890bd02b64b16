// A small framework program for the end-to-end test of dialogs: the "About
// you" dialog of the bundle's resource file runs modally, its list filled
// from the dialog's string list. It prints where its fields are ("at NAME X
// Y", global), the notices it sees ("notice CODE ID DATA"), and on OK the
// values it reads back ("values name=… words=… colour=…"); it quits when
// its window is closed.

#include "framework/controls/wkxControl.h"
#include "framework/controls/wkxEditor.h"
#include "framework/controls/wkxTextList.h"
#include "framework/dialogs/wkxModalDialog.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/tests/e2e/E2EApplication.h"

#include "platform/toolbox/DialogResources.h"

#include <string>

namespace {

using e2e::say;
using e2e::sayAt;

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int16_t kAboutYou = 200;
constexpr uint16_t kName = 2, kWords = 4, kColours = 6, kOK = 1000, kCancel = 1001;

std::string textOf(wkxDialog& d, uint16_t id) {
    wkxControl* c = d.findControl(id);
    return c ? c->getText().cString() : "";
}

class DialogApplication final : public e2e::Application {
  public:
    DialogApplication()
        : Application({.title = "Daubery dialog e2e",
                       .width = kScreenWidth,
                       .height = kScreenHeight,
                       .archive = DAUBERY_APP_ARCHIVE}) {}
    wkxEventWindow* eventWindow() override { return dialog_; }
    wkxEventWindow* mainWindow() override { return dialog_; }
    plat::OSStatus handleCarbonEvent(plat::CarbonEvent& event) override {
        if (auto text = e2e::typedText(event)) say("text " + *text);
        return wkxApplication::handleCarbonEvent(event);
    }
    int32_t preFilterEvent(plat::EventRecord& e) override {
        e2e::sayKey(e);
        return 0;
    }

  protected:
    // The modal loop runs once the program's loop has started.
    void runOnce() override { runDialog(); }

  private:
    void runDialog() {
        dialog_ = new wkxModalDialog(nullptr, kAboutYou);
        auto* colours = static_cast<wkxTextList*>(dialog_->findControl(kColours));
        if (auto bytes = plat::getResource(plat::kStringListResourceType, kAboutYou))
            if (auto strings = plat::parseStringListResource(*bytes))
                for (const std::string& s : *strings)
                    colours->insertRow(-1, s.c_str());
        dialog_->showAndSelect();
        const int h = colours->record().cellHeight();
        sayAt(*dialog_, "name", kName, 10);
        sayAt(*dialog_, "words", kWords, 10);
        sayAt(*dialog_, "green", kColours, 3 * h + h / 2);
        say("ready");
        wkxControlNotice n;
        for (;;) {
            if (wkxLoopState() == kwkxLoopQuitting) break;
            n.code = -1;
            if (dialog_->nextNotice(n) != 0) {
                say("cancelled");
                break;
            }
            if (n.code < 0) continue;
            say("notice " + std::to_string(n.code) + " " + std::to_string(n.id) + " " +
                std::to_string(n.data));
            if (n.code == kwkxNoticeButtonPressed && n.id == kCancel) {
                say("cancelled");
                break;
            }
            if (n.code == kwkxNoticeButtonPressed && n.id == kOK) {
                const auto* list = static_cast<wkxTextList1*>(dialog_->findControl(kColours));
                say("values name=" + textOf(*dialog_, kName) +
                    " words=" + textOf(*dialog_, kWords) +
                    " colour=" + list->getRowText(int16_t(list->getValue())).cString());
                break;
            }
        }
    }

    wkxModalDialog* dialog_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<DialogApplication>(argc, argv, {.userLocale = true});
}
