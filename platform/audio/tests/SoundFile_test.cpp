/*
 * Writes sound files with libsndfile and checks that SoundFile reports their facts and gives back
 * their samples. The same reader is tried from a path and from bytes in memory, for whole reads
 * and for reads in pieces after a seek. Other tests feed it damaged, foreign or oversized input
 * and expect an error code instead of an object. Files live in a temporary folder that is removed
 * when the test ends.
 */
#include "platform/audio/SoundFile.h"

#include "platform/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace plat {
namespace {

using testing::AudioTempFolder;

// A view and not a copy: the vector must outlive the span.
std::span<const std::byte> asBytes(const std::vector<char>& bytes) {
    return std::as_bytes(std::span(bytes));
}

struct Case {
    const char* name;
    int format;
    int rate;
    int channels;
    SoundContainer container;
    int bits;
    bool isFloat;
};

// One table drives writing and reading: libsndfile writes the file, our
// reader must give back its facts and its samples.
const Case kCases[] = {
    {"wav-16-44100-mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, SoundContainer::wave, 16,
     false},
    {"wav-u8-11025-mono", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1, SoundContainer::wave, 8,
     false},
    {"wav-24-22050-stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 22050, 2, SoundContainer::wave, 24,
     false},
    {"wav-float-48000-stereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, SoundContainer::wave, 32,
     true},
    {"wav-16-8000-6ch", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 6, SoundContainer::wave, 16, false},
    {"wavex-16-32000-stereo", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 32000, 2, SoundContainer::wave,
     16, false},
    {"aiff-16-22050-stereo", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, 2, SoundContainer::aiff, 16,
     false},
    {"aiff-s8-8000-mono", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 8000, 1, SoundContainer::aiff, 8,
     false},
    {"aiff-32-11025-mono", SF_FORMAT_AIFF | SF_FORMAT_PCM_32, 11025, 1, SoundContainer::aiff, 32,
     false},
    {"aiff-16-44100-mono", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 1, SoundContainer::aiff, 16,
     false},
};

void expectInfo(const SoundInfo& info, const Case& c, int64_t frames) {
    EXPECT_EQ(info.container, c.container);
    // Frames count once for all channels: the six-channel file has 1236 frames but 7416 samples.
    EXPECT_EQ(info.frames, frames);
    EXPECT_EQ(info.rate, c.rate);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.bitsPerSample, c.bits);
    EXPECT_EQ(info.floatSamples, c.isFloat);
}

// Samples as read agree with the source within the stored depth's step.
void expectSamples(const std::vector<float>& source, const std::vector<int16_t>& shorts,
                   const std::vector<float>& floats, int bits) {
    ASSERT_EQ(shorts.size(), source.size());
    ASSERT_EQ(floats.size(), source.size());
    // Writing scales by 2^(bits-1) - 1 and reading by 2^(bits-1): allow a step and a half.
    const double floatStep = bits >= 24 ? 1e-6 : 1.0 / (1 << (bits - 1));
    // One step of an 8-bit file is 256 steps of a 16-bit sample. The margin below is thus 1.5 *
    // 256 + 1 = 385 for 8 bits and 2.5 for the deeper formats.
    const double shortStep = bits == 8 ? 256 : 1;
    for (size_t i = 0; i < source.size(); ++i) {
        ASSERT_NEAR(floats[i], source[i], 1.5 * floatStep) << "sample " << i;
        ASSERT_NEAR(shorts[i], source[i] * 32768.0, 1.5 * shortStep + 1) << "sample " << i;
    }
}

TEST(SoundFile, ReadsRatesDepthsAndChannelCountsFromPathAndMemory) {
    AudioTempFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Even: libsndfile's AIFF writer counts the pad byte of an odd 8-bit chunk as a frame.
        const size_t frames = 1236;
        // A level of 0.7 stays clear of full scale, so clipping plays no part in the comparison.
        std::vector<float> source = testing::sine(c.rate, c.channels, frames, 440.0, 0.7);
        std::filesystem::path path = folder / c.name;
        ASSERT_TRUE(testing::writeSoundFile(path, c.format, c.rate, c.channels, source));

        std::unique_ptr<SoundFile> file;
        ASSERT_EQ(SoundFile::open(path, file), kAudioOK);
        expectInfo(file->info(), c, frames);
        std::vector<int16_t> shorts;
        std::vector<float> floats;
        ASSERT_EQ(file->readInt16(shorts), kAudioOK);
        // The second whole read on the same object must again give the complete sound, although
        // the first one ran to the end.
        ASSERT_EQ(file->readFloat(floats), kAudioOK);
        expectSamples(source, shorts, floats, c.bits);

        std::vector<char> bytes = testing::readBytes(path);
        std::unique_ptr<SoundFile> inMemory;
        ASSERT_EQ(SoundFile::openMemory(asBytes(bytes), inMemory), kAudioOK);
        expectInfo(inMemory->info(), c, frames);
        std::vector<int16_t> memoryShorts;
        ASSERT_EQ(inMemory->readInt16(memoryShorts), kAudioOK);
        // Exact equality, since both ways decode the same bytes.
        EXPECT_EQ(memoryShorts, shorts);
    }
}

TEST(SoundFile, FloatSamplesAreFullScaleClippedAndNeverNaN) {
    AudioTempFolder folder;
    std::filesystem::path path = folder / "loud.wav";
    const float inf = std::numeric_limits<float>::infinity();
    ASSERT_TRUE(
        testing::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 1,
                                {1.5f, -1.5f, 1.0f, -1.0f, 0.5f, std::nanf(""), inf, -inf}));
    std::unique_ptr<SoundFile> file;
    ASSERT_EQ(SoundFile::open(path, file), kAudioOK);
    std::vector<int16_t> shorts;
    ASSERT_EQ(file->readInt16(shorts), kAudioOK);
    // Reading scales by 32768 and then clips: 1.0 becomes 32768 and is held at 32767, -1.0 fits
    // exactly as -32768, and 0.5 gives 16384. NaN and both infinities become 0 and are not clipped
    // to full scale.
    EXPECT_EQ(shorts, (std::vector<int16_t>{32767, -32768, 32767, -32768, 16384, 0, 0, 0}));
    std::vector<float> floats;
    ASSERT_EQ(file->readFloat(floats), kAudioOK);
    // Floats keep values beyond full scale, such as 1.5; just the ones that are not finite turn
    // into 0.
    EXPECT_EQ(floats, (std::vector<float>{1.5f, -1.5f, 1.0f, -1.0f, 0.5f, 0, 0, 0}));
}

TEST(SoundFile, ATruncatedDataChunkGivesTheWholeFramesThatAreThere) {
    AudioTempFolder folder;
    std::filesystem::path path = folder / "full.wav";
    ASSERT_TRUE(testing::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2,
                                        testing::sine(22050, 2, 1000, 300.0)));
    std::vector<char> bytes = testing::readBytes(path);
    // A 44-byte header and 1000 stereo frames of 4 bytes. The cut below relies on this layout.
    ASSERT_EQ(bytes.size(), 44u + 4000u);
    bytes.resize(44 + 2002); // 500 frames and half of a sample more

    std::unique_ptr<SoundFile> file;
    ASSERT_EQ(SoundFile::openMemory(asBytes(bytes), file), kAudioOK);
    std::vector<int16_t> shorts;
    ASSERT_EQ(file->readInt16(shorts), kAudioOK);
    // The header still promises 4000 bytes, but 2002 are there. At 4 bytes a frame that is 500
    // whole frames, or 1000 samples, and the last 2 bytes are dropped.
    EXPECT_EQ(shorts.size(), 1000u);
}

// The containers libsndfile writes are read back with their length; the
// compressed ones within the coder's padding.
TEST(SoundFile, ReadsTheCompressedContainersToo) {
    struct Kind {
        const char* name;
        int format;
        SoundContainer container;
        // How many frames the length may be off. With 0 it must match exactly; the mp3 is the one
        // entry with room.
        int64_t slack;
    };
    const Kind kinds[] = {
        {"sound.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SoundContainer::flac, 0},
        {"sound.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, SoundContainer::ogg, 0},
        {"sound.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, SoundContainer::mp3, 1152},
        {"sound.aifc", SF_FORMAT_AIFF | SF_FORMAT_ULAW, SoundContainer::aiff, 0},
    };
    AudioTempFolder folder;
    constexpr size_t kFrames = 22050;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(testing::writeSoundFile(folder / k.name, k.format, 44100, 2,
                                            testing::sine(44100, 2, kFrames, 440.0)));
        std::unique_ptr<SoundFile> file;
        ASSERT_EQ(SoundFile::open(folder / k.name, file), kAudioOK);
        // The container is told apart from the coding inside it: the u-law file counts as aiff.
        EXPECT_EQ(file->info().container, k.container);
        EXPECT_EQ(file->info().channels, 2);
        EXPECT_NEAR(double(file->info().frames), double(kFrames), double(k.slack));
        std::vector<float> floats;
        ASSERT_EQ(file->readFloat(floats), kAudioOK);
        // The length from info() and the number of frames really decoded are checked separately,
        // since they could disagree.
        EXPECT_NEAR(double(floats.size() / 2), double(kFrames), double(k.slack));
        // About 440 Hz for half a second on the first channel.
        EXPECT_NEAR(testing::zeroCrossings(floats, 2), 440, 10);
    }
}

TEST(SoundFile, ReadsPieceByPieceFromAPosition) {
    AudioTempFolder folder;
    const std::vector<float> samples = testing::sine(22050, 2, 1000, 300.0);
    ASSERT_TRUE(testing::writeSoundFile(folder / "piece.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                                        22050, 2, samples));
    std::unique_ptr<SoundFile> file;
    ASSERT_EQ(SoundFile::open(folder / "piece.wav", file), kAudioOK);

    // Room for 600 stereo frames, the largest piece asked for below. read() counts frames, while
    // the vector counts samples.
    std::vector<float> piece(2 * 600);
    size_t got = 0;
    ASSERT_EQ(file->seek(400), kAudioOK);
    ASSERT_EQ(file->read(piece.data(), 250, got), kAudioOK);
    EXPECT_EQ(got, 250u);
    // Frame 400 begins at sample 800, and 250 frames are 500 samples. The file stores floats, so
    // the values come back exactly.
    EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + 500, samples.begin() + 800));
    // Reading goes on at frame 650. 600 frames are asked for but 350 remain, so a short count is
    // no error.
    ASSERT_EQ(file->read(piece.data(), 600, got), kAudioOK);
    EXPECT_EQ(got, 350u);
    EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + 700, samples.begin() + 1300));
    // At the end a read still succeeds and reports 0 frames, which is how a caller notices the
    // end.
    ASSERT_EQ(file->read(piece.data(), 600, got), kAudioOK);
    EXPECT_EQ(got, 0u);

    ASSERT_EQ(file->seek(0), kAudioOK);
    ASSERT_EQ(file->read(piece.data(), 1, got), kAudioOK);
    EXPECT_EQ(piece[0], samples[0]);
    // The position just after the last frame is allowed; one further is not, nor is a negative
    // one.
    EXPECT_EQ(file->seek(1000), kAudioOK);
    EXPECT_EQ(file->seek(1001), kAudioParam);
    EXPECT_EQ(file->seek(-1), kAudioParam);
}

TEST(SoundFile, RefusesWhatIsNotAReadableWaveOrAiff) {
    AudioTempFolder folder;
    std::unique_ptr<SoundFile> file;

    // A missing file has its own code; a folder exists but cannot be read as sound, so it counts
    // as a bad parameter.
    EXPECT_EQ(SoundFile::open(folder / "absent.wav", file), kAudioFileNotFound);
    EXPECT_EQ(SoundFile::open(folder.path(), file), kAudioParam);
    EXPECT_EQ(SoundFile::openMemory({}, file), kAudioParam);

    std::vector<char> noise(4096);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(17);
    for (char& byte : noise)
        byte = char(random());
    EXPECT_EQ(SoundFile::openMemory(asBytes(noise), file), kAudioParam);
    // A well-formed RIFF/WAVE header with no chunks after it, so there is neither a format nor
    // data to read.
    std::vector<char> riffOnly = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_EQ(SoundFile::openMemory(asBytes(riffOnly), file), kAudioParam);

    // Sound files of other kinds are not ours to read.
    std::filesystem::path au = folder / "other.au";
    ASSERT_TRUE(testing::writeSoundFile(au, SF_FORMAT_AU | SF_FORMAT_PCM_16, 22050, 1,
                                        testing::sine(22050, 1, 100, 300.0)));
    EXPECT_EQ(SoundFile::open(au, file), kAudioParam);

    // More channels than a stream can carry.
    std::filesystem::path wide = folder / "wide.wav";
    // Valid for libsndfile, which writes it without complaint, so the refusal comes from the limit
    // on channels.
    ASSERT_TRUE(testing::writeSoundFile(wide, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 9,
                                        std::vector<float>(9 * 10)));
    EXPECT_EQ(SoundFile::open(wide, file), kAudioParam);
    // The pointer was empty at the start, and none of the refused opens has put an object into it.
    EXPECT_EQ(file, nullptr);
}

} // namespace
} // namespace plat
