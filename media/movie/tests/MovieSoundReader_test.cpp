// M4A songs read by the movie decoder: the provider hands out the song's
// frames at 44100 Hz stereo, the file readers take 'M4A ' once it is
// registered, and the sound import turns such a song into an AIFF file.

#include "media/movie/MovieSoundReader.h"

#include "documents/files/FileMediaServices.h"
#include "framework/files/filePath.h"
#include "frameworks/soundbed/AUFileDataProvider.h"
#include "frameworks/soundbed/AUSystem.h"
#include "platform/audio/SoundFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

using namespace Pictorion;
namespace fs = std::filesystem;

// One second of a 440 Hz tone of peak 1/16 (the ffmpeg tool's sine source,
// 1/8, at half its volume), AAC in an M4A file at 22050 Hz mono.
const fs::path kTone = fs::path(DAUBERY_TEST_FIXTURES) / "tone440.m4a";

// The tone's frequency from its rising zero crossings, over the middle of
// the sound (the coder's priming and tail left out).
double frequencyOf(const std::vector<float>& mono, int rate) {
    const size_t from = mono.size() / 4, to = mono.size() * 3 / 4;
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (mono[i - 1] < 0 && mono[i] >= 0) {
            if (!crossings) first = i;
            last = i;
            ++crossings;
        }
    return crossings > 1 ? double(crossings - 1) * rate / double(last - first) : 0;
}

// Every frame the provider hands out, in pieces, as mono.
std::vector<float> readAll(AULimitedDataProvider& reader) {
    std::vector<float> mono;
    for (;;) {
        uint32_t frames = 300;
        plat::UnitBufferList list;
        EXPECT_EQ(reader.GetRawData(plat::UnitTimeStamp{}, frames, list, nullptr), 0);
        if (frames == 0) break;
        EXPECT_LE(frames, 512u);
        const auto* f = static_cast<const float*>(list.buffers[0].data);
        for (uint32_t i = 0; i < frames; ++i)
            mono.push_back((f[2 * i] + f[2 * i + 1]) / 2);
    }
    return mono;
}

TEST(MovieSoundReader, AnM4ASongIsReadAsA44100HzStereoSound) {
    std::unique_ptr<AULimitedDataProvider> reader = ReadMovieSoundFile(kTone);
    ASSERT_NE(reader, nullptr);
    const plat::StreamFormat& format = reader->GetSourceFormat();
    EXPECT_EQ(format.mSampleRate, 44100.0);
    EXPECT_EQ(format.mChannelsPerFrame, 2u);
    EXPECT_TRUE(format.isFloat() && format.isInterleaved());
    // A second of sound, give or take the coder's priming.
    EXPECT_NEAR(reader->GetDuration(), 44100.0, 2500.0);
    const std::vector<float> mono = readAll(*reader);
    EXPECT_EQ(double(mono.size()), reader->GetDuration());
    EXPECT_NEAR(frequencyOf(mono, 44100), 440.0, 2.0);
    float peak = 0;
    for (float s : mono)
        peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.0625f, 0.015f);
    // A time asked for is where the next piece starts; Reset goes back.
    uint32_t frames = 100;
    plat::UnitBufferList list;
    ASSERT_EQ(reader->GetRawData(plat::sampleTimeStamp(22050), frames, list, nullptr), 0);
    EXPECT_EQ(frames, 100u);
    const auto* at = static_cast<const float*>(list.buffers[0].data);
    EXPECT_EQ((at[0] + at[1]) / 2, mono[22050]);
    EXPECT_EQ(reader->Reset(), 0);
    EXPECT_EQ(readAll(*reader).size(), mono.size());
}

TEST(MovieSoundReader, FilesWithoutASoundTrackAreNotRead) {
    const fs::path folder = fs::temp_directory_path() / ("m4a_test_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "song.m4a") << "not a song at all";
    EXPECT_EQ(ReadMovieSoundFile(folder / "song.m4a"), nullptr);
    EXPECT_EQ(ReadMovieSoundFile(folder / "missing.m4a"), nullptr);
    EXPECT_EQ(ReadMovieSoundFile(folder), nullptr);
    fs::remove_all(folder);
}

// Registered, the song is a sound file like the others: the readers take
// it, AAC is supported, and the sound import writes it out as AIFF.
TEST(MovieSoundReader, OnceRegisteredTheSoundImportReadsTheSong) {
    RegisterMovieSoundReader();
    RegisterMovieSoundReader();
    EXPECT_TRUE(AUSystem::SupportsAAC());
    const std::vector<uint32_t> types = AUFileDataProvider::GetSupportedFileTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), plat::unitCode("M4A ")), 1);
    AULimitedDataProvider* song = AUFileDataProvider::Create(plat::String::fromUTF8(kTone.string()));
    ASSERT_NE(song, nullptr);
    AUFileDataProvider::Dispose(song);

    const fs::path aiff = fs::temp_directory_path() / ("m4a_import_" + std::to_string(::getpid()) + ".aif");
    std::ofstream(aiff).close();
    ASSERT_EQ(GetFileMediaServices().ExportSoundToAIFF(fileSpec(kTone.c_str(), fileEncodingPOSIX), fileSpec(aiff.c_str(), fileEncodingPOSIX),
                                                       nullptr),
              0);
    std::unique_ptr<plat::SoundFile> file;
    ASSERT_EQ(plat::SoundFile::open(aiff, file), plat::kAudioOK);
    EXPECT_EQ(file->info().container, plat::SoundContainer::aiff);
    EXPECT_EQ(file->info().rate, 44100);
    std::vector<float> frames;
    ASSERT_EQ(file->readFloat(frames), plat::kAudioOK);
    std::vector<float> mono(frames.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = (frames[2 * i] + frames[2 * i + 1]) / 2;
    EXPECT_NEAR(frequencyOf(mono, 44100), 440.0, 2.0);
    fs::remove(aiff);
}

} // namespace
