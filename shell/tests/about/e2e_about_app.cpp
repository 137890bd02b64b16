// A small program for the end-to-end test of the about box: the program's
// bundle and resource file on the composed screen in an SDL window
// (shell/tests/ShellE2EApplication.h). It opens the about box and prints
//   shown LEFT TOP WIDTH HEIGHT   once the box is on the screen
//   segment N X Y                 the middle of the switch's segments 1 to 3
//   pane N                        each time the switch shows pane N
// and "closed" when the box has gone, then quits.

#include "shell/tests/ShellE2EApplication.h"
#include "shell/about/RAboutWindow.h"
#include "shell/dialogs/VDriverDialog.h"

#include "framework/events/wkxEventLoop.h"
#include "platform/hitoolbox/CustomControls.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowServer.h"

#include <string>

namespace {

using namespace Pictorion;
using e2e::say;

// Tells the driver where the box and its switch are once it is up, and which
// pane the switch shows whenever that changes.
class Watcher {
  public:
    void arm() { looker_.arm(); }
    void disarm() { looker_.disarm(); }

  private:
    void look() {
        plat::WindowRef w = plat::windowServer().modalWindow();
        if (!w || !w->isVisible()) return;
        const plat::Rect& c = w->contentBounds();
        plat::HIControlRef swch = plat::findControlByID(w, {kSkinSignature, kAboutSwitch});
        if (!swch) return;
        if (!shown_) {
            shown_ = true;
            say("shown " + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
                std::to_string(c.width()) + " " + std::to_string(c.height()));
            const plat::Rect& b = swch->bounds();
            for (int n = 1; n <= 3; ++n)
                say("segment " + std::to_string(n) + " " +
                    std::to_string(c.left + b.left + (2 * n - 1) * b.width() / 6) + " " +
                    std::to_string(c.top + (b.top + b.bottom) / 2));
        }
        const int32_t pane = swch->value();
        if (pane != pane_) {
            pane_ = pane;
            say("pane " + std::to_string(pane));
        }
    }
    bool shown_ = false;
    int32_t pane_ = 0;
    e2e::Looker looker_{[this] { look(); }};
};

class AboutApplication final : public e2e::ShellApplication {
  public:
    AboutApplication() : ShellApplication("Daubery about e2e") {}

  protected:
    void runOnce() override {
        watcher_.arm();
        ShowAboutWindow();
        watcher_.disarm();
        say("closed");
        wkxRequestQuit();
    }

  private:
    Watcher watcher_;
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<AboutApplication>(argc, argv);
}
