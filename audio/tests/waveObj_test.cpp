#include "audio/waveObj.h"

#include "archive/resArchive.h"
#include "archive/tests/ArchiveFixture.h"
#include "audio/SoundContainer.h"
#include "audio/audioLayer.h"
#include "framework/memory/memory.h"
#include "vdriver/sound/vdImaAdpcm.h"
#include "vdriver/sound/vdSoundForms.h"
#include "vdriver/tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;
using soundtest::appendBE;
using soundtest::appendTag;

struct Reader {
    std::unique_ptr<waveObj, void (*)(waveObj*)> p{nullptr, waveObjRelease};
    explicit Reader(waveObj* w) : p(w, waveObjRelease) {}
    waveObj* operator->() const { return p.get(); }
    waveObj* get() const { return p.get(); }
    explicit operator bool() const { return bool(p); }
};

// The 'Data' chunk's fields as a test sets them.
struct DataChunk {
    uint16_t rate = 22050;
    uint32_t frames = 0;
    uint8_t bits = 16;
    uint8_t channels = 1;
    uint16_t encoding = 0;
    uint16_t loopCount = 0;
    uint32_t loopStart = 0, loopEnd = 0;
    Bytes samples;
    uint32_t sizeField = UINT32_MAX; // the chunk's size field; by default 28 + samples
};

// A container assembled chunk by chunk.
struct Container {
    Bytes bytes;
    Container() {
        appendTag(bytes, "QRVK");
        appendBE(bytes, 0, 4);
        appendTag(bytes, "WAVE");
    }
    Container& chunk(const char* type, const Bytes& body, uint32_t sizeField = UINT32_MAX) {
        appendTag(bytes, type);
        appendBE(bytes, sizeField == UINT32_MAX ? uint32_t(body.size()) : sizeField, 4);
        bytes.insert(bytes.end(), body.begin(), body.end());
        return *this;
    }
    Container& data(const DataChunk& d) {
        appendTag(bytes, "Data");
        appendBE(bytes, d.sizeField == UINT32_MAX ? uint32_t(28 + d.samples.size()) : d.sizeField, 4);
        appendBE(bytes, d.rate, 2);
        appendBE(bytes, d.frames, 4);
        bytes.push_back(d.bits);
        bytes.push_back(d.channels);
        appendBE(bytes, d.encoding, 2);
        appendBE(bytes, d.loopCount, 2);
        appendBE(bytes, d.loopStart, 4);
        appendBE(bytes, d.loopEnd, 4);
        bytes.insert(bytes.end(), d.samples.begin(), d.samples.end());
        return *this;
    }
    Reader read() const { return Reader(waveObjReadBlock(bytes)); }
};

// 16-bit big-endian mono PCM of the values.
DataChunk pcm(std::initializer_list<int16_t> values) {
    DataChunk d;
    for (int16_t v : values)
        appendBE(d.samples, uint16_t(v), 2);
    d.frames = uint32_t(values.size());
    return d;
}

Bytes cueBody(std::initializer_list<std::pair<uint32_t, std::string>> markers, uint16_t count) {
    Bytes b;
    appendBE(b, count, 2);
    for (const auto& [position, name] : markers) {
        appendBE(b, position, 4);
        b.push_back(uint8_t(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        if ((5 + name.size()) % 2) b.push_back(0);
    }
    return b;
}

std::vector<int16_t> decodeAll(waveObj* w) {
    std::vector<int16_t> out(size_t(w->frames) * size_t(w->channels));
    EXPECT_EQ(waveObjDecode(w, out.data(), int32_t(w->frames), 0), 0);
    return out;
}

// The markers come from a 'Cue#' chunk between a 'Text' chunk and the
// samples, names padded to an even entry; nothing after 'Data' is read,
// not even a chunk whose size would run far past the block.
TEST(WaveContainer, ReadsMarkersBeforeTheSamplesAndNothingAfter) {
    Container c;
    c.chunk("Text", {'h', 'i', '!', 0});
    c.chunk("Cue#", cueBody({{3, "ab"}, {7, "xyz"}, {1, "q"}}, 3));
    c.data(pcm({1, -2, 3}));
    c.chunk("Junk", {}, 0xFFFFFFF0u);
    Reader w = c.read();
    ASSERT_TRUE(w) << audioLastError();
    ASSERT_EQ(w->markers.size(), 3u);
    EXPECT_EQ(w->markers[0].position, 3u);
    EXPECT_EQ(w->markers[0].name, "ab");
    EXPECT_EQ(w->markers[1].position, 7u);
    EXPECT_EQ(w->markers[1].name, "xyz");
    EXPECT_EQ(w->markers[2].name, "q");
    EXPECT_EQ(decodeAll(w.get()), (std::vector<int16_t>{1, -2, 3}));

    Container none;
    none.chunk("Cue#", cueBody({}, 0)).data(pcm({5}));
    Reader v = none.read();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->markers.empty());
}

// Each malformed container is refused by its code, which is also the
// layer's last error; no read goes past the block (ASan).
TEST(WaveContainer, RefusesMalformedContainersByTheirCodes) {
    auto adpcm = [] {
        DataChunk d;
        d.encoding = 1;
        d.frames = 4;
        d.samples = {0x12, 0x34};
        return d;
    };
    auto with = [](DataChunk d, auto change) {
        change(d);
        return Container().data(d).bytes;
    };
    Bytes badMagic = Container().data(pcm({1})).bytes;
    badMagic[3] = 'X';
    Bytes badForm = Container().data(pcm({1})).bytes;
    badForm[8] = 'P';
    Bytes cutHead = Container().data(pcm({1})).bytes;
    cutHead.resize(30);
    Bytes adpcTable;
    appendBE(adpcTable, 5, 2); // five entries claimed, one there
    appendBE(adpcTable, 1, 2);
    appendBE(adpcTable, 0, 4);
    appendBE(adpcTable, 0, 4);
    const struct {
        const char* what;
        Bytes block;
        int32_t code;
    } cases[] = {
        {"empty", {}, waveErrNotContainer},
        {"wrong magic", badMagic, waveErrNotContainer},
        {"wrong form", badForm, waveErrNotContainer},
        {"no Data chunk", Container().chunk("Text", {1, 2}).bytes, waveErrNotContainer},
        {"a chunk size near 2^32", Container().chunk("Text", {1, 2}, 0xFFFFFFF8u).data(pcm({1})).bytes,
         waveErrNotContainer},
        {"a Cue# count past its chunk", Container().chunk("Cue#", cueBody({{1, "a"}}, 4)).data(pcm({1})).bytes,
         waveErrNotContainer},
        {"an ADPC table past its chunk", Container().chunk("ADPC", adpcTable).data(adpcm()).bytes,
         waveErrNotContainer},
        {"a Data chunk under 28 bytes", with(pcm({1}), [](DataChunk& d) { d.sizeField = 20; }), waveErrNotContainer},
        {"a Data chunk past the block", with(pcm({1}), [](DataChunk& d) { d.sizeField = 100; }), waveErrNotContainer},
        {"a cut sample header", cutHead, waveErrNotContainer},
        {"8-bit ADPCM", with(adpcm(), [](DataChunk& d) { d.bits = 8; }), waveErrFormat},
        {"no channels", with(pcm({1}), [](DataChunk& d) { d.channels = 0; }), waveErrFormat},
        {"three channels", with(pcm({1}), [](DataChunk& d) { d.channels = 3; }), waveErrFormat},
        {"rate 0", with(pcm({1}), [](DataChunk& d) { d.rate = 0; }), waveErrFormat},
        {"no decoder", with(pcm({1}), [](DataChunk& d) { d.encoding = 9; }), waveErrFormat},
    };
    for (const auto& c : cases) {
        audioNoteError(0);
        Reader w(waveObjReadBlock(c.block));
        EXPECT_FALSE(w) << c.what;
        EXPECT_EQ(audioLastError(), c.code) << c.what;
    }
}

// A loop count of 0 leaves the loop fields unread; 0xFFFF loops for ever.
TEST(WaveContainer, TheLoopFieldsAreReadOnlyForALoop) {
    for (uint16_t count : {uint16_t(0), uint16_t(0xFFFF)}) {
        DataChunk d = pcm({1, 2, 3, 4});
        d.loopCount = count;
        d.loopStart = 1;
        d.loopEnd = 3;
        Container c;
        c.data(d);
        Reader w = c.read();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->looping, count != 0);
        EXPECT_EQ(w->loopStart, count ? 1u : 0u);
        EXPECT_EQ(w->loopEnd, count ? 3u : 0u);
        audiolayer::DecodedSound sound;
        ASSERT_EQ(audiolayer::decodeSoundContainer(c.bytes, sound), 0);
        EXPECT_EQ(sound.loops, count != 0);
    }
}

// A sample read past the frames or past the bytes fails with -39.
TEST(WaveContainer, AReadPastTheSamplesFails) {
    DataChunk d = pcm({1, 2});
    d.frames = 4; // two more frames than bytes
    Container c;
    c.data(d);
    Reader w = c.read();
    ASSERT_TRUE(w);
    int16_t out[8] = {};
    EXPECT_EQ(waveObjDecode(w.get(), out, 2, 0), 0);
    EXPECT_EQ(waveObjDecode(w.get(), out, 2, 1), waveErrRead);
    EXPECT_EQ(waveObjDecode(w.get(), out, 1, 4), waveErrRead);
    EXPECT_EQ(waveObjReadBytes(w.get(), out, 2, 3), waveErrRead);
    EXPECT_EQ(waveObjSetPositionMs(w.get(), 100000), 10703);
    EXPECT_EQ(w->position, 4u);
}

// An IMA ADPCM container with checkpoints of the coder state at the given
// frames, from a slow sweep.
struct AdpcmSound {
    std::vector<int16_t> samples;
    Bytes bytes;
};
AdpcmSound adpcmSound(uint32_t frames, int channels, std::vector<uint32_t> checkpoints) {
    AdpcmSound s;
    for (uint32_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            s.samples.push_back(int16_t(9000 * std::sin(double(f) * (0.01 + 0.00001 * f) + c)));
    Bytes codes(vdsound::imaPackedBytes(frames, channels));
    std::vector<vdsound::ImaState> states;
    vdsound::vdImaEncode(s.samples, channels, checkpoints, codes.data(), states);
    Bytes adpc;
    appendBE(adpc, uint32_t(checkpoints.size()), 2);
    appendBE(adpc, uint32_t(channels), 2);
    for (size_t i = 0; i < checkpoints.size(); ++i) {
        appendBE(adpc, checkpoints[i], 4);
        for (int c = 0; c < channels; ++c) {
            appendBE(adpc, uint16_t(states[i * size_t(channels) + size_t(c)].predicted), 2);
            appendBE(adpc, states[i * size_t(channels) + size_t(c)].index, 2);
        }
    }
    DataChunk d;
    d.frames = frames;
    d.channels = uint8_t(channels);
    d.encoding = 1;
    d.samples = codes;
    s.bytes = Container().chunk("ADPC", adpc).data(d).bytes;
    return s;
}

// Seeks go from the last checkpoint at or before the start (or from frame
// 0 when there is none): the chunk's, or one the decoder kept at a multiple
// of 8192 frames it decoded through. The frames decoded and thrown away
// show which.
// Every piece equals the same frames of one decode from the start,
// including runs that start on an odd mono frame (a low nibble).
TEST(WaveContainer, AdpcmSeeksFromTheNearestCheckpoint) {
    struct Step {
        uint32_t first, count;
        uint64_t skipped; // frames thrown away by this step
    };
    const struct {
        const char* what;
        int channels;
        std::vector<uint32_t> checkpoints;
        std::vector<Step> steps;
    } cases[] = {
        {"mono, three checkpoints", 1, {0, 10000, 20000},
         {{25001, 7, 5001}, {15000, 100, 5000}, {15100, 9000, 0}, {9999, 3, 9999}, {0, 1, 0}}},
        // Decoding to 25000 kept 8192, 16384 and 24576: back to 12001 starts at
        // 8192, and on to 20000 at 16384.
        {"mono, frame 0 only", 1, {0}, {{25000, 512, 25000}, {12001, 1, 3809}, {20000, 30, 3616}}},
        {"stereo, two checkpoints", 2, {0, 16000}, {{17001, 5000, 1001}, {5, 5, 5}, {16000, 2, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdpcmSound sound = adpcmSound(30000, c.channels, c.checkpoints);
        Reader whole(waveObjReadBlock(sound.bytes));
        ASSERT_TRUE(whole);
        const std::vector<int16_t> reference = decodeAll(whole.get());
        // The import tests' own reader decodes the same from the start.
        const soundtest::Decoded independent = soundtest::readContainer(sound.bytes.data(), sound.bytes.size());
        ASSERT_TRUE(independent.ok) << independent.error;
        EXPECT_EQ(reference, independent.samples);

        Reader w(waveObjReadBlock(sound.bytes));
        auto* decoder = dynamic_cast<adpcmXDec*>(w->decoder.get());
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->checkpoints().size(), c.checkpoints.size());
        for (const Step& s : c.steps) {
            SCOPED_TRACE(testing::Message() << "from " << s.first);
            const uint64_t before = decoder->skippedFrames();
            std::vector<int16_t> out(size_t(s.count) * size_t(c.channels));
            ASSERT_EQ(waveObjDecode(w.get(), out.data(), int32_t(s.count), int32_t(s.first)), 0);
            EXPECT_EQ(decoder->skippedFrames() - before, s.skipped);
            const auto from = reference.begin() + std::ptrdiff_t(size_t(s.first) * size_t(c.channels));
            EXPECT_TRUE(std::equal(out.begin(), out.end(), from));
        }
    }
}

// Sounds made by sound import decode within the coder's error of what
// went in (a quiet tone; the coder's step settles within ±11).
TEST(WaveContainer, AnImportedSoundComesBackWithinTheCodersError) {
    std::vector<int16_t> samples(4000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(std::lround(60 * std::sin(double(i) * 0.05)));
    Bytes aiff, container;
    ASSERT_EQ(vdsound::vdSamplesToAiff(reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * 2, 16, 1,
                                       22050, aiff),
              0);
    ASSERT_EQ(vdsound::vdAiffToContainer(aiff, false, container), 0);
    Reader w(waveObjReadBlock(container));
    ASSERT_TRUE(w);
    const std::vector<int16_t> out = decodeAll(w.get());
    ASSERT_EQ(out.size(), samples.size());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_LE(std::abs(out[i] - samples[i]), 11) << "frame " << i;
}

// After a detach the reads come from the reader's own copy: the memory
// block can be freed while the sound goes on (ASan sees any stale read).
TEST(WaveContainer, ReadsAfterADetachSurviveTheFreedBlock) {
    memInit();
    AdpcmSound sound = adpcmSound(40000, 1, {0});
    memObject* h = memAllocHandle(uint32_t(sound.bytes.size()));
    std::memcpy(memDerefHandle(h), sound.bytes.data(), sound.bytes.size());
    Reader w(waveObjReadContainer(h, nullptr, nullptr, 0));
    ASSERT_TRUE(w);
    const Reader reference(waveObjReadBlock(sound.bytes));
    const std::vector<int16_t> whole = decodeAll(reference.get());
    std::vector<int16_t> out(9000);
    ASSERT_EQ(waveObjDecode(w.get(), out.data(), 8000, 0), 0);
    ASSERT_EQ(waveObjDetachCopy(w.get(), UINT32_MAX), 0);
    EXPECT_EQ(memGetLockCount(h), 0u);
    std::memset(memDerefHandle(h), 0x5A, sound.bytes.size());
    memFreeHandle(h);
    ASSERT_EQ(waveObjDecode(w.get(), out.data(), 9000, 8000), 0);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), whole.begin() + 8000));
    // Past the copy (three code buffers' worth) the sound is over.
    EXPECT_EQ(waveObjDecode(w.get(), out.data(), 100, 30000), waveErrRead);
}

// The newest factory for an encoding makes the reader's decoder.
TEST(WaveContainer, TheNewestDecoderWins) {
    static int made = 0;
    struct Marked : pcmXDec {
        using pcmXDec::pcmXDec;
    };
    auto factory = [](std::span<const uint8_t> c, size_t at, const pcmXDecFormat& f) -> pcmXDec* {
        ++made;
        return new Marked(c, at, f);
    };
    Container c;
    c.data(pcm({7, 8}));
    audioDecoderEntry* entry = audioRegisterDecoder(0, factory);
    {
        Reader w = c.read();
        ASSERT_TRUE(w);
        EXPECT_NE(dynamic_cast<Marked*>(w->decoder.get()), nullptr);
        EXPECT_EQ(decodeAll(w.get()), (std::vector<int16_t>{7, 8}));
    }
    EXPECT_EQ(audioUnregisterDecoder(entry), 0);
    Reader w = c.read();
    EXPECT_EQ(dynamic_cast<Marked*>(w->decoder.get()), nullptr);
    EXPECT_EQ(made, 1);
    // An entry the registry let go of (emptied at shutdown) is not freed again by its owner.
    audioDecoderEntry* kept = audioRegisterDecoder(0, factory);
    ASSERT_NE(kept, nullptr);
    audioRemoveAllDecoders();
    EXPECT_EQ(audioUnregisterDecoder(kept), 10751);
    EXPECT_EQ(audioRegisterStandardDecoders(), 0);
}

class WaveSources : public ArchiveFixture {};

// A container in memory, as a resource of an archive file (read as a
// region of it) and as a file gives the same frames; a prefetch changes
// nothing but where the first bytes come from.
TEST_F(WaveSources, MemoryResourceAndFileGiveEqualFrames) {
    AdpcmSound sound = adpcmSound(12345, 2, {0, 6000});
    const std::filesystem::path folder = std::filesystem::path(spec("x").path()).parent_path();
    const std::filesystem::path file = folder / "tone.qwv";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(sound.bytes.data()),
                                                std::streamsize(sound.bytes.size()));
    fileSpec archivePath = spec("sounds.qvk");
    ASSERT_EQ(resCreateArchive(&archivePath), 0);
    resArchive a = resOpenArchive(&archivePath, false);
    ASSERT_NE(a, nullptr);
    for (uint16_t id : {31499, 31500}) { // another first, so the sound does not start the data
        resObject r = resAdd(resFourCC("tWAV"), id, nullptr);
        ASSERT_EQ(resWriteData(r, sound.bytes.data(), uint32_t(sound.bytes.size()), 0), 0);
    }
    ASSERT_EQ(resCloseArchive(a, false, false), 0);
    a = resOpenArchive(&archivePath, true);
    ASSERT_NE(a, nullptr);
    resObject r = resFind(resFourCC("tWAV"), 31500, a);
    ASSERT_TRUE(resIsValid(r));

    const Reader memory(waveObjReadBlock(sound.bytes));
    ASSERT_TRUE(memory);
    const std::vector<int16_t> expected = decodeAll(memory.get());
    const struct {
        const char* what;
        Reader reader;
    } cases[] = {
        {"resource", Reader(waveObjReadContainer(nullptr, &r, nullptr, 0))},
        {"resource with a prefetch", Reader(waveObjReadContainer(nullptr, &r, nullptr, 250))},
        {"file", Reader(waveObjReadPath(file.c_str()))},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.reader) << c.what << ": " << audioLastError();
        EXPECT_EQ(c.reader->frames, 12345u) << c.what;
        EXPECT_EQ(decodeAll(c.reader.get()), expected) << c.what;
    }
    EXPECT_EQ(cases[1].reader->prefetchFrames, 22050u / 4);
    EXPECT_EQ(waveObjReadContainer(nullptr, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(audioLastError(), waveErrNoSource);
    resCloseArchive(a, false, true);
}

// Every sound of the built kit reads through the resource form (as a
// region of its archive's file) as the import tests' own reader decodes it.
TEST_F(WaveSources, EverySoundOfTheKitReadsAsImportWroteIt) {
    const std::filesystem::path resources = DAUBERY_BUNDLE_RESOURCES;
    size_t sounds = 0;
    bool easelHello = false;
    for (const auto& entry : std::filesystem::directory_iterator(resources)) {
        std::string ext = entry.path().extension().string();
        for (char& ch : ext)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (ext != ".qvk") continue;
        SCOPED_TRACE(entry.path().filename().string());
        fileSpec path(entry.path().c_str(), fileEncodingPOSIX);
        resArchive a = resOpenArchive(&path, true);
        ASSERT_NE(a, nullptr);
        std::vector<uint16_t> ids;
        resForEachId(
            a, resFourCC("tWAV"),
            [](const resIdEntry* e, void* to) {
                static_cast<std::vector<uint16_t>*>(to)->push_back(e->id);
                return 0;
            },
            &ids);
        for (uint16_t id : ids) {
            SCOPED_TRACE(id);
            resObject r = resFind(resFourCC("tWAV"), id, a);
            memObject* h = resLoad(r, false);
            ASSERT_NE(h, nullptr);
            const soundtest::Decoded expected =
                soundtest::readContainer(static_cast<const uint8_t*>(memDerefHandle(h)), memGetHandleSize(h));
            resReleaseData(r, false);
            ASSERT_TRUE(expected.ok) << expected.error;
            Reader w(waveObjReadContainer(nullptr, &r, nullptr, 0));
            ASSERT_TRUE(w) << audioLastError();
            EXPECT_EQ(decodeAll(w.get()), expected.samples);
            ++sounds;
            easelHello |= entry.path().filename() == "Easel.qvk" && id == 31500;
        }
        resCloseArchive(a, false, true);
    }
    EXPECT_GT(sounds, 3u);
    EXPECT_TRUE(easelHello);
}

} // namespace
