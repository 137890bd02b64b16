// The tool run as a developer runs it, on the WAV sink: three files of
// three kinds at once, panned left, centre and right.

#include "archive/resArchive.h"
#include "archive/resStore.h"
#include "audio/SoundContainer.h"
#include "framework/memory/memory.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<float> tone(int rate, double hz, double seconds) {
    std::vector<float> s(size_t(rate * seconds));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(0.3 * std::sin(2 * M_PI * hz * double(i) / rate));
    return s;
}

// How strongly one channel of the interleaved mix holds `hz` over [from, from + n).
double strength(const std::vector<float>& mix, int channel, double hz, size_t from, size_t n) {
    double re = 0, im = 0;
    for (size_t i = 0; i < n; ++i) {
        const double phase = 2 * M_PI * hz * double(i) / 44100.0;
        re += mix[2 * (from + i) + channel] * std::cos(phase);
        im += mix[2 * (from + i) + channel] * std::sin(phase);
    }
    return 2 * std::sqrt(re * re + im * im) / double(n);
}

// Runs the tool with `arguments` on the WAV sink in `folder`; the mix it
// wrote, and in `first` its first frame that is not silent on the left.
std::vector<float> play(const std::filesystem::path& folder, const std::string& arguments, size_t& first) {
    const std::string command =
        "DAUBERY_AUDIO=wav:" + (folder / "out").string() + " " + DAUBERY_PLAYSOUND + " " + arguments + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::unique_ptr<plat::SoundFile> heard;
    std::vector<float> mix;
    EXPECT_EQ(plat::SoundFile::open(folder / "out/stream-1.wav", heard), plat::kAudioOK);
    if (heard) {
        EXPECT_EQ(heard->readFloat(mix), plat::kAudioOK);
    }
    first = 0;
    while (2 * first < mix.size() && mix[2 * first] == 0.f && mix[2 * first + 1] == 0.f)
        ++first;
    return mix;
}

TEST(Playsound, MixesAWavAnAiffAndAnMp3PannedLeftCentreAndRight) {
    plat::testing::AudioTempFolder folder;
    const std::string wav = (folder / "a.wav").string(), aiff = (folder / "b.aiff").string(),
                      mp3 = (folder / "c.mp3").string();
    ASSERT_TRUE(plat::testing::writeSoundFile(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1,
                                              tone(22050, 440, 1)));
    ASSERT_TRUE(plat::testing::writeSoundFile(aiff, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 1,
                                              tone(44100, 660, 1)));
    ASSERT_TRUE(plat::testing::writeSoundFile(mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100,
                                              1, tone(44100, 880, 1)));
    size_t first = 0;
    const std::vector<float> mix = play(folder.path(), "--pan -1,0,1 " + wav + " " + aiff + " " + mp3, first);
    const size_t from = first + 4410, n = 22050; // half a second inside the sounds
    ASSERT_GT(mix.size(), 2 * (from + n));
    const double left440 = strength(mix, 0, 440, from, n), right440 = strength(mix, 1, 440, from, n);
    const double left660 = strength(mix, 0, 660, from, n), right660 = strength(mix, 1, 660, from, n);
    const double left880 = strength(mix, 0, 880, from, n), right880 = strength(mix, 1, 880, from, n);
    EXPECT_NEAR(left440, 0.3, 0.03);
    EXPECT_LT(right440, 0.01);
    EXPECT_NEAR(left660, 0.3, 0.03); // the centre: full on both sides
    EXPECT_NEAR(right660, 0.3, 0.03);
    EXPECT_LT(left880, 0.01);
    EXPECT_NEAR(right880, 0.3, 0.05);
}

// The easel's opening sound, read from its archive as the program's own
// container, is what the output hears (after the player's short fade-in).
TEST(Playsound, PlaysASoundOfAnArchive) {
    const std::string archive = std::string(DAUBERY_BUNDLE_RESOURCES) + "/Easel.qvk";
    std::ifstream in(archive, std::ios::binary);
    ASSERT_TRUE(in) << archive;
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
    resArchive a = resOpenStore(std::make_unique<resMemoryStore>(bytes), true);
    ASSERT_NE(a, nullptr);
    resObject r = resFind(resFourCC("tWAV"), 31500, a);
    memObject* h = resLoad(r, false);
    ASSERT_NE(h, nullptr);
    audiolayer::DecodedSound sound;
    ASSERT_EQ(audiolayer::decodeSoundContainer(
                  {static_cast<const uint8_t*>(memDerefHandle(h)), memGetHandleSize(h)}, sound),
              0);
    resCloseArchive(a, false, true);
    ASSERT_EQ(sound.channels, 1);
    std::vector<int16_t> expected;
    ASSERT_EQ(plat::resample(sound.samples, 1, sound.rate, 44100, expected), plat::kAudioOK);

    plat::testing::AudioTempFolder folder;
    size_t first = 0;
    const std::vector<float> mix = play(folder.path(), "--archive " + archive + " --id 31500", first);
    const size_t n = std::min(expected.size(), mix.size() / 2 - first);
    ASSERT_GT(n, expected.size() * 9 / 10);
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = mix[2 * (first + i)], y = expected[i] / 32768.0;
        xy += x * y;
        xx += x * x;
        yy += y * y;
    }
    EXPECT_GT(xy / std::sqrt(xx * yy), 0.98);
}

} // namespace
