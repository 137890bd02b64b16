// A small framework program for the end-to-end test: opens its SDL window,
// reports every key press it receives on standard output and quits when its
// window is closed.

#include "framework/events/wkxApplication.h"
#include "framework/events/wkxStartup.h"

#include "platform/display/Display.h"

#include <cstdio>
#include <vector>

namespace {

class E2EApplication final : public wkxApplication {
  public:
    E2EApplication() : wkxApplication("Daubery e2e", 0) {}
    wkxEventWindow* eventWindow() override { return nullptr; }
    wkxEventWindow* mainWindow() override { return nullptr; }
    void getFontData(std::shared_ptr<plat::Value>* out) override { out->reset(); }
    int16_t initialize(int32_t, int16_t, char**) override {
        plat::Display* screen = plat::display();
        if (!screen || screen->isHeadless() || !screen->open(320, 240, "Daubery e2e")) return 2;
        const std::vector<uint8_t> pixels(320 * 240 * 4, 0xFF);
        screen->present(pixels.data(), 320, 240, 320 * 4);
        std::printf("ready\n");
        std::fflush(stdout);
        return 0;
    }
    int32_t preFilterEvent(plat::EventRecord& e) override {
        if (e.what == plat::kKeyDown) {
            std::printf("key %u %u\n", unsigned((e.message >> 8) & 0xFF),
                        unsigned(e.message & 0xFF));
            std::fflush(stdout);
        }
        return 0;
    }
    int16_t quitApplication(const plat::AppleEvent& e, plat::AppleEvent* r, long ref) override {
        std::printf("quit\n");
        std::fflush(stdout);
        return wkxApplication::quitApplication(e, r, ref);
    }
};

} // namespace

int main(int argc, char** argv) {
    plat::installDisplay(plat::makeSDLDisplay());
    int status;
    {
        E2EApplication app;
        status = wkxMain(argc, argv);
    }
    plat::installDisplay(nullptr);
    return status;
}
