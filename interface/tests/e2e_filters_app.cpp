// End-to-end program of the edit-key filters: a dialog window with two
// edit-text controls, "copies" (digits 1 to 96, two characters, as the print
// options have it) and "name" (a file name of at most 31 characters), and
// a default OK button. Tab moves between the fields, Return presses OK.
// It prints where the fields are ("at NAME X Y"), which field has the
// keyboard ("focus NAME"), every change of a field's text or selection
// ("state NAME START END TEXT"), of the clipboard ("clipboard TEXT") and of
// the number of beeps ("beeps N"), and on OK the values it reads back
// ("values copies=… name=…"); it quits when its window is closed.

#include "interface/keys/EditKeyFilters.h"

#include "framework/controls/wkxStaticControl.h"
#include "framework/tests/e2e/E2EApplication.h"
#include "framework/windows/wkxWindow.h"
#include "platform/textedit/Clipboard.h"
#include "platform/toolbox/EditTextControl.h"
#include "platform/toolbox/EventManager.h"

#include <memory>
#include <string>

namespace {

using e2e::say;

constexpr int kScreenWidth = 480, kScreenHeight = 320;

std::string stateOf(const char* name, const plat::EditTextControl& f) {
    const std::string& t = f.text();
    return std::string("state ") + name + " " + std::to_string(f.record().selectionStart()) + " " +
           std::to_string(f.record().selectionEnd()) + " " + t;
}

class FilterDialog final : public wkxWindow {
  public:
    FilterDialog() : wkxWindow(nullptr) {}
    ~FilterDialog() override {
        copies_.reset();
        name_.reset();
        plat::killControls(windowRef());
    }

    void open() {
        createWindow({60, 50, 420, 270}, nullptr, kwkxInFront);
        new wkxStaticText(this, 1, {20, 24, 140, 44}, "Copies (1-96)");
        new wkxStaticText(this, 2, {20, 74, 140, 94}, "Picture name");
        copies_ = std::make_unique<plat::EditTextControl>(windowRef(), plat::Rect{150, 22, 200, 44}, "");
        name_ = std::make_unique<plat::EditTextControl>(windowRef(), plat::Rect{150, 72, 340, 94}, "");
        Pictorion::InstallEditKeyFilter(copies_.get(), 2, Pictorion::DigitsKeyFilter, false,
                                        nullptr, nullptr, 0, false, 1, 96);
        Pictorion::InstallEditKeyFilter(name_.get(), 31, Pictorion::FileNameKeyFilter, false,
                                        nullptr, nullptr, 0, false, 0, 0);
        ok_ = plat::newControl(windowRef(), {260, 170, 340, 194}, "OK", true, 0, 0, 1,
                               plat::kPushButtonProc, 0);
        const uint8_t on = 1;
        plat::setControlData(ok_, 0, plat::kControlPushButtonDefaultTag, {&on, 1});
        show();
        focus(copies_.get());
        sayAt("copies", *copies_);
        sayAt("name", *name_);
    }

    void drawContent(const dcRect& area) override {
        eraseRect(area);
        plat::drawOneControl(ok_);
        copies_->draw();
        name_->draw();
    }

    void contentClick(bool, dcPoint local, bool doubleClick, int32_t) override {
        const plat::Point p{local.y, local.x};
        if (plat::EditTextControl* f = plat::findEditText(windowRef(), p)) {
            f->click(p, false, doubleClick);
            report();
            return;
        }
        if (plat::testControl(ok_, p) && plat::trackControl(ok_, p, nullptr)) finish();
    }

    int16_t keyDown(const wkxKeyInfo& key) override {
        // What the fields leave: Tab moves on, Return and Enter press OK.
        if (key.character == 9) {
            focus(plat::keyboardFocus(windowRef()) == copies_.get() ? name_.get() : copies_.get());
            return 1;
        }
        if (key.character == 13 || key.character == plat::kEnterCharCode) {
            finish();
            return 1;
        }
        return 0;
    }

    void idleHook() override {
        if (plat::EditTextControl* f = plat::keyboardFocus(windowRef())) f->idle();
        report();
    }

  private:
    void focus(plat::EditTextControl* f) {
        plat::setKeyboardFocus(windowRef(), f);
        f->record().setSelection(0, -1);
        f->draw();
        report();
    }
    void sayAt(const char* name, const plat::EditTextControl& f) {
        const dcPoint g = localToGlobal({int16_t(f.bounds().left + 8), int16_t(f.bounds().top + 10)});
        say(std::string("at ") + name + " " + std::to_string(g.x) + " " + std::to_string(g.y));
    }
    // Prints what changed since the last report.
    void report() {
        plat::EditTextControl* f = plat::keyboardFocus(windowRef());
        const char* which = f == copies_.get() ? "copies" : "name";
        if (f != lastFocus_) {
            lastFocus_ = f;
            say(std::string("focus ") + which);
        }
        for (auto [name, field] : {std::pair{"copies", copies_.get()}, std::pair{"name", name_.get()}}) {
            std::string& last = name == std::string("copies") ? lastCopies_ : lastName_;
            const std::string now = stateOf(name, *field);
            if (now != last) say(last = now);
        }
        const std::string clip = plat::clipboard().text();
        if (clip != lastClipboard_) say("clipboard " + (lastClipboard_ = clip));
        const int beeps = plat::events().beepCount();
        if (beeps != lastBeeps_) say("beeps " + std::to_string(lastBeeps_ = beeps));
    }
    void finish() {
        say("values copies=" + copies_->text() + " name=" + name_->text());
    }

    std::unique_ptr<plat::EditTextControl> copies_, name_;
    plat::ControlRef ok_ = nullptr;
    plat::EditTextControl* lastFocus_ = nullptr;
    std::string lastCopies_, lastName_, lastClipboard_;
    int lastBeeps_ = 0;
};

class FiltersApplication final : public e2e::Application {
  public:
    FiltersApplication()
        : Application({.title = "Daubery filters e2e", .width = kScreenWidth, .height = kScreenHeight}) {}
    void loopEnded() override {
        delete dialog_;
        dialog_ = nullptr;
    }

  protected:
    int16_t prepare(plat::Display&) override {
        dialog_ = new FilterDialog();
        dialog_->open();
        say("ready");
        return 0;
    }

  private:
    FilterDialog* dialog_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<FiltersApplication>(argc, argv, {.userLocale = true});
}
