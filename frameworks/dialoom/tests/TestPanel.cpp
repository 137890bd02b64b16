// A panel bundle of the tests' own. Its modal run asks its delegate for the
// font data, then ends with a result that tells what it was given: the
// answer under "UPPanelResult" is the option "AnswerWith" (0 without it),
// "Echo" holds the options, "Layer" the window layer, "Reply" the delegate's
// reply and "Shown" the balance of show and hide messages.

#include "frameworks/dialoom/UPLoader.h"
#include "frameworks/dialoom/tests/TestPanelBase.h"
#include "platform/core/runloop/RunLoop.h"

#include <memory>

namespace {

const std::string kModalMode = "TestPanelModal";

} // namespace

class TestPanel final : public TestPanelBase {
  public:
    TestPanel() { UPLoader::sharedInstance().panelLoaded(); }

    void runModal() override {
        bool ended = false;
        plat::RunLoop& loop = plat::RunLoop::main();
        auto finish = std::make_shared<plat::RunLoopTimer>(
            loop.now() + std::chrono::milliseconds(1), plat::Clock::Micros{0},
            [&](plat::RunLoopTimer&) {
                end();
                ended = true;
            });
        loop.addTimer(finish, kModalMode);
        loop.runUntil(kModalMode, plat::RunLoop::kForever, [&] { return ended || terminated_; });
        loop.removeTimer(finish);
    }

  private:
    void end() {
        auto result = plat::Value::dictionary();
        auto answer = options_ ? options_->get("AnswerWith") : nullptr;
        result->set(kUPPanelResultKey, plat::Value::integer(answer ? answer->asInteger().value_or(0) : 0));
        if (options_) result->set("Echo", options_);
        result->set("Layer", plat::Value::integer(layer_));
        result->set("Shown", plat::Value::integer(shown_));
        if (!delegate_) return;
        auto request = plat::Value::array({plat::Value::string("Font Data Array")});
        if (auto reply = delegate_->requestPanelOptions(xml(*request))) {
            auto read = plat::readPropertyList(*reply);
            if (read.value) result->set("Reply", read.value);
        }
        delegate_->panelDidEndWithData(xml(*result));
    }
};

UP_DEFINE_PANEL_FACTORY(TestPanel)
