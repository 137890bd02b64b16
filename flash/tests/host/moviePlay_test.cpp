// A movie compiled by swfc plays on a fake clock through the real sound
// objects into the WAV sink: its timeline trace (per drawing: the frame,
// the display list, the sounds started and stopped) matches its golden,
// and the sink holds the buzz's three passes from the frame that starts it.

#include "flash/host/host.h"

#include "audio/audioLayer.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/player.h"
#include "flash/swf/sounds.h"
#include "flash/tests/host/SinkTest.h"
#include "flash/tests/swf/TimelineBuilder.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"
#include "framework/memory/memory.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/wav_sink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program's host, with what the sounds ask of it written to the trace.
class TracingHost final : public swf::i_host {
  public:
    explicit TracingHost(std::ostringstream& trace) : trace_(trace) {}
    int32_t addRef() override { return 0; }
    int32_t release() override { return 0; }
    int queryInterface(const char* type, void** out) override { return Pictorion::theHost().queryInterface(type, out); }
    int createWavePlay(swf::i_waveplay** player, swf::i_wavedata* data) override {
        swf::i_waveplay* real = nullptr;
        if (int e = Pictorion::theHost().createWavePlay(&real, data)) return e;
        auto* s = dynamic_cast<swf::sound*>(data);
        *player = new Tracing(real, s ? s->id() : 0, trace_);
        return 0;
    }

  private:
    struct Tracing final : swf::i_waveplay {
        Tracing(swf::i_waveplay* real, uint16_t id, std::ostringstream& trace) : real(real), id(id), trace(trace) {}
        int32_t addRef() override { return ++references; }
        int32_t release() override {
            if (references > 1) return --references;
            real->release();
            delete this;
            return 0;
        }
        int queryInterface(const char* type, void** out) override { return real->queryInterface(type, out); }
        int play(int32_t ms, int32_t loops) override {
            trace << " +sound" << id << "@" << ms << "ms*" << loops;
            return real->play(ms, loops);
        }
        int stop() override {
            trace << " -sound" << id;
            return real->stop();
        }
        swf::i_waveplay* real;
        uint16_t id;
        std::ostringstream& trace;
        int32_t references = 1;
    };
    std::ostringstream& trace_;
};

class MoviePlay : public flashtest::SinkTest {
  protected:
    void SetUp() override {
        SinkTest::SetUp();
        previous = *swf::hostCell();
        *swf::hostCell() = &host;
    }
    void TearDown() override {
        *swf::hostCell() = previous;
        SinkTest::TearDown();
    }
    // The sink's first channel and its rate.
    std::vector<int16_t> sink(int* rate) {
        int channels = 1;
        const std::vector<int16_t> all = frames(&channels, rate);
        std::vector<int16_t> out;
        for (size_t i = 0; i + size_t(channels) <= all.size(); i += size_t(channels)) out.push_back(all[i]);
        return out;
    }

    std::ostringstream trace;
    TracingHost host{trace};
    swf::i_host* previous = nullptr;
};

TEST_F(MoviePlay, TheBeeFliesBuzzesAndLandsAsItsGoldenSays) {
    const std::vector<uint8_t> bytes = readFile(fs::path(DAUBERY_FLASH_TEST_MOVIES) / "bee.swf");
    ASSERT_FALSE(bytes.empty());
    swftest::Loaded movie(bytes);
    ASSERT_EQ(movie.result, 0);
    swf::player p(&movie.def);
    p.clearFlags(swf::player::flagBackground);
    p.resume(0);
    uint32_t buzzAt = 0, streamAt = 0;
    for (uint32_t t = 10; t <= 1500; t += 10) {
        clock.advance(std::chrono::milliseconds(10));
        device->pump();
        // The sink writes frames while something sounds.
        if (!streamAt && !device->files().empty()) {
            std::error_code e;
            const auto size = fs::file_size(device->files().front(), e);
            if (!e && size > 4096) streamAt = t;
        }
        wkxRunAllTasks();
        const size_t before = trace.str().size();
        if (p.render(nullptr, t) == 0 || trace.str().size() != before) {
            const std::string sounds = trace.str().substr(before);
            trace.str(trace.str().substr(0, before));
            trace.seekp(0, std::ios::end);
            trace << t << " f" << p.frameCounter() << " " << swftest::listing(p.list(), true) << sounds << "\n";
            if (!buzzAt && sounds.find("+sound") != std::string::npos) buzzAt = t;
        }
    }
    const fs::path golden = fs::path(DAUBERY_FLASH_MOVIE_SOURCES) / "bee.trace";
    if (std::getenv("DAUBERY_WRITE_FLASH_FIXTURES")) std::ofstream(golden) << trace.str();
    const std::vector<uint8_t> expected = readFile(golden);
    EXPECT_EQ(trace.str(), std::string(expected.begin(), expected.end())) << "DAUBERY_WRITE_FLASH_FIXTURES=1 rewrites it";
    EXPECT_EQ(buzzAt, 270u);

    // The buzz: 0.18 s of sound then 0.06 s of silence, three times from
    // 270 ms. The sink writes while sound plays: its file passes 4 KB within
    // two 10 ms pumps after the frame, and the buzz is at the start of what
    // it wrote (within one 50 ms buffer).
    int rate = 0;
    const std::vector<int16_t> out = sink(&rate);
    ASSERT_GT(rate, 0);
    std::vector<std::pair<size_t, size_t>> bursts; // first and last sounding frame
    const size_t gap = size_t(rate) * 30 / 1000;
    for (size_t i = 0; i < out.size(); ++i) {
        if (std::abs(int(out[i])) < 600) continue;
        if (bursts.empty() || i - bursts.back().second > gap) bursts.push_back({i, i});
        else bursts.back().second = i;
    }
    ASSERT_EQ(bursts.size(), 3u);
    const double pass = 0.24 * rate, buffer = 0.05 * rate;
    EXPECT_GE(streamAt, 270u);
    EXPECT_LE(streamAt, 270u + 20);
    EXPECT_LT(double(bursts[0].first), buffer);
    for (size_t k = 1; k < 3; ++k) EXPECT_NEAR(double(bursts[k].first - bursts[k - 1].first), pass, 0.01 * rate);
    for (const auto& [first, last] : bursts) EXPECT_NEAR(double(last - first), 0.18 * rate, 0.02 * rate);
}

} // namespace

namespace {

TEST_F(MoviePlay, EightBitSoundsPlayAtTheirLevel) {
    // Half a second of an 8-bit 441 Hz tone, 64 steps either side of the middle (half of full scale).
    std::vector<uint8_t> body{1, 0, uint8_t(0 << 4 | 2 << 2 | 0), 0, 0, 0, 0};
    const uint32_t n = 11025;
    for (int i = 0; i < 4; ++i) body[3 + size_t(i)] = uint8_t(n >> (8 * i));
    for (uint32_t i = 0; i < n; ++i) body.push_back(uint8_t(std::lround(128 + 64 * std::sin(2 * M_PI * 441 * i / 22050.0))));
    swftest::Loaded movie(swftest::MovieBuilder().tag(swf::codeDefineSound, body).tag(swf::codeStartSound, {1, 0, 0}).tag(swf::codeDoAction, {0x07, 0}).showFrame().end());
    ASSERT_EQ(movie.result, 0);
    swf::player p(&movie.def);
    p.resume(0);
    for (uint32_t t = 10; t <= 800; t += 10) {
        clock.advance(std::chrono::milliseconds(10));
        device->pump();
        wkxRunAllTasks();
        p.render(nullptr, t);
    }
    int rate = 0;
    int loudest = 0;
    size_t sounding = 0;
    for (int16_t v : sink(&rate)) {
        loudest = std::max(loudest, std::abs(int(v)));
        if (std::abs(int(v)) > 12000) ++sounding;
    }
    EXPECT_NEAR(loudest, 64 << 8, 1200);
    // Above three quarters of the peak: a third of a sine's time.
    EXPECT_NEAR(double(sounding) / rate, 0.5 * 0.46, 0.05);
}

} // namespace
