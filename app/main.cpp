// The program's entry point: installs the display and hands over to the
// framework's main runner. Documents named on the command line arrive as the
// open-documents event; the program takes no options.

#include "framework/events/wkxApplication.h"
#include "framework/events/wkxStartup.h"
#include "framework/events/wkxToolbox.h"

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"

#include <memory>
#include <vector>

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Stands in while the program has no application object of its own: opens
// the screen, shows it blank and runs until the window is closed. Without a
// display server the headless screen closes itself at once.
class ScreenApplication final : public wkxApplication {
  public:
    ScreenApplication() : wkxApplication("Daubery", 0) {}
    wkxEventWindow* eventWindow() override { return nullptr; }
    wkxEventWindow* mainWindow() override { return nullptr; }
    void getFontData(std::shared_ptr<plat::Value>* out) override { out->reset(); }

    int16_t initialize(int32_t kind, int16_t count, char** paths) override {
        for (int16_t i = 0; kind != kwkxNoDocuments && i < count; ++i)
            wkxDebugLog("document to open: %s", paths[i]);
        plat::Display* screen = plat::display();
        if (!screen || !screen->open(kScreenWidth, kScreenHeight, "Daubery")) return 1;
        if (screen->isHeadless())
            static_cast<plat::HeadlessDisplay*>(screen)->setCloseWhenDone(true);
        const std::vector<uint8_t> blank(size_t(kScreenWidth) * kScreenHeight * 4, 0xFF);
        screen->present(blank.data(), kScreenWidth, kScreenHeight, size_t(kScreenWidth) * 4);
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    plat::installDisplay(plat::makeDefaultDisplay());
    std::unique_ptr<ScreenApplication> standIn;
    if (!wkxGetApplication()) standIn = std::make_unique<ScreenApplication>();
    const int status = wkxMain(argc, argv);
    standIn.reset();
    plat::installDisplay(nullptr);
    return status;
}
