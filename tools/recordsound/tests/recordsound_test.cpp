// The tool run as a developer runs it: the headless microphone's tone
// recorded and heard back on the WAV sink, and a run without a microphone.

#include "platform/audio/SoundFile.h"
#include "platform/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// The tool's status, and what it wrote on stderr into `said`.
int run(const std::filesystem::path& folder, const std::string& settings, const std::string& arguments,
        std::string* said = nullptr) {
    const std::filesystem::path err = folder / "stderr.txt";
    const std::string command = settings + " DAUBERY_AUDIO=wav:" + (folder / "out").string() + " " +
                                DAUBERY_RECORDSOUND + " " + arguments + " > /dev/null 2> " + err.string();
    const int status = std::system(command.c_str());
    if (said) {
        std::ifstream in(err);
        said->assign(std::istreambuf_iterator<char>(in), {});
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Recordsound, RecordsTheMicrophoneAndPlaysItBack) {
    plat::testing::AudioTempFolder folder;
    ASSERT_EQ(run(folder.path(), "DAUBERY_AUDIO_IN=tone:440", "1"), 0);
    // Somewhere in the sink a second of the tone is heard (at half level,
    // through the recorder's ADPCM container).
    size_t loud = 0;
    int rate = 0, channels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "out")) {
        std::unique_ptr<plat::SoundFile> heard;
        if (plat::SoundFile::open(entry.path(), heard) != plat::kAudioOK) continue;
        std::vector<float> mix;
        ASSERT_EQ(heard->readFloat(mix), plat::kAudioOK);
        rate = heard->info().rate;
        channels = heard->info().channels;
        for (float s : mix)
            loud += std::fabs(s) > 0.25f ? 1 : 0;
    }
    ASSERT_GT(rate, 0);
    // A sine at half level is above a quarter for two thirds of its time.
    EXPECT_GT(double(loud) / channels / rate, 0.5);
}

TEST(Recordsound, WithoutAMicrophoneSaysSoAndFails) {
    plat::testing::AudioTempFolder folder;
    std::string said;
    EXPECT_EQ(run(folder.path(), "DAUBERY_AUDIO_IN=sdl SDL_AUDIODRIVER=no-such-driver", "3", &said), 1);
    EXPECT_NE(said.find("MicrophoneDisconnected"), std::string::npos) << said;
}

} // namespace
