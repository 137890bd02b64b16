// A sound file played through the chain every player begins with: file
// input, buffer unit and time manager, then the mixer and the default
// output into the output hub's WAV file.

#include "audio/engine/AUInputUnits.h"
#include "audio/engine/BufferUnit.h"
#include "audio/engine/TimeManagerUnit.h"
#include "audio/engine/tests/EngineTestSupport.h"
#include "audio/engine/tests/UnitFixtures.h"
#include "platform/audio/AudioOutputHub.h"
#include "platform/audiounit/StereoMixerUnit.h"

#include <gtest/gtest.h>

namespace {

// The list order in AddUnitDesctiptionsTo gives the node numbers the rest of the struct relies on:
// 0 file input, 1 buffer, 2 time manager, 3 mixer, 4 default output. Moving an entry means
// changing Unit(), setTime() and the connections with it.
struct FileChain : AUGraphWrapperBase {
    std::string path;
    void RegisterComponents() override {
        FileInputUnit::Register();
        BufferUnit::Register();
        TimeManagerUnit::Register();
    }
    void AddUnitDesctiptionsTo(UnitDescriptionList& list) override {
        list = {TSYFileInputDescription(), TSYBufferDescription(), TSYTimeManagerDescription(),
                plat::stereoMixerDescription(), plat::defaultOutputDescription()};
    }
    plat::UnitBase* Unit(uint32_t node) { return GetNodeUnit(GetNode(node)); }
    void PostOpen() override {
        // The path goes in as bare bytes with their count, without a terminating zero.
        ASSERT_EQ(Unit(0)->setProperty(kAUInputPropFilePath, plat::kUnitScopeInput, 0, path.data(),
                                       uint32_t(path.size())),
                  0);
        // The queue size is 15 * 44100 = 661500, passed as a 32-bit value.
        const uint32_t queue = 15 * 44100;
        ASSERT_EQ(Unit(1)->setProperty(kBufferPropQueueSize, 0, 0, &queue, sizeof queue), 0);
    }
    void PostStart() override {
        // The buffer unit gets its start by a direct dispatch, before the base class does its own
        // work after the start.
        Unit(1)->dispatch(plat::kUnitSelectorStart);
        AUGraphWrapperBase::PostStart();
    }
    AUNode GetRootOutputNode() override { return GetNode(4); }
    bool GetNodeForConnection(AUNode& source, uint32_t& output, AUNode destination, uint32_t,
                              uint32_t) override {
        output = 0;
        // Node n takes its input from node n - 1, so the mixer (3) is fed by the time manager (2).
        // Node 0 matches nothing and answers false, as the file input has no source in the graph.
        for (uint32_t n = 1; n <= 4; ++n)
            if (destination == GetNode(n)) {
                source = GetNode(n - 1);
                return true;
            }
        return false;
    }
    void setTime(uint32_t id, float value) {
        ASSERT_EQ(Unit(2)->setParameter(id, plat::kUnitScopeGlobal, 0, value), 0);
    }
};

struct SourceChain : enginetest::SinkFixture {
    std::vector<float> sound = enginetest::chirp(30000, 22050);
    std::vector<float> resampled = enginetest::resampledTo44100(sound, 22050);
    // The hub is declared before the chain, so the chain is destroyed first, while the hub it
    // plays into still exists.
    plat::AudioOutputHub hub{sink};
    FileChain chain;

    SourceChain() {
        chain.path = (folder / "chirp.wav").string();
        EXPECT_TRUE(plat::testing::writeSoundFile(chain.path, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                                  22050, 1, sound));
        // The sound as written, 16-bit.
        std::unique_ptr<plat::SoundFile> file;
        EXPECT_EQ(plat::SoundFile::open(chain.path, file), plat::kAudioOK);
        if (file) {
            // Reading back over the same vector puts the 16-bit rounding into the reference, which
            // is why the resampling is done again below.
            EXPECT_EQ(file->readFloat(sound), plat::kAudioOK);
        }
        resampled = enginetest::resampledTo44100(sound, 22050);
        plat::setDefaultOutputDevice(&hub);
    }
    // The left side of the file from the chain's first frame on (the hub
    // takes a stream at a slice's start).
    std::vector<float> heardLeft() {
        const std::vector<float> s = heard();
        size_t first = 0;
        while (2 * first < s.size() && s[2 * first] == 0.f)
            ++first;
        // Rounding down to a multiple of 512 keeps zero samples that belong to the sound: a first
        // non-zero frame at 1030 gives a start of 1024.
        first = first / 512 * 512;
        std::vector<float> left;
        for (size_t i = first; 2 * i + 1 < s.size(); ++i) {
            // The file has one channel, so both sides must carry equal samples.
            EXPECT_EQ(s[2 * i], s[2 * i + 1]);
            left.push_back(s[2 * i]);
        }
        return left;
    }
};

TEST_F(SourceChain, ALoopedFilePlaysItsRegionThreeTimesThenSilenceAfterTheEnd) {
    chain.Open();
    chain.Initialize();
    chain.setTime(kTimeManagerEndTime, 50000);          // 49984
    chain.setTime(kTimeManagerLoopStartTime, 8000);     // 8000
    chain.setTime(kTimeManagerLoopEndTime, 20000);      // 20000
    chain.setTime(kTimeManagerLoopCount, 2);
    chain.setTime(kTimeManagerIsLooped, 1);
    chain.Start();
    play(250);
    chain.Close();

    // Frames expected: 20000 up to the loop end, 2 * 12000 for the repeats and 29984 for the rest,
    // 73984 in total.
    std::vector<float> want(resampled.begin(), resampled.begin() + 20000);
    for (int i = 0; i < 2; ++i)
        want.insert(want.end(), resampled.begin() + 8000, resampled.begin() + 20000);
    want.insert(want.end(), resampled.begin() + 20000, resampled.begin() + 49984);
    const std::vector<float> left = heardLeft();
    ASSERT_GE(left.size(), want.size() + 2048);
    EXPECT_LT(enginetest::worstDifference(left, 0, want, 0, want.size()), 2e-3);
    // The slice holding the end plays to its full length; silence after it.
    const size_t silentFrom = want.size() + plat::kUnitDefaultMaxFramesPerSlice;
    for (size_t i = silentFrom; i < left.size(); ++i)
        ASSERT_EQ(left[i], 0.f) << i;
}

TEST_F(SourceChain, APositionWriteInMidPlayGoesOnWithoutAGap) {
    chain.Open();
    chain.Initialize();
    chain.Start();
    play(30);
    // As a player seeks: the buffer unit stopped, both told the new time, started again.
    plat::UnitBase* buffer = chain.Unit(1);
    buffer->dispatch(plat::kUnitSelectorStop);
    chain.setTime(kTimeManagerCurrentTime, 40000);
    // 40000 is a multiple of 16, so the time manager stores it unrounded and both units go on from
    // the same frame.
    const AudioTimeStamp at = plat::sampleTimeStamp(40000);
    ASSERT_EQ(buffer->setProperty(kBufferPropStartTime, plat::kUnitScopeInput, 0, &at, sizeof at), 0);
    buffer->dispatch(plat::kUnitSelectorStart);
    play(30);
    chain.Close();

    const std::vector<float> left = heardLeft();
    size_t cut = 0;
    // The first frame that departs from unbroken play marks where the new position took effect.
    while (cut < left.size() && std::abs(left[cut] - resampled[cut]) < 2e-3)
        ++cut;
    ASSERT_GT(cut, 8192u);
    ASSERT_GE(left.size(), cut + 8192);
    // From the cut on, the recording must match source frames 40000 to 48191 at once, so silence
    // or leftover old sound there fails.
    EXPECT_LT(enginetest::worstDifference(left, cut, resampled, 40000, 8192), 2e-3);
}

} // namespace
