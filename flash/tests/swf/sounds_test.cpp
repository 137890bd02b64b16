// Sounds of movies: DefineSound's formats and codecs (ADPCM through the
// platform's codec), StartSound's sync rules, and where a playing sound is
// positioned, on a fake host that records what it is asked to play.

#include "flash/tests/swf/TimelineBuilder.h"

#include "flash/swf/sounds.h"
#include "platform/audio/SwfAdpcm.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace swftest;

// Bits written most significant first.
struct BitWriter {
    // Each put appends to this buffer, and bit counts every bit written so far, so bit % 8 is the
    // next free position in the last byte. Unused low bits of that byte stay zero.
    bytes out;
    int bit = 0;
    void put(uint32_t v, int n) {
        // Only the low n bits of v are written and higher bits are dropped, so a negative sample
        // cast to 16 bits goes out in its two's complement form.
        for (int i = n - 1; i >= 0; --i) {
            // A zero byte is added just before its first bit is needed, which means a stream
            // ending on a byte boundary gets no extra byte.
            if (bit % 8 == 0) out.push_back(0);
            if ((v >> i) & 1) out.back() |= uint8_t(0x80 >> (bit % 8));
            ++bit;
        }
    }
};

// Builds the body of a DefineSound tag. The count is in frames and is written as given, not
// checked against the data, which lets the refusal cases claim more than they hold.
bytes soundTag(uint16_t id, uint8_t format, uint8_t rateCode, bool sixteen, bool stereo, uint32_t count, const bytes& data) {
    bytes b;
    put16(b, id);
    // Format sits in the top four bits, then two bits of rate, one of sample width and one of
    // channels. Format 1, rate code 2, 16-bit mono gives 0x10 | 0x08 | 0x02 = 0x1A.
    b.push_back(uint8_t(format << 4 | rateCode << 2 | (sixteen ? 2 : 0) | (stereo ? 1 : 0)));
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(count >> (8 * i)));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The buffer holds 16-bit values, one per channel per frame, so this suits sounds that decode to
// 16 bits, as the ADPCM ones here do.
std::vector<int16_t> samplesOf(swf::tagDefineSound& s, int32_t first, int32_t count) {
    std::vector<int16_t> out(size_t(count) * s.channels);
    EXPECT_EQ(s.readSamples(first, count, out.data()), 0);
    return out;
}

// A template because the test's Case struct is local to it; only sixteen and stereo are read. The
// frame count comes from the data: 40 bytes of 16-bit stereo at 4 bytes a frame make 10 frames.
template <class C> bytes movie(uint8_t rateCode, const C& c, const bytes& data) {
    const uint32_t frameBytes = (c.sixteen ? 2 : 1) * (c.stereo ? 2 : 1);
    return MovieBuilder()
        .tag(swf::codeDefineSound, soundTag(3, 0, rateCode, c.sixteen, c.stereo, uint32_t(data.size() / frameBytes), data))
        .showFrame()
        .end();
}

TEST(Sounds, DefineSoundReadsAndWritesBack) {
    struct Case {
        uint8_t rateCode;
        int32_t rate;
        bool sixteen, stereo;
    };
    for (const Case c : {Case{0, 5512, false, false}, Case{1, 11025, true, false}, Case{2, 22050, false, true},
                         Case{3, 44100, true, true}}) {
        SCOPED_TRACE(c.rate);
        const uint32_t frameBytes = (c.sixteen ? 2 : 1) * (c.stereo ? 2 : 1);
        bytes data(10 * frameBytes);
        // Since 7 and 256 share no factor, no value repeats within the 40 bytes at most used here,
        // so a read from the wrong offset shows up.
        for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
        const bytes movieBytes = movie(c.rateCode, c, data);
        Loaded m(movieBytes);
        ASSERT_EQ(m.result, 0);
        auto* s = m.first<swf::tagDefineSound>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->rate, c.rate);
        EXPECT_EQ(s->bits, c.sixteen ? 16 : 8);
        EXPECT_EQ(s->channels, c.stereo ? 2 : 1);
        // Writing the loaded movie must give back the same bytes, header fields and samples alike.
        EXPECT_EQ(written(m.def), movieBytes);
        // Uncompressed samples come out as stored.
        bytes got(4 * frameBytes);
        ASSERT_EQ(s->readSamples(3, 4, got.data()), 0);
        EXPECT_EQ(got, bytes(data.begin() + 3 * frameBytes, data.begin() + 7 * frameBytes));
        // Frames 8 to 11 run past the 10 there are. The read is refused, not cut short, unlike
        // readBytes, which pads with zeros.
        EXPECT_EQ(s->readSamples(8, 4, got.data()), swf::errBadData);
    }
}

TEST(Sounds, DefineSoundRefusals) {
    // The counts are chosen against the data: 6 frames of 16-bit mono need 12 bytes and get 10. In
    // the ADPCM case the leading bits 10 mean 4-bit codes, so 100 frames need 24 header bits and
    // 99 × 4 code bits, 420 in all, against 160 present.
    const struct {
        const char* name;
        bytes body;
    } cases[] = {
        {"format 2", soundTag(1, 2, 2, true, false, 0, {})},
        {"format 3", soundTag(1, 3, 2, true, false, 0, {})},
        {"more PCM frames than data", soundTag(1, 0, 2, true, false, 6, bytes(10))},
        {"more ADPCM frames than bits", soundTag(1, 1, 2, true, false, 100, bytes(20, 0x80))},
        {"over the sound layer's limit", soundTag(1, 0, 2, false, false, swf::kMaxSoundFrames + 1, bytes(4))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded m(MovieBuilder().tag(swf::codeDefineSound, c.body).showFrame().end());
        EXPECT_EQ(m.result, swf::errBadData);
    }
}

TEST(Sounds, ReadBytesPastTheEndGivesZeros) {
    Loaded m(MovieBuilder().tag(swf::codeDefineSound, soundTag(1, 0, 1, false, false, 20, bytes(20, 0x55))).showFrame().end());
    auto* s = m.first<swf::tagDefineSound>();
    ASSERT_NE(s, nullptr);
    // The filler differs from both the sample value and zero, which proves that the tail was
    // really written.
    bytes got(10, 0xEE);
    ASSERT_EQ(s->readBytes(16, 10, got.data()), 0);
    EXPECT_EQ(got, (bytes{0x55, 0x55, 0x55, 0x55, 0, 0, 0, 0, 0, 0}));
}

// A hand-made ADPCM stream: two blocks (4097 frames), mono.
bytes twoBlocks(int codeBits) {
    BitWriter w;
    // The code width is stored once, as width minus 2, at the head of the stream. The second block
    // below does not repeat it.
    w.put(uint32_t(codeBits - 2), 2);
    w.put(uint16_t(1000), 16);
    w.put(0, 6);
    // The block header supplies frame 0, so 4095 codes complete a block of 4096 frames. The codes
    // alternate between sign bit set and clear with the same magnitude, to keep the samples from
    // drifting far.
    for (int i = 0; i < 4095; ++i) w.put(uint32_t(i % 2 ? 1 : (1u << (codeBits - 1)) | 1), codeBits);
    // The second block is a header alone: its sample is frame 4096, the last one, and no codes
    // follow.
    w.put(uint16_t(int16_t(-2000)), 16);
    w.put(5, 6);
    return w.out;
}

TEST(Sounds, AdpcmBlocksStartEvery4096Frames) {
    for (int codeBits : {2, 3, 4, 5}) {
        SCOPED_TRACE(codeBits);
        Loaded m(MovieBuilder().tag(swf::codeDefineSound, soundTag(1, 1, 2, true, false, 4097, twoBlocks(codeBits))).showFrame().end());
        ASSERT_EQ(m.result, 0);
        auto* s = m.first<swf::tagDefineSound>();
        const std::vector<int16_t> got = samplesOf(*s, 0, 4097);
        EXPECT_EQ(got[0], 1000);
        EXPECT_EQ(got[4096], -2000);
        // Guards against the second header being taken one frame early.
        EXPECT_NE(got[4095], -2000);
    }
    // The same from libavcodec's encoder: every block header holds its sample exactly.
    std::vector<int16_t> tone(4097);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(9000 * std::sin(double(i) / 7));
    bytes coded;
    ASSERT_TRUE(plat::encodeSwfAdpcm(tone.data(), 4097, 1, 22050, &coded));
    Loaded m(MovieBuilder().tag(swf::codeDefineSound, soundTag(1, 1, 2, true, false, 4097, coded)).showFrame().end());
    ASSERT_EQ(m.result, 0);
    auto* s = m.first<swf::tagDefineSound>();
    const std::vector<int16_t> got = samplesOf(*s, 0, 4097);
    EXPECT_EQ(got[4096], tone[4096]);
    // The coded data must survive a load and save byte for byte, with no trace of decoding.
    EXPECT_EQ(written(m.def), MovieBuilder().tag(swf::codeDefineSound, soundTag(1, 1, 2, true, false, 4097, coded)).showFrame().end());
}

TEST(Sounds, AdpcmCodeStepsAndSeeking) {
    // Step index 8 (step 16); code 1011 subtracts 2 + 8 + 4 and lowers the index to 7 (step 14).
    BitWriter w;
    // A stored width of 2 means 4-bit codes. The header gives frame 0 and the 42 codes after it
    // give the rest of the 43 frames.
    w.put(2, 2);
    w.put(0, 16);
    w.put(8, 6);
    w.put(0b1011, 4);
    w.put(0b0000, 4);
    // Stepping by 5 modulo 16 visits all sixteen codes, so each sign and magnitude is used.
    for (int i = 0; i < 40; ++i) w.put(uint32_t(i * 5 % 16), 4);
    Loaded m(MovieBuilder().tag(swf::codeDefineSound, soundTag(1, 1, 2, true, false, 43, w.out)).showFrame().end());
    ASSERT_EQ(m.result, 0);
    auto* s = m.first<swf::tagDefineSound>();
    const std::vector<int16_t> first = samplesOf(*s, 0, 43);
    EXPECT_EQ(first[1], -14);
    // Code 0 still adds an eighth of the step: 14 >> 3 is 1, giving -13.
    EXPECT_EQ(first[2], -14 + (14 >> 3));
    // A backward seek gives the first pass's samples.
    const std::vector<int16_t> later = samplesOf(*s, 30, 13);
    // An ADPCM sample depends on the codes before it in its block, so going back means decoding
    // again from an earlier point. The read at 30 already goes back from 43, and this one goes
    // back further.
    const std::vector<int16_t> again = samplesOf(*s, 5, 10);
    EXPECT_EQ(again, std::vector<int16_t>(first.begin() + 5, first.begin() + 15));
    EXPECT_EQ(later, std::vector<int16_t>(first.begin() + 30, first.end()));
}

// A fake host whose players record what they are asked.
struct FakeHost final : swf::i_host {
    // Starts with one reference, owned by whoever called createWavePlay, and deletes itself when
    // the last is released. The host must outlive it, since it reports there through a plain
    // reference.
    struct Player final : swf::i_waveplay {
        explicit Player(FakeHost& h) : host(h) {}
        int32_t addRef() override { return ++refs; }
        int32_t release() override {
            if (--refs > 0) return refs;
            ++host.released;
            delete this;
            return 0;
        }
        int queryInterface(const char*, void** out) override {
            *out = nullptr;
            return swf::errNoInterface;
        }
        int play(int32_t ms, int32_t loops) override {
            // The request is recorded even when playFails makes the call fail.
            host.plays.push_back({ms, loops});
            return host.playFails;
        }
        int stop() override {
            ++host.stops;
            return 0;
        }
        FakeHost& host;
        int32_t refs = 1;
    };
    // The host is a member of the fixture, so reference counts do not govern its lifetime.
    int32_t addRef() override { return 0; }
    int32_t release() override { return 0; }
    int queryInterface(const char*, void** out) override {
        *out = nullptr;
        return swf::errNoInterface;
    }
    int createWavePlay(swf::i_waveplay** p, swf::i_wavedata* data) override {
        // A failing call leaves lastData and the caller's pointer untouched.
        if (createFails) return createFails;
        lastData = data;
        *p = new Player(*this);
        return 0;
    }
    std::vector<std::pair<int32_t, int32_t>> plays;
    int stops = 0, released = 0, createFails = 0, playFails = 0;
    swf::i_wavedata* lastData = nullptr;
};

// Puts the fake in the global host cell for one test and restores the old one afterwards. Movies
// are locals of the test body, so they are destroyed while the fake is still installed. Each test
// gets a new host with zeroed counters.
struct WithHost : testing::Test {
    void SetUp() override {
        previous = *swf::hostCell();
        *swf::hostCell() = &host;
    }
    void TearDown() override { *swf::hostCell() = previous; }
    FakeHost host;
    swf::i_host* previous = nullptr;
};

// Only the in point (flag 0x01) and the loop count (flag 0x04) have data written here, in that
// order. Flags 0x10 and 0x20 in the cases below add no bytes.
bytes startSound(uint16_t id, uint8_t flags, uint16_t loops = 0, uint32_t in = 0) {
    bytes b;
    put16(b, id);
    b.push_back(flags);
    if (flags & 0x01)
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(in >> (8 * i)));
    if (flags & 0x04) put16(b, loops);
    return b;
}

// Seconds of 22050 Hz 8-bit mono (each frame the low byte of its number),
// at 12 frames a second, started on frame 1.
bytes soundMovie(const std::vector<bytes>& starts, uint16_t frames = 30, uint32_t seconds = 1) {
    MovieBuilder b(6, {0, 0, 11000, 8000}, 0x0C00, frames);
    bytes data(22050 * seconds);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
    b.tag(swf::codeDefineSound, soundTag(7, 0, 2, false, false, uint32_t(data.size()), data));
    // All the starts go in the first frame, in the order given, which the sync rule cases depend
    // on.
    for (const bytes& s : starts) b.tag(swf::codeStartSound, s);
    b.showFrame();
    for (uint16_t i = 1; i < frames; ++i) b.showFrame();
    return b.end();
}

TEST_F(WithHost, StartSoundAndItsSyncRules) {
    const struct {
        const char* name;
        std::vector<bytes> starts;
        size_t playing;
        size_t plays;
    } cases[] = {
        {"a plain start", {startSound(7, 0)}, 1, 1},
        {"two starts play twice", {startSound(7, 0), startSound(7, 0)}, 2, 2},
        {"no multiple while playing starts nothing", {startSound(7, 0), startSound(7, 0x10)}, 1, 1},
        {"stop ends it and starts nothing", {startSound(7, 0), startSound(7, 0x20)}, 0, 1},
        // No sound: no length, finished at once.
        {"a missing sound plays nothing", {startSound(9, 0)}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.plays.clear();
        Played m(soundMovie(c.starts));
        ASSERT_EQ(m.loaded.result, 0);
        m.p->resume(0);
        m.p->render(nullptr, 100);
        // The list holds sounds still alive, while the host's record keeps every request. The stop
        // case therefore ends with none playing but one play recorded.
        EXPECT_EQ(m.p->sounds().size(), c.playing);
        EXPECT_EQ(host.plays.size(), c.plays);
    }
    // The host failing to make a player: its error, the instance deleted.
    host.createFails = swf::errMemory;
    Played m(soundMovie({startSound(7, 0)}));
    m.p->resume(0);
    m.p->render(nullptr, 100);
    EXPECT_TRUE(m.p->sounds().empty());
    EXPECT_EQ(m.p->lastError(), swf::errMemory);
}

TEST_F(WithHost, APlayingSoundIsPositionedByTheFramesSinceItStarted) {
    // One second a pass, two loops (three passes); resumed after a pause at
    // frame counters 1 (start), 7, 19 and 31 (past the end).
    Played m(soundMovie({startSound(7, 0x04, 2)}, 40));
    m.p->resume(0);
    m.p->render(nullptr, 100);
    ASSERT_EQ(host.plays.size(), 1u);
    EXPECT_EQ(host.plays[0], (std::pair<int32_t, int32_t>{0, 2}));
    swf::sound* s = m.p->sounds().front();
    EXPECT_EQ(s->startFrame(), 0);
    // Moving to a frame leaves the sound's start frame at 0, so the elapsed time grows with the
    // jump. The play count checked after the resume shows that neither jump nor pause asked for
    // another play.
    for (uint16_t f : {6, 18}) m.p->gotoFrame(f);
    m.p->pause();
    EXPECT_GE(host.stops, 1);
    m.p->resume(1000);
    // 18 frames at 12 a second: 1500 ms; a pass is 999 ms in the fixed-point
    // steps: one pass used up, one loop left.
    ASSERT_EQ(host.plays.size(), 2u);
    EXPECT_EQ(host.plays[1], (std::pair<int32_t, int32_t>{501, 1}));
    m.p->gotoFrame(37);
    m.p->resume(2000);
    // 37 frames: 3083 ms, past three passes: finished and deleted.
    EXPECT_EQ(host.plays.size(), 2u);
    EXPECT_TRUE(m.p->sounds().empty());
}

TEST_F(WithHost, InPointsAreInTheSoundsOwnRate) {
    Played m(soundMovie({startSound(7, 0x01, 0, 44100)}, 30, 2));
    m.p->resume(0);
    m.p->render(nullptr, 100);
    ASSERT_EQ(m.p->sounds().size(), 1u);
    swf::sound* s = m.p->sounds().front();
    // In points count at 44100 a second, so 44100 becomes frame 22050 of a 22050 Hz sound. With no
    // out point given, the end is the sound's own length, 2 × 22050 frames.
    EXPECT_EQ(s->inPoint(), 22050u);
    EXPECT_EQ(s->outPoint(), 44100u);
    uint16_t c = 0, b = 0;
    int32_t r = 0, n = -1;
    EXPECT_EQ(s->getFormat(&c, &b, &r, &n), 0);
    // What is left to play: 44100 - 22050 frames.
    EXPECT_EQ(n, 22050);
    uint8_t first[2] = {};
    ASSERT_EQ(s->readSamples(0, 2, first), 0);
    // Frame 0 of the playing sound is its in point, so the first byte is the low byte of 22050,
    // which is 34, and the next is 35.
    EXPECT_EQ(first[0], uint8_t(22050));
    EXPECT_EQ(first[1], uint8_t(22051));
    // An in point at the end leaves nothing to play: finished at once.
    Played end(soundMovie({startSound(7, 0x01, 0, 44100)}));
    // The first movie has already recorded a play on the shared host, so the list is emptied
    // before checking that this one adds none.
    host.plays.clear();
    end.p->resume(0);
    end.p->render(nullptr, 100);
    EXPECT_TRUE(end.p->sounds().empty());
    EXPECT_TRUE(host.plays.empty());
}

TEST_F(WithHost, StopSoundsAndTheEndOfPlaying) {
    Played m(soundMovie({startSound(7, 0)}, 3));
    m.p->resume(0);
    m.p->render(nullptr, 100);
    ASSERT_EQ(m.p->sounds().size(), 1u);
    // The host says playing has ended: the player lets the sound go at its next drawing.
    host.lastData->dispose(nullptr);
    m.p->render(nullptr, 110);
    EXPECT_TRUE(m.p->sounds().empty());
    // The count rises only when a player's last reference goes, so 1 shows that the sound gave up
    // its player and nothing else held it.
    EXPECT_EQ(host.released, 1);
}

} // namespace
