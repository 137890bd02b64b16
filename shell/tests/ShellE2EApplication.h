#pragma once
// What the small programs of the shell's end-to-end tests share: an 800 x
// 600 screen with the application's resource file, the program's bundle
// (its descriptions, skin, pictures, texts and fonts), the sound layer and
// the alert front end, and "ready" printed once they stand; and a look at
// the screen every 100 ms of the program's loop, modal loops included.

#include "framework/tests/e2e/E2EApplication.h"
#include "shell/alerts/RAlertFrontEnd.h"

#include "audio/audioLayer.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/fs/BundlePaths.h"
#include "platform/core/runloop/RunLoop.h"

#include <functional>
#include <memory>

namespace e2e {

class ShellApplication : public Application {
  public:
    explicit ShellApplication(const char* title)
        : Application({.title = title, .width = 800, .height = 600, .archive = DAUBERY_APP_ARCHIVE}) {}

  protected:
    int16_t prepare(plat::Display&) override {
        plat::Bundle::setMainForTesting(DAUBERY_BUNDLE);
        plat::setMainBundleForTesting(DAUBERY_BUNDLE);
        audioLayerStartup();
        Pictorion::InstallShellAlerts();
        say("ready");
        return 0;
    }

  public:
    void loopEnded() override { audioLayerShutdown(); }
};

// Calls `look` every 100 ms between arm() and disarm().
class Looker {
  public:
    explicit Looker(std::function<void()> look) : look_(std::move(look)) {}
    void arm() {
        timer_ = std::make_shared<plat::RunLoopTimer>(
            plat::RunLoop::main().now() + std::chrono::milliseconds(100),
            std::chrono::milliseconds(100), [this](plat::RunLoopTimer&) { look_(); });
        plat::RunLoop::main().addTimer(timer_, plat::kCommonModes);
    }
    void disarm() {
        if (timer_) timer_->invalidate();
    }

  private:
    std::function<void()> look_;
    std::shared_ptr<plat::RunLoopTimer> timer_;
};

} // namespace e2e
