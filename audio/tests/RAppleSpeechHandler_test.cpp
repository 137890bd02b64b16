#include "audio/RAppleSpeechHandler.h"
#include "audio/audioLayer.h"

#include "platform/audio/null_device.h"
#include "platform/core/runloop/Clock.h"
#include "platform/core/tests/ScopedEnv.h"
#include "platform/speech/Speech.h"

#include <gtest/gtest.h>

namespace Pictorion {
namespace {

using plat::testing::ScopedEnv;

TEST(SpeechHandler, SpeaksTheBytesItIsGivenThroughItsSynthesizer) {
    plat::VirtualClock clock;
    auto owned = std::make_unique<plat::RecordingSynthesizer>(clock, 2);
    plat::RecordingSynthesizer* speech = owned.get();
    RAppleSpeechHandler handler(std::move(owned));
    EXPECT_EQ(handler.CountVoices(), 2);
    const char text[] = "Title. Message and more";
    EXPECT_EQ(handler.Speak(text, 14, 1, 0, 1, 0, nullptr), 0);
    EXPECT_EQ(handler.IsSpeaking(), 1);
    handler.Stop();
    EXPECT_EQ(handler.IsSpeaking(), 0);
    EXPECT_EQ(handler.Speak(nullptr, 3, 1, 0, 1, 0, nullptr), -50);
    EXPECT_EQ(handler.Speak("caf\xE9", 4, 1, 0, 1, 0, nullptr), plat::kStatusParam);
    EXPECT_EQ(speech->spoken(), std::vector<std::string>{"Title. Message"});

    RAppleSpeechHandler mute(nullptr);
    EXPECT_EQ(mute.CountVoices(), 0);
    EXPECT_EQ(mute.Speak("hi", 2, 1, 0, 1, 0, nullptr), 0);
    EXPECT_EQ(mute.IsSpeaking(), 0);
}

TEST(SpeechHandler, TheRunsHandlerSpeaksThroughTheSoundLayerAndGoesWithIt) {
    ScopedEnv record("DAUBERY_SPEECH", "record");
    plat::VirtualClock clock;
    ASSERT_EQ(audioLayerStartupWith(std::make_unique<plat::NullAudioDevice>(clock)), 0);
    ASSERT_NE(audioLayerDevice(), nullptr);
    RAppleSpeechHandler* handler = RAppleSpeechHandler::Get();
    EXPECT_GT(handler->CountVoices(), 0);
    EXPECT_NE(dynamic_cast<plat::RecordingSynthesizer*>(handler->Synthesizer()), nullptr);
    audioLayerShutdown();
    EXPECT_FALSE(RAppleSpeechHandler::Exists());
    EXPECT_EQ(audioLayerDevice(), nullptr);
}

} // namespace
} // namespace Pictorion
