/*
 * Builds sound files in memory, imports them and reads the resulting containers back, comparing
 * decoded samples with the source by signal-to-noise ratio because ADPCM is lossy. Where exact
 * answers exist, as in the container's layout, the encoder's state, result codes and number
 * conversions, values are compared directly. Imported owns the block an import returns, importFile
 * fills it from a file image, and decode reads it through the test support's reader. The tests
 * share no state, so their order is free.
 */
#include "vdriver/sound/vdSoundImport.h"
#include "vdriver/tests/sound/SoundTestSupport.h"

#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/SoundFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

using namespace soundtest;
using vdsound::be16;
using vdsound::be32;

namespace {

constexpr uint32_t kConvert = kvdImportConvert;

// A block from the import, freed with memFreePtr.
struct Imported {
    void* block = nullptr;
    uint32_t size = 0;
    uint16_t code = 0xFFFF;
    Imported() = default;
    // The block has one owner: a copy would free it a second time in its destructor.
    Imported(const Imported&) = delete;
    ~Imported() {
        if (block) memFreePtr(block);
    }
    const uint8_t* bytes() const { return static_cast<const uint8_t*>(block); }
    Decoded decode() const { return readContainer(bytes(), size); }
};

void importFile(const Bytes& file, uint32_t options, Imported& out) {
    // An empty image is passed as a null pointer, which the import answers with kvdImportNoInput;
    // a valid pointer with size 0 gives kvdImportEmpty instead and has to be tested without this
    // helper.
    out.block = vdSoundImportFile(file.empty() ? nullptr : file.data(), uint32_t(file.size()),
                                  options, &out.size, &out.code);
}

Bytes readFixture(const char* name) {
    std::ifstream in(std::string(DAUBERY_TEST_FIXTURES) + "/sound/" + name, std::ios::binary);
    // A file that cannot be opened yields an empty result, so callers check for that before using
    // the bytes.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// ---- files at several rates, depths and channel counts ----------------------------------

// The least signal-to-noise ratio 4-bit ADPCM keeps on the test signal
// (tones up to 1250 Hz and a little noise): the higher the rate, the
// smaller the steps between samples and the error.
double minSnrDb(uint32_t containerRate) {
    // The limit goes by the container's rate, not the file's: a 32000 Hz source stored at 22050 is
    // held to 26 dB.
    return containerRate >= 44100 ? 31.0 : containerRate >= 22050 ? 26.0 : 22.0;
}

// containerRate is the expected one of 11025, 22050 and 44100 Hz, the nearest to the file's rate:
// 16000 is 4975 from 11025 and 6050 from 22050, so it goes down.
struct RateCase {
    bool aiff;
    uint32_t rate;
    int bits;
    int channels;
    uint32_t containerRate;
};

std::string describe(const RateCase& c) {
    return std::string(c.aiff ? "AIFF " : "WAVE ") + std::to_string(c.rate) + " Hz " +
           std::to_string(c.bits) + "-bit " + std::to_string(c.channels) + " ch";
}

TEST(SoundImport, FilesDecodeBackToTheirSourceWithinTheAdpcmError) {
    const RateCase cases[] = {
        {false, 22050, 16, 1, 22050}, {false, 44100, 16, 2, 44100}, {false, 11025, 8, 1, 11025},
        {false, 22050, 24, 2, 22050}, {false, 8000, 16, 1, 11025},  {false, 48000, 16, 2, 44100},
        {false, 16000, 8, 2, 11025},  {false, 32000, 16, 1, 22050}, {false, 11000, 16, 1, 11025},
        {true, 22050, 16, 1, 22050},  {true, 44100, 16, 2, 44100},  {true, 11025, 8, 2, 11025},
        {true, 8000, 16, 1, 11025},   {true, 48000, 24, 1, 44100},  {true, 44100, 32, 1, 44100},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(describe(c));
        const size_t frames = c.rate / 5; // 200 ms
        const std::vector<int32_t> source = testSamples(frames, c.channels, int(c.rate), c.bits);
        const Bytes file = c.aiff ? pcmAiff(source, c.channels, c.rate, c.bits)
                                  : pcmWave(source, c.channels, c.rate, c.bits);
        Imported result;
        importFile(file, kConvert, result);
        ASSERT_EQ(result.code, kvdImportDone);
        ASSERT_NE(result.block, nullptr);
        EXPECT_EQ(memGetPtrSize(result.block), result.size);
        const Decoded d = result.decode();
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.rate, c.containerRate);
        EXPECT_EQ(d.channels, c.channels);

        // The reference is the source at the container's rate.
        std::vector<int16_t> reference = as16(source, c.bits);
        if (c.containerRate != c.rate) {
            std::vector<int16_t> resampled;
            ASSERT_EQ(
                plat::resample(reference, c.channels, int(c.rate), int(c.containerRate), resampled),
                plat::kAudioOK);
            reference = std::move(resampled);
        }
        EXPECT_EQ(size_t(d.frames) * size_t(c.channels), reference.size());
        EXPECT_GT(snrDb(reference, d.samples), minSnrDb(d.rate));
    }
}

TEST(SoundImport, RatesAreResampledToTheNearestContainerRateNeverRelabelled) {
    // 8000 Hz would have been labelled 8012; it becomes 11025 Hz with as
    // many more frames.
    const std::vector<int32_t> source = testSamples(8000, 1, 8000, 16);
    Imported result;
    importFile(pcmWave(source, 1, 8000, 16), kConvert, result);
    ASSERT_EQ(result.code, kvdImportDone);
    const Decoded d = result.decode();
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rate, 11025u);
    // One second has to stay one second. The slack of 300 frames is far less than the 3025 by
    // which a copy of the 8000 source frames would be short.
    EXPECT_NEAR(double(d.frames), 11025.0, 300.0);
}

TEST(SoundImport, TheEncoderAndTheContainerDecoderAgreeOnEveryPrediction) {
    // Were the first step not the table's entry for the stored index, the
    // decoder would run a constant offset from the encoder from the start.
    const std::vector<int16_t> samples = as16(testSamples(4000, 1, 22050, 16), 16);
    vdsound::ImaState encoder;
    DecoderChannel decoder;
    for (size_t i = 0; i < samples.size(); ++i) {
        // The encoder updates its own prediction as the decoder will, so both must match after
        // each code; a difference at one sample would carry into those after it.
        const uint8_t code = vdsound::imaEncodeSample(encoder, samples[i]);
        ASSERT_EQ(decoder.decode(code), encoder.predicted) << "sample " << i;
        ASSERT_EQ(decoder.index, encoder.index);
    }
    // A constant level is reached without an offset.
    vdsound::ImaState level;
    DecoderChannel follower;
    int16_t last = 0;
    for (int i = 0; i < 200; ++i)
        last = follower.decode(vdsound::imaEncodeSample(level, 1000));
    // The smallest step is 7, so once the follower has settled it stays within about one step of
    // the level.
    EXPECT_NEAR(last, 1000, 8);
}

TEST(SoundImport, StepTablesAreTheStandardOnes) {
    EXPECT_EQ(vdsound::kImaStepTable[0], 7);
    EXPECT_EQ(vdsound::kImaStepTable[88], 32767);
    for (int i = 1; i < vdsound::kImaStepCount; ++i)
        ASSERT_GT(vdsound::kImaStepTable[i], vdsound::kImaStepTable[i - 1]);
    // Indexed by the three magnitude bits of a code: small ones move the step down by one entry,
    // larger ones raise it by up to eight.
    const int8_t index[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    EXPECT_TRUE(std::equal(index, index + 8, vdsound::kImaIndexTable));
}

// ---- the container's layout ---------------------------------------------------------

struct LayoutCase {
    int channels;
    bool loop;
    uint32_t frames;
};

TEST(SoundImport, ContainerLayoutAndSizes) {
    // Odd mono counts leave an unpaired code, and the small sizes keep the offsets easy to work
    // out; both channel counts run with and without a loop.
    for (const LayoutCase c : {LayoutCase{1, false, 5}, LayoutCase{1, true, 7},
                               LayoutCase{2, false, 4}, LayoutCase{2, true, 3}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " ch, loop " + std::to_string(c.loop));
        std::vector<int32_t> source;
        for (uint32_t i = 0; i < c.frames * uint32_t(c.channels); ++i)
            source.push_back(int32_t(i * 1500) - 4000);
        Imported result;
        importFile(pcmWave(source, c.channels, 22050, 16),
                   kConvert | (c.loop ? kvdImportLoop : kvdImportNoLoop), result);
        ASSERT_EQ(result.code, kvdImportDone);
        const uint8_t* p = result.bytes();
        const uint32_t ch = uint32_t(c.channels);
        // The ADPC body is 4 bytes of counts and, per checkpoint, 4 bytes for the frame and 4 per
        // channel for the state. Mono without a loop gives 12, stereo with a loop 4 + 2 * 12 = 28.
        const uint32_t a = c.loop ? 12 + 8 * ch : 8 + 4 * ch;
        // Mono counts whole bytes, so 5 frames give 2 here although their codes fill 3; the fifth
        // code's byte falls into the space behind the counted ones.
        const uint32_t n = c.channels == 2 ? c.frames : c.frames / 2;
        const uint32_t d = 20 + a;
        EXPECT_EQ(be32(p), vdsound::tag("QRVK"));
        // For 5 mono frames a is 12 and n is 2, so the size is 2 * 32 + 2 + 28 = 94. The field
        // holds the whole block's size, its own 8 header bytes included.
        EXPECT_EQ(be32(p + 4), 2 * (a + 20) + n + 28);
        EXPECT_EQ(result.size, 2 * (a + 20) + n + 28);
        EXPECT_EQ(be32(p + 8), vdsound::tag("WAVE"));
        EXPECT_EQ(be32(p + 12), vdsound::tag("ADPC"));
        EXPECT_EQ(be32(p + 16), a);
        EXPECT_EQ(be16(p + 20), c.loop ? 2 : 1);
        EXPECT_EQ(be16(p + 22), ch);
        EXPECT_EQ(be32(p + 24), 0u);
        EXPECT_EQ(be32(p + d), vdsound::tag("Data"));
        EXPECT_EQ(be32(p + d + 4), a + 20 + n);
        EXPECT_EQ(be16(p + d + 8), 22050);
        EXPECT_EQ(be32(p + d + 10), c.frames);
        EXPECT_EQ(p[d + 14], 16);
        EXPECT_EQ(p[d + 15], ch);
        EXPECT_EQ(be16(p + d + 16), 1);
        // A loop is stored as count 0xFFFF with inclusive ends: 7 frames loop from 0 to 6. Without
        // a loop these three fields are 0.
        EXPECT_EQ(be16(p + d + 18), c.loop ? 0xFFFF : 0);
        EXPECT_EQ(be32(p + d + 20), 0u);
        EXPECT_EQ(be32(p + d + 24), c.loop ? c.frames - 1 : 0);
        // Everything after the codes (and a last unpaired nibble) is zero.
        const size_t used = d + 28 + vdsound::imaPackedBytes(c.frames, c.channels);
        for (size_t i = used; i < result.size; ++i)
            ASSERT_EQ(p[i], 0) << i;

        const Decoded dec = result.decode();
        ASSERT_TRUE(dec.ok) << dec.error;
        ASSERT_EQ(dec.checkpoints.size(), c.loop ? 2u : 1u);
        EXPECT_EQ(dec.checkpoints[0].frame, 0u);
        EXPECT_EQ(dec.checkpoints[0].state[0].predicted, 0);
        EXPECT_EQ(dec.checkpoints[0].state[0].index, 0);
        if (c.loop) {
            // The state saved before the last frame is the decoder's there.
            EXPECT_EQ(dec.checkpoints[1].frame, c.frames - 1);
            // Encoding all frames but the last by hand gives the state to expect there. With 7
            // frames the loop runs over 0 to 5, so the saved state belongs before frame 6 and its
            // prediction equals decoded sample 5.
            vdsound::ImaState s[2];
            const std::vector<int16_t> src = as16(source, 16);
            for (uint32_t f = 0; f + 1 < c.frames; ++f)
                for (int k = 0; k < c.channels; ++k)
                    vdsound::imaEncodeSample(s[k], src[f * ch + uint32_t(k)]);
            for (int k = 0; k < c.channels; ++k) {
                EXPECT_EQ(dec.checkpoints[1].state[k].predicted, s[k].predicted);
                EXPECT_EQ(dec.checkpoints[1].state[k].index, s[k].index);
                EXPECT_EQ(int(dec.samples[(c.frames - 2) * ch + uint32_t(k)]), s[k].predicted);
            }
        }
    }
}

TEST(SoundImport, ALastUnpairedMonoSampleIsWhereTheDecoderReadsIt) {
    // Five frames ramping to a high last one: the fifth decodes from the
    // high nibble of the third byte.
    const std::vector<int32_t> source{0, 0, 0, 0, 9000};
    Imported result;
    importFile(pcmWave(source, 1, 11025, 16), kConvert, result);
    ASSERT_EQ(result.code, kvdImportDone);
    const Decoded d = result.decode();
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.samples.size(), 5u);
    // A code put into the low nibble would leave 0 for the decoder to read in the high one, and
    // the sample would stay at 0.
    EXPECT_GT(d.samples[4], 0);
    vdsound::ImaState s;
    for (int i = 0; i < 4; ++i)
        vdsound::imaEncodeSample(s, 0);
    // The comma encodes first and reads the prediction afterwards. The step is still 7 here, so
    // one code moves the value by less than 14 and 9000 itself is out of reach.
    const int16_t expected = (vdsound::imaEncodeSample(s, 9000), s.predicted);
    EXPECT_EQ(d.samples[4], expected);
}

// ---- result codes --------------------------------------------------------------------

Bytes withoutChunk(const char* dropped, bool aiff) {
    // Builds a file that is well formed but for the chunk named, so that a refusal can come from
    // that absence alone.
    const std::vector<int32_t> s = testSamples(100, 1, 22050, 16);
    std::vector<std::pair<std::string, Bytes>> chunks;
    if (aiff) {
        chunks = {{"COMM", commBody(1, 100, 16, 22050)}, {"SSND", ssndBody(s, 16)}};
    } else {
        chunks = {{"fmt ", fmtBody(1, 1, 22050, 16)}, {"data", pcmWaveData(s, 16)}};
    }
    std::erase_if(chunks, [&](const auto& c) { return c.first == dropped; });
    return aiff ? form(chunks) : riff(chunks);
}

TEST(SoundImport, ResultCodes) {
    const std::vector<int32_t> s = testSamples(100, 1, 22050, 16);
    Bytes notSound(64, 'x');
    // Format tag 3 is IEEE float in WAVE; the header is otherwise well formed, so it is the format
    // that is refused.
    Bytes floatWave = riff({{"fmt ", fmtBody(3, 1, 22050, 32)}, {"data", Bytes(400)}});
    Bytes threeChannels = riff({{"fmt ", fmtBody(1, 3, 22050, 16)}, {"data", Bytes(600)}});
    Bytes slowRate = riff({{"fmt ", fmtBody(1, 1, 500, 16)}, {"data", Bytes(600)}});
    // A PCM fmt body takes 16 bytes; with 10 the chunk counts as missing, not as a bad format.
    Bytes shortFmt = riff({{"fmt ", Bytes(10)}, {"data", Bytes(600)}});
    Bytes aifcCompressed = [&] {
        Bytes comm = commBody(1, 100, 16, 22050);
        appendTag(comm, "ima4");
        return form({{"COMM", comm}, {"SSND", ssndBody(s, 16)}}, "AIFC");
    }();
    Bytes noFrames = riff({{"fmt ", fmtBody(1, 1, 22050, 16)}, {"data", Bytes(1)}});
    struct Case {
        const char* name;
        Bytes file;
        uint32_t options;
        uint16_t code;
    } cases[] = {
        {"neither RIFF nor FORM", notSound, kConvert, kvdImportNotSound},
        {"AIFF without COMM", withoutChunk("COMM", true), kConvert, kvdImportNoComm},
        {"AIFF without SSND", withoutChunk("SSND", true), kConvert, kvdImportNoSsnd},
        {"both loop options", pcmWave(s, 1, 22050, 16), kConvert | 3, kvdImportBothLoops},
        {"empty image", Bytes{}, kConvert, kvdImportNoInput},
        {"WAVE without fmt", withoutChunk("fmt ", false), kConvert, kvdImportNoFmt},
        {"fmt too short", shortFmt, kConvert, kvdImportNoFmt},
        {"WAVE without data", withoutChunk("data", false), kConvert, kvdImportNoData},
        {"float WAVE", floatWave, kConvert, kvdImportBadFormat},
        {"three channels", threeChannels, kConvert, kvdImportBadFormat},
        {"rate below 1000 Hz", slowRate, kConvert, kvdImportBadFormat},
        {"compressed AIFF-C", aifcCompressed, kConvert, kvdImportBadFormat},
        {"no whole frame", noFrames, kConvert, kvdImportEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Imported result;
        importFile(c.file, c.options, result);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.block, nullptr);
        EXPECT_EQ(result.size, 0u);
    }
    // A size of 0 with an image is the empty input.
    Imported empty;
    empty.block = vdSoundImportFile(s.data(), 0, kConvert, &empty.size, &empty.code);
    EXPECT_EQ(empty.code, kvdImportEmpty);
    EXPECT_EQ(empty.block, nullptr);
}

TEST(SoundImport, WithoutTheConvertOptionTheFileIsOnlyChecked) {
    Imported checked;
    importFile(pcmWave(testSamples(100, 1, 22050, 16), 1, 22050, 16), 0, checked);
    EXPECT_EQ(checked.code, kvdImportDone);
    ASSERT_NE(checked.block, nullptr);
    // Success without a container: the block is not null but its size is 0, so it is there to be
    // freed and not to be decoded.
    EXPECT_EQ(checked.size, 0u);
    Imported refused;
    importFile(withoutChunk("data", false), 0, refused);
    EXPECT_EQ(refused.code, kvdImportNoData);
    EXPECT_EQ(refused.block, nullptr);
}

TEST(SoundImport, DataShorterThanItsSizesSayConvertsWhatIsThereWithCode4) {
    const std::vector<int32_t> s = testSamples(2400, 1, 22050, 16);
    // WAVE: the data chunk claims 4800 bytes, the file ends after 4500.
    Bytes wave = pcmWave(s, 1, 22050, 16);
    // The data chunk is the last one, so the cut takes 300 bytes of samples and no header; 4500
    // bytes are 2250 mono frames.
    wave.resize(wave.size() - 300);
    Imported w;
    importFile(wave, kConvert, w);
    EXPECT_EQ(w.code, kvdImportShortData);
    ASSERT_NE(w.block, nullptr);
    EXPECT_EQ(w.decode().frames, 2250u);

    // AIFF: COMM says 2400 frames, SSND holds 2205.
    const std::vector<int32_t> fewer(s.begin(), s.begin() + 2205);
    Bytes aiff = form({{"COMM", commBody(1, 2400, 16, 22050)}, {"SSND", ssndBody(fewer, 16)}});
    Imported a;
    importFile(aiff, kConvert, a);
    EXPECT_EQ(a.code, kvdImportShortData);
    ASSERT_NE(a.block, nullptr);
    const Decoded d = a.decode();
    EXPECT_EQ(d.frames, 2205u);
    EXPECT_GT(snrDb(as16(fewer, 16), d.samples), minSnrDb(22050));
}

// ---- chunk lists ----------------------------------------------------------------------

TEST(SoundImport, ChunksAreFoundByWalkingTheListNotByScanningBytes) {
    const std::vector<int32_t> s = testSamples(2205, 1, 22050, 16);
    // A LIST chunk of odd length whose bytes hold the tag "data" and a fake
    // size, then the real data chunk.
    Bytes list;
    appendTag(list, "INFO");
    appendTag(list, "data");
    appendLE(list, 4, 4);
    // These make the body 17 bytes. RIFF chunks start at even offsets, so the walk also has to
    // step over a pad byte to meet the next tag.
    list.insert(list.end(), {1, 2, 3, 4, 5});
    Bytes file =
        riff({{"fmt ", fmtBody(1, 1, 22050, 16)}, {"LIST", list}, {"data", pcmWaveData(s, 16)}});
    Imported result;
    importFile(file, kConvert, result);
    ASSERT_EQ(result.code, kvdImportDone);
    const Decoded d = result.decode();
    EXPECT_EQ(d.frames, 2205u);
    EXPECT_GT(snrDb(as16(s, 16), d.samples), minSnrDb(22050));
}

TEST(SoundImport, AiffSamplesStartAfterTheSsndOffset) {
    const std::vector<int32_t> s = testSamples(4410, 2, 44100, 16);
    // MARK comes ahead of COMM and has to be stepped over. An SSND offset of 12 puts that many
    // bytes before the samples; taken as sound they would be three extra stereo frames and shift
    // the signal.
    Bytes file = form({{"MARK", Bytes(6)},
                       {"COMM", commBody(2, 4410, 16, 44100)},
                       {"SSND", ssndBody(s, 16, 12)}});
    Imported result;
    importFile(file, kConvert, result);
    ASSERT_EQ(result.code, kvdImportDone);
    EXPECT_GT(snrDb(as16(s, 16), result.decode().samples), minSnrDb(44100));
}

// ---- Microsoft ADPCM ------------------------------------------------------------------

TEST(SoundImport, MicrosoftAdpcmDecodesAsLibsndfileDoes) {
    for (const char* name : {"msadpcm_mono_22050.wav", "msadpcm_stereo_11025.wav"}) {
        SCOPED_TRACE(name);
        const Bytes file = readFixture(name);
        ASSERT_FALSE(file.empty());
        std::unique_ptr<plat::SoundFile> reference;
        ASSERT_EQ(plat::SoundFile::openMemory(std::as_bytes(std::span(file)), reference),
                  plat::kAudioOK);
        std::vector<int16_t> expected;
        ASSERT_EQ(reference->readInt16(expected), plat::kAudioOK);
        const int channels = reference->info().channels;

        vdsound::WaveInfo wave;
        // Checking comes before decoding because it finds what the decoder needs: where the data
        // body lies, how much of it is available and the block parameters.
        ASSERT_EQ(vdsound::vdWaveCheck(file, &wave), kvdImportDone);
        std::vector<int16_t> decoded;
        ASSERT_TRUE(vdsound::vdMsAdpcmDecode(
            std::span(file).subspan(wave.data.body, wave.data.available), wave.adpcm, decoded));
        // Blocks hold a fixed number of samples, so the decode may run past the end the reference
        // reports; what lies before that has to match exactly.
        ASSERT_GE(decoded.size(), expected.size());
        decoded.resize(expected.size());
        EXPECT_EQ(decoded, expected);

        // Imported whole, it keeps every decoded frame and its rate.
        Imported result;
        importFile(file, kConvert, result);
        ASSERT_EQ(result.code, kvdImportDone);
        const Decoded d = result.decode();
        EXPECT_EQ(d.rate, uint32_t(reference->info().rate));
        EXPECT_EQ(d.channels, channels);
        EXPECT_GT(snrDb(expected, d.samples), minSnrDb(d.rate));
    }
}

TEST(SoundImport, MicrosoftAdpcmBlocksThatDoNotHoldTogether) {
    Bytes file = readFixture("msadpcm_mono_22050.wav");
    ASSERT_FALSE(file.empty());
    vdsound::WaveInfo wave;
    ASSERT_EQ(vdsound::vdWaveCheck(file, &wave), kvdImportDone);
    // A predictor index outside the seven pairs in the second block stops
    // the decoding there; the import keeps the first block with code 4.
    file[wave.data.body + wave.adpcm.blockAlign] = 7;
    Imported bad;
    importFile(file, kConvert, bad);
    EXPECT_EQ(bad.code, kvdImportShortData);
    ASSERT_NE(bad.block, nullptr);
    EXPECT_EQ(bad.decode().frames, wave.adpcm.samplesPerBlock);

    // A block size too small for its header is refused.
    Bytes tiny = readFixture("msadpcm_mono_22050.wav");
    // The fmt body starts at 20, behind 12 bytes of RIFF header and 8 of chunk header; block align
    // sits 12 bytes in, low byte first. A mono block header takes 7 bytes, so 6 cannot hold it.
    tiny[20 + 12] = 6; // block align
    tiny[20 + 13] = 0;
    Imported refused;
    importFile(tiny, kConvert, refused);
    EXPECT_EQ(refused.code, kvdImportBadFormat);
}

// ---- raw samples --------------------------------------------------------------------------

TEST(SoundImport, RawSamplesAt8And16Bits) {
    const std::vector<int32_t> s16 = testSamples(2205, 2, 22050, 16);
    std::vector<int16_t> host(s16.begin(), s16.end());
    Imported a;
    // The size is in bytes, not samples or frames: 2205 stereo frames make 4410 samples and 8820
    // bytes.
    a.block = vdSoundImportSamples(host.data(), uint32_t(host.size() * 2), 16, 2, 22050,
                                   kConvert | kvdImportLoop, &a.size, &a.code);
    ASSERT_EQ(a.code, kvdImportDone);
    Decoded d = a.decode();
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.frames, 2205u);
    EXPECT_EQ(d.loopCount, 0xFFFF);
    EXPECT_GT(snrDb(host, d.samples), minSnrDb(22050));

    const std::vector<int32_t> s8 = testSamples(1000, 1, 8000, 8);
    // Raw 8-bit samples are signed, unlike the unsigned ones of a WAVE file.
    std::vector<int8_t> bytes(s8.begin(), s8.end());
    Imported b;
    b.block = vdSoundImportSamples(bytes.data(), uint32_t(bytes.size()), 8, 1, 8000, kConvert,
                                   &b.size, &b.code);
    ASSERT_EQ(b.code, kvdImportDone);
    d = b.decode();
    EXPECT_EQ(d.rate, 11025u);

    struct Bad {
        int bits, channels;
        uint32_t rate, options;
        uint16_t code;
    };
    // Each row departs from a valid 16-bit mono request at 22050 Hz in one respect, so its code
    // can have no other cause.
    for (const Bad c : {Bad{12, 1, 22050, kConvert, kvdImportBadFormat},
                        Bad{16, 0, 22050, kConvert, kvdImportBadFormat},
                        Bad{16, 3, 22050, kConvert, kvdImportBadFormat},
                        Bad{16, 1, 0, kConvert, kvdImportBadFormat},
                        Bad{16, 1, 22050, kConvert | 3, kvdImportBothLoops}}) {
        Imported r;
        r.block = vdSoundImportSamples(host.data(), 400, c.bits, c.channels, c.rate, c.options,
                                       &r.size, &r.code);
        EXPECT_EQ(r.code, c.code) << c.bits << " " << c.channels << " " << c.rate;
        EXPECT_EQ(r.block, nullptr);
    }
    Imported none;
    none.block = vdSoundImportSamples(nullptr, 400, 16, 1, 22050, kConvert, &none.size, &none.code);
    EXPECT_EQ(none.code, kvdImportNoInput);
    // Three bytes are short of the 4 that a 16-bit stereo frame takes. Reusing none loses no
    // block, as a refusal returns null.
    none.block =
        vdSoundImportSamples(host.data(), 3, 16, 2, 22050, kConvert, &none.size, &none.code);
    EXPECT_EQ(none.code, kvdImportEmpty);
}

// ---- AIFF numbers ----------------------------------------------------------------------

TEST(SoundImport, ExtendedRatesAndEightBitWidening) {
    // The rate and its 80-bit extended form, big-endian as AIFF stores it; bytes a row leaves out
    // are zero.
    struct Rate {
        uint32_t rate;
        uint8_t bytes[10];
    };
    for (const Rate r :
         {Rate{11025, {0x40, 0x0C, 0xAC, 0x44}}, Rate{22050, {0x40, 0x0D, 0xAC, 0x44}},
          Rate{44100, {0x40, 0x0E, 0xAC, 0x44}}, Rate{8000, {0x40, 0x0B, 0xFA}}}) {
        uint8_t written[10];
        vdsound::writeExtendedRate(written, r.rate);
        EXPECT_TRUE(std::equal(written, written + 10, r.bytes)) << r.rate;
        EXPECT_EQ(vdsound::readExtendedRate(r.bytes), r.rate);
    }
    // A set sign bit and the largest exponent have no meaning as a rate; both read as 0, which the
    // reader gives in place of an error.
    const uint8_t negative[10] = {0xC0, 0x0D, 0xAC, 0x44};
    const uint8_t huge[10] = {0x7F, 0xFF, 0x80};
    EXPECT_EQ(vdsound::readExtendedRate(negative), 0u);
    EXPECT_EQ(vdsound::readExtendedRate(huge), 0u);

    // The expected values lie on the line x * 65535 / 254 - 0.5, which spreads -127..127 over the
    // whole 16-bit range. -128 would fall below it and is held at the lowest value; 64 gives
    // 16512.26 and so 16512.
    EXPECT_EQ(vdsound::widenSample8(-128), -32768);
    EXPECT_EQ(vdsound::widenSample8(-127), -32768);
    EXPECT_EQ(vdsound::widenSample8(0), -1); // -0.5 rounds away from zero
    EXPECT_EQ(vdsound::widenSample8(127), 32767);
    EXPECT_EQ(vdsound::widenSample8(64), 16512);
}

} // namespace
