#pragma once
// A graph of the engine's own mixer and default output playing into a WAV
// sink on a virtual clock, for the engine's tests.

#include "audio/engine/AUGraphWrapper.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/tests/AudioTestSupport.h"
#include "platform/audio/wav_sink.h"
#include "platform/audiounit/DefaultOutputUnit.h"
#include "platform/core/runloop/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace enginetest {

struct SinkFixture : ::testing::Test {
    plat::testing::AudioTempFolder folder;
    plat::VirtualClock clock;
    plat::WavSinkDevice sink{clock, folder / "out"};

    SinkFixture() { plat::setDefaultOutputDevice(&sink); }
    ~SinkFixture() override { plat::setDefaultOutputDevice(nullptr); }

    void play(int tens) {
        clock.advance(std::chrono::microseconds(10000 * tens));
        sink.pump();
    }
    std::vector<float> heard() {
        std::unique_ptr<plat::SoundFile> file;
        std::vector<float> samples;
        EXPECT_EQ(plat::SoundFile::open(folder / "out/stream-1.wav", file), plat::kAudioOK);
        if (file) {
            EXPECT_EQ(file->readFloat(samples), plat::kAudioOK);
        }
        return samples;
    }
};

} // namespace enginetest
