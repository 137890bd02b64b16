#pragma once
// The sound layer over a WAV sink on a fake clock, for the host's tests:
// what plays lands in files of a temporary folder.

#include "audio/audioLayer.h"
#include "framework/events/wkxToolbox.h"
#include "framework/memory/memory.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/wav_sink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace flashtest {

class SinkTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(wkxInitToolbox(), 0);
        ASSERT_EQ(memInit(), 0);
        char pattern[] = "/tmp/daubery-flash-sink-XXXXXX";
        folder = ::mkdtemp(pattern);
        auto d = std::make_unique<plat::WavSinkDevice>(clock, folder);
        device = d.get();
        ASSERT_EQ(audioLayerStartupWith(std::move(d)), 0);
    }
    void TearDown() override {
        audioLayerShutdown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Every file's frames, channels interleaved, and their channel count and rate.
    std::vector<int16_t> frames(int* channels, int* rate) {
        std::vector<int16_t> out;
        for (const std::filesystem::path& file : device->files()) {
            std::unique_ptr<plat::SoundFile> f;
            if (plat::SoundFile::open(file, f) != plat::kAudioOK) continue;
            std::vector<int16_t> s;
            f->readInt16(s);
            *channels = f->info().channels;
            *rate = f->info().rate;
            out.insert(out.end(), s.begin(), s.end());
        }
        return out;
    }

    std::filesystem::path folder;
    plat::VirtualClock clock;
    plat::WavSinkDevice* device = nullptr;
};

} // namespace flashtest
