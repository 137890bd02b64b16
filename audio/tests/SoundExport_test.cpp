// Sounds written out as AIFF files and read back: containers whole in
// their own format, sound files by the rate, size and channel rules with
// their range and fades; a cancel or a failure leaves no file.
#include "audio/SoundExport.h"
#include "audio/audioLayer.h"

#include "framework/files/filePath.h"
#include "framework/memory/memory.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/SoundFileWriter.h"
#include "platform/core/tests/TempFolder.h"
#include "vdriver/audioObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

using namespace audiolayer;
namespace fs = std::filesystem;

// A sound file of constant samples (0.5) at the rate and channels.
void WriteSource(const fs::path& path, int rate, int channels, int64_t frames, float value = 0.5f) {
    // The ASSERTs here end only this function, since gtest returns from the function they stand
    // in. The calling test goes on, and a source that was not written shows up there as a failed
    // export.
    std::unique_ptr<plat::SoundFileWriter> writer;
    ASSERT_EQ(
        plat::SoundFileWriter::create(path, rate, channels, plat::AiffEncoding::pcm16, writer), 0);
    // Samples are interleaved, so the buffer holds frames times channels, while write() below is
    // given frames. 1000 stereo frames make 2000 floats.
    std::vector<float> samples(size_t(frames) * channels, value);
    ASSERT_EQ(writer->write(samples.data(), size_t(frames)), 0);
    // Closing is checked by hand so that the file is complete before a test opens it as an
    // export's source.
    ASSERT_EQ(writer->close(), 0);
}

struct ReadBack {
    plat::SoundInfo info;
    std::vector<float> samples;
};
// Opens a written file and takes its format and all its samples as interleaved floats. It uses
// EXPECT because gtest's ASSERT cannot stand in a function that returns a value. A file that does
// not open gives an empty ReadBack, so callers check the sample count before they index.
ReadBack Read(const fs::path& path) {
    ReadBack out;
    std::unique_ptr<plat::SoundFile> file;
    EXPECT_EQ(plat::SoundFile::open(path, file), 0);
    if (!file) return out;
    out.info = file->info();
    EXPECT_EQ(file->readFloat(out.samples), 0);
    return out;
}

// A sawtooth from -10000 upwards in steps of 37 that wraps after 541 samples: sample 540 is 9980,
// sample 541 is -9983. Neighbouring samples differ, so a swapped channel or a shift by one sample
// shows. The remainder becomes an int before 10000 is taken off, because size_t would wrap below
// zero.
std::vector<int16_t> Ramp(size_t n) {
    std::vector<int16_t> samples(n);
    for (size_t i = 0; i < n; ++i)
        samples[i] = int16_t(int(i * 37 % 20000) - 10000);
    return samples;
}

TEST(SoundExportFormat, RateSizeAndChannelsFollowTheRules) {
    // Rates of 11025, 22050 and 44100 stay, and the others tried become 44100. Six channels come
    // down to two. 8 bits stay 8, while 24 bits and an unknown size of 0 both give 16.
    const struct {
        int rate, channels, bits;
        int wantRate, wantChannels, wantBits;
    } cases[] = {
        {22050, 1, 16, 22050, 1, 16}, {11025, 2, 16, 11025, 2, 16}, {44100, 2, 16, 44100, 2, 16},
        {48000, 2, 16, 44100, 2, 16}, {8000, 1, 16, 44100, 1, 16},  {96000, 2, 24, 44100, 2, 16},
        {44100, 6, 16, 44100, 2, 16}, {22050, 1, 8, 22050, 1, 8},   {44100, 2, 0, 44100, 2, 16},
    };
    for (const auto& c : cases) {
        const ExportFileFormat f = ExportFormatFor(c.rate, c.channels, c.bits);
        EXPECT_EQ(f.rate, c.wantRate) << c.rate;
        EXPECT_EQ(f.channels, c.wantChannels) << c.channels;
        EXPECT_EQ(f.bits, c.wantBits) << c.bits;
    }
}

TEST(SoundExportFade, NoFadeIsFlatAndHalvesRampUpThenDown) {
    // The last two arguments are where the fade-in ends and where the fade-out begins, as parts of
    // the range. 0.0 and 1.0 leave no room for either fade, so the gain is exactly 1 even at the
    // first and last frames.
    for (int64_t f : {0, 1, 500, 999})
        EXPECT_EQ(ExportFadeGain(f, 0, 1000, 0.0, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(ExportFadeGain(0, 0, 1000, 0.5, 0.5), 0.0);
    // Half of 1000 frames is a 500-frame ramp, so frame 250 has gain 250/500. On the way down
    // frame 750 has (1000 - 750)/500, also 0.5, and frame 999 has 1/500, within the tolerance
    // below.
    EXPECT_DOUBLE_EQ(ExportFadeGain(250, 0, 1000, 0.5, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(ExportFadeGain(500, 0, 1000, 0.5, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(ExportFadeGain(750, 0, 1000, 0.5, 0.5), 0.5);
    EXPECT_NEAR(ExportFadeGain(999, 0, 1000, 0.5, 0.5), 0.0, 0.01);
}

class SoundExport : public ::testing::Test {
  protected:
    plat::testing::TempFolder folder;
    // Returns a string by value, so Out().c_str() lasts only to the end of the full expression.
    // That covers the export call it is passed to, but the pointer must not be kept.
    std::string Out(const char* name = "out.aiff") { return (folder / name).string(); }
    fileSpec Spec(const fs::path& path) { return fileSpec(path.c_str(), fileEncodingPOSIX); }
};

TEST_F(SoundExport, AContainerIsWrittenWholeInItsOwnFormat) {
    // 44100 interleaved samples, which is one second of stereo at 22050 Hz.
    const std::vector<int16_t> samples = Ramp(22050 * 2);
    std::vector<uint8_t> block = makePcmSoundContainer(samples, 22050, 2);
    // The handle stays the test's own: the export only reads it, so the same one serves the
    // compressed export below and is freed at the end.
    memObject* handle = memAllocHandle(uint32_t(block.size()));
    std::memcpy(memDerefHandle(handle), block.data(), block.size());

    ASSERT_EQ(audioExportFromMemory(handle, Out().c_str(), kExportAiff, kExportNative, nullptr), 0);
    const ReadBack read = Read(Out());
    EXPECT_EQ(read.info.container, plat::SoundContainer::aiff);
    EXPECT_EQ(read.info.rate, 22050);
    EXPECT_EQ(read.info.channels, 2);
    EXPECT_EQ(read.info.bitsPerSample, 16);
    ASSERT_EQ(read.samples.size(), samples.size());
    // A 16-bit sample divided by 32768 is exact in a float, so multiplying back must give the very
    // same integer. Differences are counted and checked once, so a broken export gives one failure
    // and not thousands.
    int differ = 0;
    for (size_t i = 0; i < samples.size(); ++i)
        differ += std::lround(read.samples[i] * 32768.0f) != samples[i];
    EXPECT_EQ(differ, 0);

    // Compressed, the same sound within μ-law's steps.
    ASSERT_EQ(
        audioExportFromMemory(handle, Out("u.aiff").c_str(), kExportAiff, kExportUlaw, nullptr), 0);
    const ReadBack ulaw = Read(Out("u.aiff"));
    ASSERT_EQ(ulaw.samples.size(), samples.size());
    // Sample 1000 is 37000 % 20000 - 10000 = 7000, about 0.214 as a float.
    EXPECT_NEAR(ulaw.samples[1000], samples[1000] / 32768.0f, 0.02);
    // μ-law keeps one byte a sample where the native file keeps two, so a file that is not smaller
    // was not compressed.
    EXPECT_LT(fs::file_size(Out("u.aiff")), fs::file_size(Out()));
    memFreeHandle(handle);
}

TEST_F(SoundExport, ABlockThatIsNoContainerWritesNothing) {
    // The text is exactly 16 characters, so the copy leaves out its terminating zero. It begins as
    // a WAVE file does, which the memory export does not take for a container.
    memObject* handle = memAllocHandle(16);
    std::memcpy(memDerefHandle(handle), "RIFF....WAVEfmt ", 16);
    EXPECT_EQ(audioExportFromMemory(handle, Out().c_str(), kExportAiff, kExportUlaw, nullptr),
              audioErrNotContainer);
    EXPECT_EQ(audioExportFromMemory(nullptr, Out().c_str(), kExportAiff, kExportUlaw, nullptr),
              audioErrNotContainer);
    EXPECT_FALSE(fs::exists(Out()));
    memFreeHandle(handle);
}

TEST_F(SoundExport, ASoundFileIsConvertedByTheRules) {
    const struct {
        int rate, channels;
        int wantRate, wantChannels;
    } cases[] = {
        {22050, 1, 22050, 1}, {48000, 2, 44100, 2}, {8000, 1, 44100, 1}, {44100, 6, 44100, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        const fs::path source = folder / "source.aiff";
        // Half the rate in frames is half a second at every rate, so one expected length serves
        // all the cases.
        WriteSource(source, c.rate, c.channels, c.rate / 2);
        ASSERT_EQ(audioExportToFile(Spec(source), Out().c_str(), kExportAiff, kExportNative,
                                    nullptr, 0, kExportWhole, 0, kExportWhole),
                  0);
        const ReadBack read = Read(Out());
        EXPECT_EQ(read.info.rate, c.wantRate);
        EXPECT_EQ(read.info.channels, c.wantChannels);
        EXPECT_EQ(read.info.bitsPerSample, 16);
        // The size counts interleaved samples, so it is divided by channels before rate. 24000
        // frames at 48000 Hz should come back as about 22050 frames at 44100 Hz, or 44100 stereo
        // samples: 0.5 s. The tolerance leaves room for the resampler's edges.
        const double seconds = double(read.samples.size()) / c.wantChannels / c.wantRate;
        EXPECT_NEAR(seconds, 0.5, 0.01);
        // Mid-file the level is the source's.
        EXPECT_NEAR(read.samples[read.samples.size() / 2], 0.5, 0.01);
    }
}

TEST_F(SoundExport, EveryKindKeepsTheSoundsExactLength) {
    // Lengths that are no whole number of slices, as sound files and as
    // containers, in each format written.
    const struct {
        int64_t frames;
        uint32_t format;
    } cases[] = {{1000, kExportNative},
                 {44100 * 2 + 7, kExportNative},
                 {44100 * 2 + 7, kExportSowt},
                 {1000, kExportUlaw}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " " << std::hex << c.format);
        const fs::path source = folder / "source.aiff";
        WriteSource(source, 44100, 2, c.frames, 0.25f);
        ASSERT_EQ(audioExportToFile(Spec(source), Out().c_str(), kExportAiff, c.format, nullptr, 0,
                                    kExportWhole, 0, kExportWhole),
                  0);
        const ReadBack file = Read(Out());
        EXPECT_EQ(file.info.rate, 44100);
        // Exact, unlike the converted lengths above: 44100 Hz stereo needs no resampling, so not
        // one frame may be lost or added.
        ASSERT_EQ(file.samples.size(), size_t(c.frames) * 2);
        // The last sample still has the source's level, so the end was not made up to length with
        // silence.
        EXPECT_NEAR(file.samples.back(), 0.25f, 0.01);

        const std::vector<int16_t> samples = Ramp(size_t(c.frames));
        // The container is mono at 22050 Hz, unlike the file source, so the rate checked below can
        // only come from the container itself.
        std::vector<uint8_t> block = makePcmSoundContainer(samples, 22050, 1);
        memObject* handle = memAllocHandle(uint32_t(block.size()));
        std::memcpy(memDerefHandle(handle), block.data(), block.size());
        ASSERT_EQ(audioExportFromMemory(handle, Out("c.aiff").c_str(), kExportAiff, c.format,
                                        nullptr),
                  0);
        memFreeHandle(handle);
        const ReadBack container = Read(Out("c.aiff"));
        EXPECT_EQ(container.info.rate, 22050);
        ASSERT_EQ(container.samples.size(), samples.size());
        EXPECT_NEAR(container.samples.back(), samples.back() / 32768.0f, 0.02);
    }
}

TEST_F(SoundExport, RangeAndFadesShapeASoundFile) {
    const fs::path source = folder / "source.aiff";
    WriteSource(source, 22050, 1, 22050);
    // Untouched without fades.
    ASSERT_EQ(audioExportToFile(Spec(source), Out().c_str(), kExportAiff, kExportNative, nullptr, 0,
                                kExportWhole, 0, kExportWhole),
              0);
    for (float s : Read(Out()).samples)
        ASSERT_NEAR(s, 0.5f, 1e-4);

    // The second half, up over its first half and down over its second.
    ASSERT_EQ(audioExportToFile(Spec(source), Out().c_str(), kExportAiff, kExportNative, nullptr,
                                kExportWhole / 2, kExportWhole, kExportWhole / 2, kExportWhole / 2),
              0);
    const std::vector<float> faded = Read(Out()).samples;
    // Half of the 22050 source frames. The fades are parts of this selection and not of the whole
    // file, so each covers about 5512 frames.
    ASSERT_EQ(faded.size(), 11025u);
    EXPECT_NEAR(faded[0], 0.0, 1e-3);
    // Frame 2756 is halfway up the first ramp, so gain 0.5 on a level of 0.5 gives 0.25. Frame
    // 8300, below, is about halfway down the second.
    EXPECT_NEAR(faded[2756], 0.25, 0.03);
    // The gain is taken once per slice: the peak is the slice's nearest the
    // middle.
    const auto peak = std::max_element(faded.begin(), faded.end());
    EXPECT_NEAR(*peak, 0.5, 0.04);
    EXPECT_NEAR(double(peak - faded.begin()), 5512.0, kExportSliceFrames);
    EXPECT_NEAR(faded[8300], 0.25, 0.03);
    EXPECT_LT(faded.back(), 0.03);
    // Equal neighbours are allowed because frames of one slice can share a gain. The loop stops at
    // the middle, where the fall begins.
    for (size_t i = 1; i < 5512; ++i)
        ASSERT_GE(faded[i], faded[i - 1]);
}

TEST_F(SoundExport, AContainerInAFileIgnoresRangeAndFades) {
    const std::vector<int16_t> samples(11025, 12000);
    const std::vector<uint8_t> block = makePcmSoundContainer(samples, 11025, 1);
    const fs::path source = folder / "sound.qrvk";
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the export opens it.
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
    ASSERT_EQ(audioExportToFile(Spec(source), Out().c_str(), kExportAiff, kExportNative, nullptr,
                                kExportWhole / 2, kExportWhole, kExportWhole / 2, 0),
              0);
    const ReadBack read = Read(Out());
    EXPECT_EQ(read.info.rate, 11025);
    // Had the range been applied, only about half the samples would be here, and the fade-in would
    // have brought the first one near 0.
    ASSERT_EQ(read.samples.size(), samples.size());
    EXPECT_NEAR(read.samples.front(), 12000 / 32768.0, 1e-4);
    EXPECT_NEAR(read.samples.back(), 12000 / 32768.0, 1e-4);
}

// Progress that cancels at one code and notes every code it is called
// with (the record's value is 32-bit: the script sits in a slot).
struct Script {
    // -1 matches none of the codes the export reports here, so the default script lets it run to
    // its end.
    int32_t cancelAt = -1;
    std::vector<int32_t> codes;
    // The callback is a plain function with no object of its own, so it finds its script here.
    // This must be set before an export is given Call, which uses it unchecked.
    static Script* current;
    static int16_t Call(int32_t code, double, uint32_t) {
        current->codes.push_back(code);
        // Any value but 0 asks the export to stop.
        return code == current->cancelAt ? 1 : 0;
    }
};
Script* Script::current = nullptr;

TEST_F(SoundExport, ACancelOrAFailureLeavesNoFile) {
    const fs::path source = folder / "source.aiff";
    WriteSource(source, 22050, 1, 22050);
    // Cancelled at code 0, the export makes no further call. Cancelled at the first slice, it
    // still reports 2 before it returns.
    const struct {
        int32_t cancelAt;
        int32_t result;
        std::vector<int32_t> codes;
    } cases[] = {{0, kExportCancelled, {0}}, {1, kExportCancelled, {0, 1, 2}}, {-1, 0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancelAt);
        Script script{c.cancelAt, {}};
        Script::current = &script;
        audioExportProgress progress{&Script::Call, 0};
        EXPECT_EQ(audioExportToFile(Spec(source), Out().c_str(), kExportAiff, kExportNative,
                                    &progress, 0, kExportWhole, 0, kExportWhole),
                  c.result);
        // One check for both outcomes: the file exists exactly when the export returned 0.
        EXPECT_EQ(fs::exists(Out()), c.result == 0);
        if (c.result != 0) {
            EXPECT_EQ(script.codes, c.codes);
        } else {
            // Written whole: the codes run 0, then slices, then 2.
            ASSERT_GT(script.codes.size(), 3u);
            EXPECT_EQ(script.codes.front(), 0);
            EXPECT_EQ(script.codes.back(), 2);
        }
        // The uncancelled run leaves a whole file, which would make the last check of this test
        // fail. Removing a file that is not there is no error.
        fs::remove(Out());
    }
    // A folder that is not there, a format not written, a missing source.
    const std::string nowhere = (folder / "none" / "out.aiff").string();
    EXPECT_NE(audioExportToFile(Spec(source), nowhere.c_str(), kExportAiff, kExportNative, nullptr,
                                0, kExportWhole, 0, kExportWhole),
              0);
    EXPECT_EQ(audioExportToFile(Spec(source), Out().c_str(), kExportAiff, 0x696D6134, nullptr, 0,
                                kExportWhole, 0, kExportWhole),
              kExportBadFormat);
    EXPECT_EQ(audioExportToFile(Spec(folder / "missing.aiff"), Out().c_str(), kExportAiff,
                                kExportNative, nullptr, 0, kExportWhole, 0, kExportWhole),
              -43);
    // Covers the refused format and the missing source, both of which were given this path.
    EXPECT_FALSE(fs::exists(Out()));
}

} // namespace
