/*
 * Writes small sound files into a temporary folder, opens them through AUFileDataProvider and
 * checks the reported format and duration. Each provider is then drained through an
 * AUFormatConverterBase, so the number of frames that really comes out is compared with the
 * duration that was promised. Input that is no sound must give null rather than a provider. The
 * last test registers a further reader through a static call and does not take it back, so its
 * checks of the initial state come before the registration.
 */
#include "frameworks/soundbed/AUFileDataProvider.h"

#include "frameworks/soundbed/AUBufferList.h"
#include "frameworks/soundbed/AUFormatConverterBase.h"
#include "frameworks/soundbed/AUSystem.h"
#include "platform/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using plat::testing::AudioTempFolder;

plat::String text(const std::filesystem::path& path) {
    return plat::String::fromUTF8(path.string());
}

// Every frame the provider gives, converted to the canonical 44100 Hz
// stereo in slices of 512.
size_t convertedFrames(AULimitedDataProvider& provider) {
    const CAStreamBasicDescription canonical;
    std::unique_ptr<AUFormatConverterBase> converter(
        AUFormatConverterBase::Create(&provider, provider.GetSourceFormat(), canonical));
    EXPECT_TRUE(converter);
    if (!converter) return 0;
    AUBufferList buffers;
    buffers.Allocate(canonical, 512);
    size_t total = 0;
    for (;;) {
        uint32_t frames = 512;
        const OSStatus status =
            converter->FillBufferList(plat::sampleTimeStamp(0), frames,
                                      buffers.PrepareBuffer(canonical, 512));
        // Added before the status is looked at, so frames handed over together with the ending
        // status would still count. The loop leaves on the first non-zero status, and only -39
        // passes as the normal end.
        total += frames;
        if (status != 0) {
            EXPECT_EQ(status, -39);
            return total;
        }
    }
}

TEST(AUFileDataProvider, TheFilesItReadsGiveTheirFormatAndDuration) {
    struct Kind {
        const char* name;
        int format, rate, channels;
        size_t frames;
        // Tolerance in source frames, scaled to 44100 Hz together with the length. For click.wav
        // 11025 frames at 22050 Hz become 22050, give or take 64; for song.mp3 the allowance is
        // 1152 + 64 = 1216.
        double slack;
    };
    const Kind kinds[] = {
        {"click.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 11025, 0},
        {"hello.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 44100, 2, 4410, 0},
        {"song.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, 22050, 1152},
    };
    AudioTempFolder folder;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(plat::testing::writeSoundFile(
            folder / k.name, k.format, k.rate, k.channels,
            plat::testing::sine(k.rate, k.channels, k.frames, 440.0)));
        std::unique_ptr<AULimitedDataProvider> provider(
            AUFileDataProvider::Create(text(folder / k.name)));
        ASSERT_TRUE(provider);
        const CAStreamBasicDescription& format = provider->GetSourceFormat();
        EXPECT_EQ(format.mSampleRate, k.rate);
        EXPECT_EQ(format.mChannelsPerFrame, uint32_t(k.channels));
        EXPECT_TRUE(format.isFloat());
        EXPECT_NEAR(provider->GetDuration(), double(k.frames), k.slack);
        // In the engine's rate: the duration scaled, give or take the filter.
        EXPECT_NEAR(double(convertedFrames(*provider)), double(k.frames) * 44100 / k.rate,
                    k.slack * 44100 / k.rate + 64);
    }
}

TEST(AUFileDataProvider, NothingForWhatIsNoSound) {
    AudioTempFolder folder;
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Create opens it.
    std::ofstream(folder / "notes.wav") << "not a sound at all";
    EXPECT_EQ(AUFileDataProvider::Create(text(folder / "notes.wav")), nullptr);
    EXPECT_EQ(AUFileDataProvider::Create(text(folder / "absent.wav")), nullptr);
    EXPECT_EQ(AUFileDataProvider::Create(plat::String()), nullptr);
}

// A reader of "songs" that are only their name, standing in for another decoder.
struct NamedSong final : AULimitedDataProvider {
    NamedSong() : AULimitedDataProvider(CAStreamBasicDescription{}, 1234) {}
    OSStatus GetRawData(const plat::UnitTimeStamp&, uint32_t& frames, plat::UnitBufferList&,
                        void*) override {
        frames = 0;
        return 0;
    }
};

TEST(AUFileDataProvider, FurtherReadersRegisterByFileType) {
    EXPECT_EQ(AUFileDataProvider::GetSupportedFileTypes(),
              (std::vector<uint32_t>{plat::unitCode("WAVE"), plat::unitCode("AIFF"),
                                     plat::unitCode("AIFC"), plat::unitCode("FLAC"),
                                     plat::unitCode("OggS"), plat::unitCode("Mp3 "),
                                     plat::unitCode("MPG3")}));
    EXPECT_FALSE(AUSystem::SupportsAAC());

    AudioTempFolder folder;
    std::ofstream(folder / "tune.m4a") << "an AAC song";
    // Null before the registration and a song after it shows that the registered reader made the
    // difference.
    EXPECT_EQ(AUFileDataProvider::Create(text(folder / "tune.m4a")), nullptr);
    // Seven types are listed before and two are given here, but WAVE is already among them: 7 + 2
    // - 1 = 8, with the new one at the back.
    AUFileDataProvider::RegisterReader(
        {plat::unitCode("M4A "), plat::unitCode("WAVE")},
        [](const std::filesystem::path& path) -> std::unique_ptr<AULimitedDataProvider> {
            if (path.extension() != ".m4a") return nullptr;
            return std::make_unique<NamedSong>();
        });
    EXPECT_TRUE(AUSystem::SupportsAAC());
    const std::vector<uint32_t> types = AUFileDataProvider::GetSupportedFileTypes();
    EXPECT_EQ(types.size(), 8u); // 'WAVE' once
    EXPECT_EQ(types.back(), plat::unitCode("M4A "));
    AULimitedDataProvider* song = AUFileDataProvider::Create(text(folder / "tune.m4a"));
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->GetDuration(), 1234.0);
    // Create hands out a raw pointer that the caller has to give back; here it goes through
    // Dispose.
    AUFileDataProvider::Dispose(song);
}

} // namespace
