// A small framework program for the end-to-end test: opens its SDL window,
// reports every key press it receives on standard output and quits when its
// window is closed.

#include "framework/tests/e2e/E2EApplication.h"

#include <vector>

namespace {

class KeysApplication final : public e2e::Application {
  public:
    KeysApplication() : Application({.title = "Daubery e2e", .windowServer = false}) {}
    int32_t preFilterEvent(plat::EventRecord& e) override {
        e2e::sayKey(e);
        return 0;
    }

  protected:
    int16_t prepare(plat::Display& screen) override {
        const std::vector<uint8_t> pixels(320 * 240 * 4, 0xFF);
        screen.present(pixels.data(), 320, 240, 320 * 4);
        e2e::say("ready");
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    return e2e::run<KeysApplication>(argc, argv);
}
