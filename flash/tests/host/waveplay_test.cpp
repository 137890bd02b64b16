// The host's wave player: a tone from a fake wave data played through the
// real sound objects into a WAV sink, its record, its loops, the end handled
// by the task on the main thread, and release.

#include "flash/host/host.h"
#include "flash/host/waveplay.h"
#include "flash/tests/host/SinkTest.h"

#include "audio/XDecoders.h"
#include "audio/audioLayer.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"
#include "framework/memory/memory.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/wav_sink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Pictorion::waveplay;

// Half a second of a 441 Hz tone at 22050 Hz, 16-bit mono.
struct ToneData : swf::i_wavedata {
    std::vector<int16_t> samples;
    int32_t references = 1;
    int disposed = 0;
    int reads = 0;
    swf::i_waveplay* disposedPlayer = nullptr;
    ToneData() : samples(11025) {
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(12000 * std::sin(2 * M_PI * 441 * double(i) / 22050));
    }
    int32_t addRef() override { return ++references; }
    int32_t release() override { return --references; }
    int queryInterface(const char*, void** out) override {
        *out = nullptr;
        return swf::errNoInterface;
    }
    void dispose(swf::i_waveplay* player) override {
        ++disposed;
        disposedPlayer = player;
    }
    int getFormat(uint16_t* channels, uint16_t* bits, int32_t* rate, int32_t* count) override {
        *channels = 1, *bits = 16, *rate = 22050, *count = int32_t(samples.size());
        return 0;
    }
    int readSamples(int32_t first, int32_t count, void* destination) override {
        ++reads;
        if (first < 0 || count < 0 || size_t(first) + size_t(count) > samples.size()) return swf::errBadData;
        std::memcpy(destination, samples.data() + first, size_t(count) * 2);
        return 0;
    }
};

class WavePlay : public flashtest::SinkTest {
  protected:
    void play(double seconds) {
        for (int i = 0; i < int(seconds * 20); ++i) {
            clock.advance(std::chrono::milliseconds(50));
            device->pump();
        }
    }
    // The loudest sample and the sounding frames written to the sink.
    std::pair<int, size_t> written() {
        int loudest = 0, channels = 1, rate = 0;
        size_t sounding = 0;
        const std::vector<int16_t> s = frames(&channels, &rate);
        for (size_t i = 0; i + size_t(channels) <= s.size(); i += size_t(channels)) {
            int frame = 0;
            for (int c = 0; c < channels; ++c) frame = std::max(frame, std::abs(int(s[i + size_t(c)])));
            loudest = std::max(loudest, frame);
            if (frame > 1000) ++sounding;
        }
        return {loudest, sounding};
    }
    static uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

};

TEST_F(WavePlay, TheToneLandsInTheSinkAndItsEndIsHandledByTheTask) {
    ToneData tone;
    swf::i_waveplay* player = nullptr;
    ASSERT_EQ(Pictorion::theHost().createWavePlay(&player, &tone), 0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(tone.references, 2);
    ASSERT_EQ(player->play(0, 0), 0);
    auto* w = static_cast<waveplay*>(player);
    ASSERT_NE(w->soundRecord(), nullptr);
    const auto* r = static_cast<const uint8_t*>(memDerefHandle(w->soundRecord()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r), 4), "QRVK");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 8), 8), "WAVEData");
    EXPECT_EQ(r[28] << 8 | r[29], 666);
    EXPECT_EQ(be32(r + 36), 0u); // no loops: loop end 0
    EXPECT_GT(tone.reads, 0);
    // The decoder was registered only while the sound was made.
    EXPECT_EQ(audioMakeDecoder(666, {r, 48}, 40, {}), nullptr);

    play(0.3);
    wkxRunAllTasks();
    EXPECT_EQ(tone.disposed, 0);
    play(0.5);
    // The end is noticed on the device's side; the wave data hears of it
    // only from the task on the main thread.
    EXPECT_EQ(tone.disposed, 0);
    wkxRunAllTasks();
    EXPECT_EQ(tone.disposed, 1);
    EXPECT_EQ(tone.disposedPlayer, player);
    wkxRunAllTasks();
    EXPECT_EQ(tone.disposed, 1);

    const auto [loudest, sounding] = written();
    EXPECT_GT(loudest, 8000);
    // Half a second at the sink's rate, whatever it is: at least 0.4 s worth
    // of 22050 Hz frames, counted at the output (44100 or 48000 Hz).
    EXPECT_GT(sounding, size_t(0.4 * 22050));
    EXPECT_EQ(player->release(), 0);
    EXPECT_EQ(tone.references, 1);
}

TEST_F(WavePlay, LoopsAndStartOffset) {
    // Loops are passes laid end to end, never the sound layer's endless loop.
    const struct {
        int32_t loops;
        uint32_t frames;
    } cases[] = {{0, 11025}, {3, 4 * 11025}};
    for (const auto& c : cases) {
        ToneData tone;
        swf::i_waveplay* player = nullptr;
        ASSERT_EQ(Pictorion::theHost().createWavePlay(&player, &tone), 0);
        ASSERT_EQ(player->play(0, c.loops), 0);
        const auto* r = static_cast<const uint8_t*>(memDerefHandle(static_cast<waveplay*>(player)->soundRecord()));
        EXPECT_EQ(r[30] << 8 | r[31], 0);
        EXPECT_EQ(be32(r + 22), c.frames);
        EXPECT_EQ(be32(r + 36), 0u);
        EXPECT_EQ(be32(r + 44), 11025u);
        player->release();
    }
    // From 250 ms on, a quarter of a second sounds.
    ToneData tone;
    swf::i_waveplay* player = nullptr;
    ASSERT_EQ(Pictorion::theHost().createWavePlay(&player, &tone), 0);
    ASSERT_EQ(player->play(250, 0), 0);
    play(0.6);
    wkxRunAllTasks();
    EXPECT_EQ(tone.disposed, 1);
    const auto [loudest, sounding] = written();
    EXPECT_GT(loudest, 8000);
    const double seconds = double(sounding) / 22050;
    EXPECT_LT(seconds, 0.6); // a quarter second at 44.1 or 48 kHz counts as up to 0.55
    player->release();
}

TEST_F(WavePlay, ReleaseAtOneDestroysAndStops) {
    ToneData tone;
    swf::i_waveplay* player = nullptr;
    ASSERT_EQ(Pictorion::theHost().createWavePlay(&player, &tone), 0);
    void* same = nullptr;
    ASSERT_EQ(player->queryInterface(swf::interfaceName<swf::i_waveplay>(), &same), 0);
    EXPECT_EQ(same, player);
    EXPECT_EQ(player->release(), 1);
    void* none = player;
    EXPECT_EQ(player->queryInterface(swf::interfaceName<swf::i_jpeg>(), &none), swf::errNoInterface);
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(player->play(0, 0), 0);
    play(0.1);
    EXPECT_EQ(player->release(), 0); // destroyed: its sound stopped, the data released
    EXPECT_EQ(tone.references, 1);
    const size_t before = written().second;
    play(0.6);
    wkxRunAllTasks();
    // A stopped pool player fades out over at most 256 frames, then is silent.
    EXPECT_LE(written().second, before + 256);
    EXPECT_EQ(tone.disposed, 0);
}

TEST_F(WavePlay, FormatErrorsAndTheRegistry) {
    struct Broken : ToneData {
        int getFormat(uint16_t*, uint16_t*, int32_t*, int32_t*) override { return 1234; }
    } broken;
    swf::i_waveplay* player = nullptr;
    ASSERT_EQ(Pictorion::theHost().createWavePlay(&player, &broken), 0);
    EXPECT_EQ(player->play(0, 0), 1234);
    EXPECT_EQ(player->stop(), 0);
    player->release();
    EXPECT_EQ(audioUnregisterDecoder(nullptr), 10751);
    // The newest registration for an encoding wins; removing it uncovers the
    // one before.
    static int made = 0;
    auto first = [](std::span<const uint8_t>, size_t, const pcmXDecFormat&) -> pcmXDec* { made = 1; return nullptr; };
    auto second = [](std::span<const uint8_t>, size_t, const pcmXDecFormat&) -> pcmXDec* { made = 2; return nullptr; };
    audioDecoderEntry* a = audioRegisterDecoder(700, first);
    audioDecoderEntry* b = audioRegisterDecoder(700, second);
    audioMakeDecoder(700, {}, 0, {});
    EXPECT_EQ(made, 2);
    EXPECT_EQ(audioUnregisterDecoder(b), 0);
    audioMakeDecoder(700, {}, 0, {});
    EXPECT_EQ(made, 1);
    EXPECT_EQ(audioUnregisterDecoder(a), 0);
}

} // namespace
