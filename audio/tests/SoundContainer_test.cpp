#include "audio/SoundContainer.h"

#include "vdriver/audioObj.h"
#include "vdriver/sound/vdSoundForms.h"
#include "vdriver/tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// A container made by sound import from the test signal.
Bytes container(size_t frames, int channels, int rate, bool loop) {
    std::vector<int16_t> samples;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(int16_t(soundtest::signal(i, c, rate) * 32000));
    Bytes aiff, out;
    EXPECT_EQ(vdsound::vdSamplesToAiff(reinterpret_cast<const uint8_t*>(samples.data()),
                                       samples.size() * 2, 16, channels, uint32_t(rate), aiff),
              0);
    EXPECT_EQ(vdsound::vdAiffToContainer(aiff, loop, out), 0);
    return out;
}

// Mono and stereo, odd and even lengths, looping or not: the layer's decoder
// gives the samples the import tests' reference reader gives.
TEST(SoundContainer, DecodesAsTheReferenceReader) {
    struct Case {
        size_t frames;
        int channels;
        int rate;
        bool loop;
    } cases[] = {{1001, 1, 11025, false}, {2000, 1, 22050, true}, {777, 2, 44100, false},
                 {1, 1, 22050, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.channels << " channels");
        const Bytes block = container(c.frames, c.channels, c.rate, c.loop);
        audiolayer::DecodedSound sound;
        ASSERT_EQ(audiolayer::decodeSoundContainer(block, sound), 0);
        const soundtest::Decoded reference = soundtest::readContainer(block.data(), block.size());
        ASSERT_TRUE(reference.ok) << reference.error;
        EXPECT_EQ(sound.rate, c.rate);
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.frames, c.frames);
        EXPECT_EQ(sound.loops, c.loop);
        if (c.loop) {
            EXPECT_EQ(sound.loopEnd, c.frames - 1);
        }
        EXPECT_EQ(sound.samples, reference.samples);
    }
}

// Blocks that are no container, or whose sound chunk does not hold together,
// are refused by their code and never read past their end.
TEST(SoundContainer, RefusesMalformedBlocks) {
    const Bytes good = container(300, 1, 22050, false);
    // Offset of the Data chunk: 20 + the ADPC chunk's size field.
    const size_t data = 20 + vdsound::be32(good.data() + 16);
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    struct Case {
        const char* what;
        Bytes block;
        int32_t code;
    } cases[] = {
        {"empty", {}, audioErrNotContainer},
        {"wrong magic", with(0, {'Q', 'R', 'V', 'X'}), audioErrNotContainer},
        {"not a sound", with(8, {'P', 'I', 'C', 'T'}), audioErrNotContainer},
        {"cut before its sound", Bytes(good.begin(), good.begin() + long(data)), audioErrNotContainer},
        {"cut in its codes", Bytes(good.begin(), good.end() - 100), audioErrNotContainer},
        {"ADPC chunk past the end", with(16, {0x7F, 0xFF, 0xFF, 0xFF}), audioErrNotContainer},
        {"eight-bit samples", with(data + 14, {8}), 10705},
        {"three channels", with(data + 15, {3}), 10705},
        {"unknown encoding", with(data + 16, {0, 2}), 10705},
        {"no rate", with(data + 8, {0, 0}), 10705},
    };
    for (const Case& c : cases) {
        audiolayer::DecodedSound sound;
        EXPECT_EQ(audiolayer::decodeSoundContainer(c.block, sound), c.code) << c.what;
        EXPECT_TRUE(sound.samples.empty()) << c.what;
    }
    // Frames beyond the codes are read as silence.
    audiolayer::DecodedSound sound;
    ASSERT_EQ(audiolayer::decodeSoundContainer(with(data + 10, {0x00, 0x01, 0x00, 0x00}), sound), 0);
    ASSERT_EQ(sound.frames, 65536u);
    EXPECT_EQ(sound.samples.back(), 0);
}

} // namespace

namespace {

// A container of big-endian linear PCM (encoding 0), made by hand.
Bytes pcmContainer(int bits, int channels, const Bytes& samples, uint32_t frames) {
    Bytes b = {'Q', 'R', 'V', 'K', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'D', 'a', 't', 'a'};
    const uint32_t chunk = 28 + uint32_t(samples.size());
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(chunk >> s));
    b.insert(b.end(), {0x1F, 0x40}); // 8000 Hz
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(frames >> s));
    b.insert(b.end(), {uint8_t(bits), uint8_t(channels), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// Encodings other than IMA ADPCM are read through the decoder registry,
// where linear PCM stands from the start.
TEST(SoundContainer, LinearPcmThroughTheRegistry) {
    const struct {
        int bits, channels;
        Bytes samples;
        uint32_t frames;
        std::vector<int16_t> expected;
    } cases[] = {
        {16, 1, {0x12, 0x34, 0xFF, 0xFE}, 2, {0x1234, -2}},
        {16, 2, {0x00, 0x01, 0x80, 0x00}, 1, {1, -32768}},
        {8, 1, {0x80, 0xFF, 0x00}, 3, {0, 127 << 8, -128 << 8}},
    };
    for (const auto& c : cases) {
        audiolayer::DecodedSound sound;
        ASSERT_EQ(audiolayer::decodeSoundContainer(pcmContainer(c.bits, c.channels, c.samples, c.frames), sound), 0);
        EXPECT_EQ(sound.rate, 8000);
        EXPECT_EQ(sound.samples, c.expected);
    }
    // More frames than bytes: the frames past the bytes are silent.
    audiolayer::DecodedSound sound;
    ASSERT_EQ(audiolayer::decodeSoundContainer(pcmContainer(16, 1, {0x40, 1}, 5), sound), 0);
    EXPECT_EQ(sound.samples, (std::vector<int16_t>{0x4001, 0, 0, 0, 0}));
}

} // namespace
