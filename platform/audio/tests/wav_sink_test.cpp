/*
 * Plays known samples through the WAV sink and reads the resulting files back with libsndfile to
 * see that they match. A virtual clock sets how much sound is due, and the pump calls after each
 * advance move it through the render callbacks into the files, so the frame counts follow from the
 * arithmetic and not from real time. The tests cover two streams of different formats side by
 * side, the raw bytes of a finished file, and a folder that cannot be created. Each test works in
 * a temporary folder of its own.
 */
#include "platform/audio/wav_sink.h"

#include "platform/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstring>

namespace plat {
namespace {

using namespace std::chrono_literals;
using testing::AudioTempFolder;

// Hands out `samples` (interleaved) in order until they run out.
template <typename Sample> AudioRender playFrom(const std::vector<Sample>& samples, int channels) {
    // The position sits behind a shared pointer so that copies of the callback advance together.
    // The samples are captured by reference, so the vector must outlive the stream that plays it.
    auto position = std::make_shared<size_t>(0);
    return [&samples, channels, position](void* out, size_t frames) {
        // Vector sizes count samples while the device asks for frames: 6002 stereo samples are
        // 3001 frames. Near the end the callback hands out fewer frames than asked, then 0.
        size_t left = (samples.size() - *position) / size_t(channels);
        size_t n = std::min(frames, left);
        std::memcpy(out, samples.data() + *position, n * size_t(channels) * sizeof(Sample));
        *position += n * size_t(channels);
        return n;
    };
}

struct Written {
    // libsndfile wants the format field to be zero before a file is opened for reading, which the
    // braces ensure.
    SF_INFO info{};
    std::vector<float> floats;
    std::vector<int16_t> shorts;
};

Written readBack(const std::filesystem::path& path) {
    Written written;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &written.info);
    EXPECT_NE(file, nullptr) << path;
    if (!file) return written;
    size_t samples = size_t(written.info.frames) * size_t(written.info.channels);
    // Reads in the file's own sample type, so no conversion can hide a difference; the other
    // vector stays empty.
    if ((written.info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) {
        written.floats.resize(samples);
        sf_read_float(file, written.floats.data(), sf_count_t(samples));
    } else {
        written.shorts.resize(samples);
        sf_read_short(file, written.shorts.data(), sf_count_t(samples));
    }
    sf_close(file);
    return written;
}

TEST(WavSinkDevice, WritesExactlyTheFramesPlayed) {
    AudioTempFolder folder;
    VirtualClock clock;
    WavSinkDevice sink(clock, folder / "out");
    EXPECT_EQ(sink.name(), "wav");

    // 16-bit stereo: every sample distinct, the extremes included.
    std::vector<int16_t> shorts(2 * 3001);
    // 7919 is odd, so its multiples modulo 65536 do not repeat within this length. Index 1 gives
    // 7919 - 32768 = -24849.
    for (size_t i = 0; i < shorts.size(); ++i)
        shorts[i] = int16_t(int32_t(i * 7919 % 65536) - 32768);
    shorts[0] = -32768;
    shorts[1] = 32767;
    // Float mono: values that must survive bit for bit.
    std::vector<float> floats = testing::sine(22050, 1, 2500, 441.0, 0.9);
    floats[10] = -1.0f;
    floats[11] = 1.0f;

    std::unique_ptr<AudioStream> a, b;
    ASSERT_EQ(sink.openStream({{22050, 2, SampleType::int16}, playFrom(shorts, 2), nullptr, 0}, a),
              kAudioOK);
    ASSERT_EQ(
        sink.openStream({{22050, 1, SampleType::float32}, playFrom(floats, 1), nullptr, 0}, b),
        kAudioOK);
    a->start();
    b->start();
    // 50 ms at 22050 Hz is 1102.5 frames, of which 1102 whole ones are expected in the partial
    // file below. Both streams hold more than that, so neither ends here.
    clock.advance(50ms);
    sink.pump();
    // Without the pause, the next second would play the remaining 1899 frames of this stream too,
    // and the partial count would be 3001.
    a->pause();
    clock.advance(1s);
    sink.pump(); // b runs out; a holds still
    EXPECT_EQ(b->state(), StreamState::ended);

    // Readable while the stream is still open: what was played so far.
    ASSERT_EQ(sink.files().size(), 2u);
    EXPECT_EQ(sink.files()[0].filename(), "stream-1.wav");
    EXPECT_EQ(sink.files()[1].filename(), "stream-2.wav");
    Written partial = readBack(sink.files()[0]);
    EXPECT_EQ(partial.info.frames, 1102);

    a->resume();
    // The 1899 frames left last about 86 ms, so one second is ample to reach the end.
    clock.advance(1s);
    sink.pump();
    EXPECT_EQ(a->state(), StreamState::ended);
    // Copied before the streams go; the files are then read once their streams have been
    // destroyed.
    std::vector<std::filesystem::path> files = sink.files();
    a.reset();
    b.reset();

    Written first = readBack(files[0]);
    EXPECT_EQ(first.info.samplerate, 22050);
    EXPECT_EQ(first.info.channels, 2);
    EXPECT_EQ(first.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(first.shorts, shorts);

    Written second = readBack(files[1]);
    EXPECT_EQ(second.info.channels, 1);
    EXPECT_EQ(second.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // Compared exactly, with no tolerance, since float samples go into a float file unconverted.
    EXPECT_EQ(second.floats, floats);
}

TEST(WavSinkDevice, HeaderIsThatOfAPlainPcmWave) {
    AudioTempFolder folder;
    VirtualClock clock;
    // The two bytes of 0x1234 differ, so a swapped byte order would show in the checks below.
    std::vector<int16_t> samples(100, 0x1234);
    std::filesystem::path path;
    {
        WavSinkDevice sink(clock, folder.path());
        std::unique_ptr<AudioStream> stream;
        ASSERT_EQ(sink.openStream({{11025, 1, SampleType::int16}, playFrom(samples, 1), nullptr, 0},
                                  stream),
                  kAudioOK);
        stream->start();
        clock.advance(1s);
        sink.pump();
        path = sink.files().at(0);
        // The device goes first: its files are finished all the same.
    }
    std::vector<char> bytes = testing::readBytes(path);
    // 44 bytes are the usual header of a PCM wave (12 for RIFF, 24 for the format chunk, 8 for the
    // data chunk's head), and 100 samples of 2 bytes make 200. It asserts because the lines below
    // index into the bytes.
    ASSERT_GE(bytes.size(), 44u + 200u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 4), "WAVE");
    // The samples are the file's last 200 bytes, little-endian.
    EXPECT_EQ(uint8_t(bytes[bytes.size() - 2]), 0x34);
    EXPECT_EQ(uint8_t(bytes[bytes.size() - 1]), 0x12);
    EXPECT_EQ(readBack(path).shorts, samples);
}

TEST(WavSinkDevice, AFolderThatCannotBeMadeFailsTheOpen) {
    AudioTempFolder folder;
    // A plain file where a parent folder is needed makes creating the folder fail.
    testing::writeBytes(folder / "file", {'x'});
    VirtualClock clock;
    // Constructing the sink does not touch the disk; the failure comes with the first open.
    WavSinkDevice sink(clock, folder / "file" / "below");
    std::vector<int16_t> samples(10);
    std::unique_ptr<AudioStream> stream;
    EXPECT_EQ(
        sink.openStream({{11025, 1, SampleType::int16}, playFrom(samples, 1), nullptr, 0}, stream),
        kAudioIO);
    EXPECT_EQ(stream, nullptr);
    EXPECT_TRUE(sink.files().empty());
}

} // namespace
} // namespace plat
