// A small program for the end-to-end test of the skinned alerts: the
// program's bundle (its description, skin, texts and fonts) and its alert
// front end, on the composed screen in an SDL window. It shows a row of
// alerts one after the other; for each it prints
//   shown KIND LEFT TOP WIDTH HEIGHT     once the alert is on the screen
//   control NAME X Y                     the middle of its buttons ("1" to
//                                        "3") and its check box ("box")
//   controls end
// and, when it is answered, "answer KIND CODE". It prints "done" and quits
// after the last one.

#include "shell/tests/ShellE2EApplication.h"
#include "shell/alerts/RAlertFrontEnd.h"
#include "shell/alerts/RAlertSeams.h"

#include "framework/events/wkxEventLoop.h"
#include "platform/hitoolbox/CustomControls.h"
#include "platform/toolbox/WindowServer.h"

#include <cstdio>
#include <string>

namespace {

using namespace Pictorion;
using e2e::say;

struct Alert {
    int16_t kind;
    const char* text;
    bool checkBox;
};
constexpr Alert kAlerts[] = {
    {4, "You painted a rainbow!\n\nIt is saved in your pictures.", false},
    {19, "Keep this picture?\n\nYou have changed it since you last saved it.", false},
    {4095, "Save your work before you stop?\n\nIf you don't save, your changes will be lost.",
     false},
    {4114, "A new Daubery is ready!\n\nDo you want to get it now?", true},
    {19, "Start a new picture?\n\nYour easel will be empty.", false},
    {4, "All done!\n\nThank you for painting.", false},
};

// Tells the driver where the alert and its controls are once it is up.
class Announcer {
  public:
    void arm(int16_t kind) {
        kind_ = kind;
        shown_ = false;
        looker_.arm();
    }
    void disarm() { looker_.disarm(); }

  private:
    void look() {
        plat::WindowRef w = plat::windowServer().modalWindow();
        if (shown_ || !w || !w->isVisible()) return;
        shown_ = true;
        const plat::Rect& c = w->contentBounds();
        char line[96];
        std::snprintf(line, sizeof line, "shown %d %d %d %d %d", kind_, c.left, c.top, c.width(),
                      c.height());
        say(line);
        auto control = [&](const char* name, plat::ControlID id) {
            plat::HIControlRef h = plat::findControlByID(w, id);
            if (!h || !plat::isControlVisibleInWindow(h)) return;
            const plat::Rect& b = h->bounds();
            std::snprintf(line, sizeof line, "control %s %d %d", name,
                          c.left + (b.left + b.right) / 2, c.top + (b.top + b.bottom) / 2);
            say(line);
        };
        control("1", {plat::osType("brim"), 1});
        control("2", {plat::osType("brim"), 2});
        control("3", {plat::osType("brim"), 3});
        control("box", {plat::osType("CHBX"), 10});
        say("controls end");
    }
    int16_t kind_ = 0;
    bool shown_ = false;
    e2e::Looker looker_{[this] { look(); }};
};

class AlertsApplication final : public e2e::ShellApplication {
  public:
    AlertsApplication() : ShellApplication("Daubery alerts e2e") {}

  protected:
    void runOnce() override {
        for (const Alert& a : kAlerts) {
            announcer_.arm(a.kind);
            const tString text(a.text, 0);
            const int32_t answer =
                a.checkBox ? VDriverRunAlertWithCheckBox(nullptr, text, a.kind, 0, nullptr, 1, 1)
                           : VDriverRunAlert(text, a.kind, 0, nullptr, 1, 1);
            announcer_.disarm();
            say("answer " + std::to_string(a.kind) + " " + std::to_string(answer));
        }
        say("done");
        wkxRequestQuit();
    }

  private:
    Announcer announcer_;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<AlertsApplication>(argc, argv);
}
