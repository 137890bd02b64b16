/*
 * Checks which device chooseAudioDevice builds for combinations of two environment variables.
 * EnvironmentValue sets a variable for a scope and puts the earlier state back, so a case leaves
 * nothing behind for the next one.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/tests/AudioTestSupport.h"
#include "platform/core/runloop/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace plat {
namespace {

// Sets an environment variable (or removes it, for nullopt) for one scope.
class EnvironmentValue {
  public:
    EnvironmentValue(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before the change, because setenv and unsetenv may
        // invalidate the pointer getenv gave.
        if (const char* was = std::getenv(name)) previous_ = was;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentValue() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Kept as a bare pointer, so the name must outlive the object; the tests pass string literals.
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(ChooseAudioDevice, FollowsDauberyAudioElseTheTestingFlag) {
    testing::AudioTempFolder folder;
    const std::string wav = "wav:" + (folder / "sink").string();
    struct Case {
        std::optional<std::string> audio;
        std::optional<std::string> testing;
        const char* name;
    };
    // A usable DAUBERY_AUDIO wins over the testing flag. A value that is set but unusable gives
    // "sdl" even with the flag at "1".
    const Case cases[] = {
        {std::nullopt, "1", "null"},
        {std::nullopt, std::nullopt, "sdl"},
        {"null", std::nullopt, "null"},
        {wav, "1", "wav"},
        {"sdl", "1", "sdl"},
        {"wav:", "1", "sdl"}, // a sink needs a folder
        {"speakers", "1", "sdl"},
    };
    // SDL only ever sees its dummy driver here.
    EnvironmentValue driver("SDL_AUDIODRIVER", "dummy");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audio.value_or("(none)"));
        EnvironmentValue audio("DAUBERY_AUDIO", c.audio);
        EnvironmentValue testing("DAUBERY_TESTING", c.testing);
        VirtualClock clock;
        std::unique_ptr<AudioDevice> device = chooseAudioDevice(clock);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->name(), c.name);
    }
}

} // namespace
} // namespace plat
