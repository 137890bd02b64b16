// Sound objects made from sound containers (the easel's and the tools'
// sounds): each borrows a player of the plain pool, a looping one too.

#include "audio/audioLayer.h"
#include "audio/players/QVPlayerGraphs.h"
#include "audio/tests/PoolCounts.h"
#include "audio/tests/ToneContainer.h"
#include "vdriver/audioObj.h"

#include "archive/resArchive.h"
#include "framework/files/filePath.h"

#include "platform/audio/SoundFile.h"
#include "platform/audio/StreamConverter.h"
#include "platform/audio/wav_sink.h"
#include "platform/core/runloop/Clock.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace {

// The tone as the players' input converts it: 22050 to 44100 Hz through the
// short filter (render quality 0).
std::vector<float> toneAsPlayed(size_t frames) {
    // Doubling the rate doubles the frames; the 64 spare ones leave room for rounding. For 2205
    // frames the buffer holds 4474, cut down later to what was really delivered.
    std::vector<float> samples(frames), out(2 * frames + 64);
    // A square wave that changes sign every 25 frames, so 50 frames a period or 441 Hz at 22050
    // Hz, starting on the negative half at about -0.366.
    for (size_t i = 0; i < frames; ++i)
        samples[i] = ((i / 25) % 2 ? 12000.f : -12000.f) / 32768.f;
    std::unique_ptr<plat::StreamConverter> converter;
    bool pulled = false;
    if (plat::StreamConverter::create({22050, 1}, {44100, 1}, plat::StreamConverter::kLowestQuality,
                                      [&](size_t, const void** planes) -> size_t {
                                          // The whole tone is handed over at the first pull; a
                                          // count of 0 at the next one tells the converter that
                                          // the input has ended. The plane points into the samples
                                          // vector, which therefore must live until the fill
                                          // returns.
                                          if (pulled) return 0;
                                          pulled = true;
                                          planes[0] = samples.data();
                                          return samples.size();
                                      },
                                      converter) != plat::kAudioOK)
        return {};
    size_t got = 0;
    void* planes[] = {out.data()};
    converter->fill(planes, out.size(), got);
    out.resize(got);
    return out;
}

// The best normalized cross-correlation of `want` against the left channel
// of the interleaved stereo `mix`.
double bestCorrelation(const std::vector<float>& mix, const std::vector<float>& want) {
    // Starting from 0 means that a mix shorter than the wanted tone, or one that matches only with
    // its sign turned, scores 0.
    double best = 0;
    const size_t frames = mix.size() / 2;
    // The last lag is the one where the wanted tone still fits wholly in the mix, so no index runs
    // past its end.
    for (size_t lag = 0; lag + want.size() <= frames; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            const double x = mix[2 * (lag + i)], y = want[i];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        // Dividing by both energies takes the volume out: a mix at half level gives 0.5 /
        // sqrt(0.25) = 1. Silent windows are skipped, as they would divide by zero.
        if (xx > 0 && yy > 0) best = std::max(best, xy / std::sqrt(xx * yy));
    }
    return best;
}

TEST(ContainerSoundObjects, APlayOnceSoundPlaysThroughAPlayerOfThePool) {
    ASSERT_EQ(memInit(), 0);
    plat::testing::TempFolder folder;
    plat::VirtualClock clock;
    auto device = std::make_unique<plat::WavSinkDevice>(clock, folder.path() / "out");
    // The layer takes ownership of the device, so a plain pointer is kept for pumping; it must not
    // be used after the shutdown.
    plat::WavSinkDevice* sink = device.get();
    ASSERT_EQ(audioLayerStartupWith(std::move(device)), 0);
    // Counted after the startup, so the checks rest on the difference and not on how many players
    // are in use already.
    const uint32_t before = plainPlayersInUse();

    // The tone as an archive's 'tWAV', as the easel's and the tools' sounds are.
    memObject* container = toneContainer(2205);
    fileSpec archivePath((folder.path() / "sounds.qvk").c_str(), fileEncodingPOSIX);
    ASSERT_EQ(resCreateArchive(&archivePath), 0);
    resArchive archive = resOpenArchive(&archivePath, false);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(resWriteData(resAdd(resFourCC("tWAV"), 31500, nullptr), memDerefHandle(container),
                           memGetHandleSize(container), 0),
              0);
    ASSERT_EQ(resCloseArchive(archive, false, false), 0);
    // Opened anew after the write, and kept open until the sound made from it has been disposed
    // of.
    archive = resOpenArchive(&archivePath, true);
    ASSERT_NE(archive, nullptr);
    audioObject* tone =
        audioObjNewFromResource(resFind(resFourCC("tWAV"), 31500, archive), 0, 0, nullptr);
    ASSERT_NE(tone, nullptr);
    // The player is borrowed when the object is made, before it is opened.
    EXPECT_EQ(plainPlayersInUse(), before + 1);
    ASSERT_EQ(audioObjOpen(tone, -1), 0);
    // Static, because a lambda without captures, as passed for the callback, can reach no local
    // variable; set to 0 by hand, since a repeated run would find the old count. Only events of
    // kind 1, the end of play, add to it.
    static std::atomic<int> ended;
    ended = 0;
    ASSERT_EQ(audioObjPlay(tone, [](audioObject*, const audioEvent& e, void*) { ended += e.kind == 1; },
                           nullptr),
              0);
    EXPECT_TRUE(audioObjGetState(tone) & audioStatePlaying);
    // The tone lasts 2205 / 22050 = 0.1 s; the loop allows 50 steps of 10 ms, or 0.5 s of virtual
    // time, so a missing end fails the test instead of hanging it.
    for (int i = 0; i < 50 && ended.load() == 0; ++i) {
        clock.advance(std::chrono::milliseconds(10));
        sink->pump();
    }
    ASSERT_EQ(ended.load(), 1);
    EXPECT_FALSE(audioObjGetState(tone) & audioStatePlaying);
    EXPECT_EQ(audioObjDispose(tone), 0);

    // A looping sound borrows a player as well.
    memObject* loop = nullptr;
    {
        // A constant level is enough here, as this sound is opened but never played and so adds
        // nothing to the mix measured below.
        std::vector<int16_t> samples(2205, 9000);
        std::vector<uint8_t> aiff, out;
        vdsound::vdSamplesToAiff(reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * 2,
                                 16, 1, 22050, aiff);
        // The true makes the container a looping one, which the state flag checked below confirms.
        vdsound::vdAiffToContainer(aiff, true, out);
        loop = memAllocHandle(uint32_t(out.size()));
        std::memcpy(memDerefHandle(loop), out.data(), out.size());
    }
    audioObject* looping = audioObjNewFromMemory(loop, 0, nullptr);
    ASSERT_NE(looping, nullptr);
    EXPECT_TRUE(audioObjGetState(looping) & audioStateLooping);
    ASSERT_EQ(audioObjOpen(looping, -1), 0);
    EXPECT_NE(audioObjGetPlayer(looping), nullptr);
    audioObjClose(looping);
    audioObjDispose(looping);
    // The block is freed only after the sound made from it has been closed and disposed of.
    memFreeHandle(loop);
    memFreeHandle(container);
    resCloseArchive(archive, false, false);
    // The sink's file is read only after the layer has been shut down.
    audioLayerShutdown();

    std::unique_ptr<plat::SoundFile> heard;
    std::vector<float> mix;
    ASSERT_EQ(plat::SoundFile::open(folder.path() / "out/stream-1.wav", heard), plat::kAudioOK);
    ASSERT_EQ(heard->readFloat(mix), plat::kAudioOK);
    // The same 2205 frames as the container above; the two counts must be changed together.
    const std::vector<float> want = toneAsPlayed(2205);
    ASSERT_FALSE(want.empty());
    // Below 1 by the player's 256-frame fades at either end.
    EXPECT_GE(bestCorrelation(mix, want), 0.95);
}

} // namespace
