/*
 * Tests the file input unit through its property, parameter and render calls, on small mono WAV
 * files written to a temporary folder. Setting a path or a factory attaches a source, which then
 * decides duration, input format and rendered samples. The tests check how these follow a new
 * path, factory or output format, and which status each refused call gives. Rendered slices are
 * compared with the written samples, with a separately resampled copy or with a second unit.
 */
#include "audio/engine/AUInputUnits.h"

#include "audio/engine/tests/UnitFixtures.h"

#include <gtest/gtest.h>

namespace {

using enginetest::StereoSlice;
using plat::testing::AudioTempFolder;

struct FileInputFixture : ::testing::Test {
    // Declared before the unit and so destroyed after it: the unit is gone before the folder that
    // holds its files.
    AudioTempFolder folder;
    FileInputUnit unit;

    // Float samples spare the comparison the rounding of an integer format. A failed write is
    // reported, but the path is still returned.
    std::string write(const std::string& name, int rate, const std::vector<float>& mono) {
        const std::string path = (folder / name).string();
        EXPECT_TRUE(plat::testing::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, rate, 1,
                                                  mono));
        return path;
    }
    // The property's size is the bare length of the path, with no terminating zero counted.
    OSStatus setPath(const std::string& path) {
        return unit.setProperty(kAUInputPropFilePath, plat::kUnitScopeInput, 0, path.data(),
                                uint32_t(path.size()));
    }
    float duration() {
        // Starts at a value no duration can have, so a call that wrote nothing shows up.
        float d = -1;
        EXPECT_EQ(unit.getParameter(kAULimitedInputDurationParam, plat::kUnitScopeGlobal, 0, d), 0);
        return d;
    }
    CAStreamBasicDescription inputFormat() {
        CAStreamBasicDescription f;
        uint32_t size = sizeof f;
        EXPECT_EQ(unit.getProperty(plat::kUnitPropStreamFormat, plat::kUnitScopeInput, 0, &f, size),
                  0);
        return f;
    }
};

// 300 frames of sound meet slices of 512. The first slice holds the sound and 212 zeros and must
// not be flagged silent; the second starts past the end, is all zeros and must be flagged.
TEST_F(FileInputFixture, AFileShorterThanASliceIsPaddedAndFlaggedOnlyWhenNothingCame) {
    const std::vector<float> tone = plat::testing::sine(44100, 1, 300, 440);
    ASSERT_EQ(setPath(write("short.wav", 44100, tone)), 0);
    ASSERT_EQ(unit.initialize(), 0);
    StereoSlice first(512);
    uint32_t flags = 0;
    ASSERT_EQ(enginetest::renderAt(unit, 0, first, &flags), 0);
    EXPECT_EQ(flags & plat::kRenderOutputIsSilence, 0u);
    for (size_t i = 0; i < 300; ++i) {
        ASSERT_NEAR(first.left[i], tone[i], 1e-6) << i;
        ASSERT_NEAR(first.right[i], tone[i], 1e-6) << i; // mono on both sides
    }
    for (size_t i = 300; i < 512; ++i)
        ASSERT_EQ(first.left[i], 0.f) << i;

    StereoSlice second(512);
    ASSERT_EQ(enginetest::renderAt(unit, 512, second, &flags), 0);
    EXPECT_NE(flags & plat::kRenderOutputIsSilence, 0u);
    EXPECT_EQ(*std::max_element(second.left.begin(), second.left.end()), 0.f);
}

TEST_F(FileInputFixture, DurationIsInTheUnitsFramesAndTheInputScopeTellsTheFilesFormat) {
    const CAStreamBasicDescription before = inputFormat();
    EXPECT_EQ(before, CAStreamBasicDescription{}); // the element's own, before a source
    int told = 0;
    // Counts changes of the input scope alone, so notices about the output's format do not disturb
    // the count.
    auto listener = [](void* count, plat::UnitBase*, uint32_t, uint32_t scope, uint32_t) {
        if (scope == plat::kUnitScopeInput) ++*static_cast<int*>(count);
    };
    // The listener has to be in place before the path is set, since attaching the source is what
    // changes the input format.
    ASSERT_EQ(unit.addPropertyListener(plat::kUnitPropStreamFormat, listener, &told), 0);
    // A path attaches its source at once.
    ASSERT_EQ(setPath(write("low.wav", 22050, enginetest::chirp(11025, 22050))), 0);
    ASSERT_EQ(unit.initialize(), 0);
    // 11025 frames at 22050 Hz last half a second, which is 22050 frames at the unit's 44100 Hz.
    EXPECT_EQ(duration(), 22050.f);
    const CAStreamBasicDescription stored = inputFormat();
    EXPECT_EQ(stored.mSampleRate, 22050);
    EXPECT_EQ(stored.mChannelsPerFrame, 1u);
    EXPECT_EQ(told, 1);
    plat::ParameterInfo info;
    ASSERT_EQ(unit.getParameterInfo(plat::kUnitScopeGlobal, 0, info), 0);
    EXPECT_STREQ(info.name, "Duration");
    // The parameter's upper bound follows the attached file's duration.
    EXPECT_EQ(info.maxValue, 22050.f);
    EXPECT_EQ(info.flags, plat::kParameterFlagReadable | plat::kParameterFlagGlobal);
    EXPECT_EQ(unit.getParameterInfo(plat::kUnitScopeGlobal, 1, info), -10878);

    // A new output format re-attaches the source for it.
    const CAStreamBasicDescription quick = plat::makePCMStreamFormat(11025, 2, 32, true, false);
    // The same half second now counts 11025 * 0.5 = 5512.5 frames; the duration keeps the
    // fraction. The input scope's format can be read but not set, hence the refusal at the end.
    ASSERT_EQ(unit.setProperty(plat::kUnitPropStreamFormat, plat::kUnitScopeOutput, 0, &quick,
                               sizeof quick),
              0);
    ASSERT_NE(unit.Source(), nullptr);
    EXPECT_EQ(unit.Source()->Format(), quick);
    EXPECT_EQ(duration(), 5512.5f);
    EXPECT_EQ(unit.streamFormat(plat::kUnitScopeInput, 0), quick);
    EXPECT_EQ(unit.setProperty(plat::kUnitPropStreamFormat, plat::kUnitScopeInput, 0, &quick,
                               sizeof quick),
              -10866);
}

TEST_F(FileInputFixture, PathsAndFactoriesAndTheirErrors) {
    char path[64];
    uint32_t size = sizeof path;
    // With no path set, reading answers the same status as setting an empty one.
    EXPECT_EQ(unit.getProperty(kAUInputPropFilePath, plat::kUnitScopeInput, 0, path, size), -10869);
    EXPECT_EQ(unit.setProperty(kAUInputPropFilePath, plat::kUnitScopeInput, 0, "", 0), -10869);
    ASSERT_EQ(unit.initialize(), 0);
    // No file of this name was written. The call itself fails, not a later render, and no source
    // is left behind.
    EXPECT_EQ(setPath((folder / "nothing.wav").string()), -10868);
    EXPECT_EQ(unit.Source(), nullptr);

    const std::string file = write("tone.wav", 44100, plat::testing::sine(44100, 1, 4000, 300));
    ASSERT_EQ(setPath(file), 0);
    ASSERT_NE(unit.Source(), nullptr);
    char back[256] = {};
    size = sizeof back;
    ASSERT_EQ(unit.getProperty(kAUInputPropFilePath, plat::kUnitScopeInput, 0, back, size), 0);
    // size comes back as the length of the path and bounds the string.
    EXPECT_EQ(std::string(back, size), file);

    // The same path again makes a new source: it takes the unit's quality.
    unit.Source()->SetRenderQuality(0);
    // The 0 marks the old source: finding it again after the path is set would mean that the
    // source had been kept.
    ASSERT_EQ(unit.Source()->GetRenderQuality(), 0u);
    ASSERT_EQ(setPath(file), 0);
    EXPECT_EQ(unit.Source()->GetRenderQuality(), 127u);

    // The input comes from the source alone.
    const plat::UnitConnection c{unit.handle(), 0, 0};
    EXPECT_EQ(unit.setProperty(plat::kUnitPropMakeConnection, plat::kUnitScopeInput, 0, &c,
                               sizeof c),
              -10865);

    // A factory replaces the path's source; one that makes none is silence.
    struct Made {
        int count = 0;
    } made;
    // Makes no source but counts its calls. The count of 1 right after the property is set shows
    // that the factory is asked at once, before any render.
    auto none = [](void* ref, AUInputBase*) -> AUSourceBase* {
        ++static_cast<Made*>(ref)->count;
        return nullptr;
    };
    const AUSourceFactory factory{none, &made};
    ASSERT_EQ(unit.setProperty(kAUInputPropSourceFactory, plat::kUnitScopeInput, 0, &factory,
                               sizeof factory),
              0);
    EXPECT_EQ(made.count, 1);
    EXPECT_EQ(unit.Source(), nullptr);
    StereoSlice slice(256);
    uint32_t flags = 0;
    EXPECT_EQ(enginetest::renderAt(unit, 0, slice, &flags), -10876); // no input at all
    // A path clears the factory again.
    ASSERT_EQ(setPath(file), 0);
    AUSourceFactory back2{};
    size = sizeof back2;
    ASSERT_EQ(unit.getProperty(kAUInputPropSourceFactory, plat::kUnitScopeInput, 0, &back2, size), 0);
    EXPECT_EQ(back2.function, nullptr);
    // An empty maker forgets the path too: the unit has no source, not the
    // file again.
    const AUSourceFactory empty{};
    ASSERT_EQ(unit.setProperty(kAUInputPropSourceFactory, plat::kUnitScopeInput, 0, &empty,
                               sizeof empty),
              0);
    EXPECT_EQ(unit.Source(), nullptr);
    // The earlier read may have changed size, so it is set to the whole buffer again.
    size = sizeof back;
    EXPECT_EQ(unit.getProperty(kAUInputPropFilePath, plat::kUnitScopeInput, 0, back, size), -10869);
}

TEST_F(FileInputFixture, ASliceAskedAtAnotherTimeIsReadFromThere) {
    // A chirp's pitch keeps moving, so samples read from the wrong place do not match by chance as
    // those of a steady tone could. 30000 frames become 60000 at 44100 Hz, so the read of 4096 at
    // 40000 stays inside the sound.
    const std::vector<float> sound = enginetest::chirp(30000, 22050);
    ASSERT_EQ(setPath(write("chirp.wav", 22050, sound)), 0);
    ASSERT_EQ(unit.initialize(), 0);
    const std::vector<float> want = enginetest::resampledTo44100(sound, 22050);

    // In order, the unit plays the file resampled.
    const std::vector<float> straight = enginetest::playFrom(unit, 0, 20480);
    EXPECT_LT(enginetest::worstDifference(straight, 0, want, 0, 20480), 2e-3);

    // Asked at 40000 after 20480, and at 1000 after that: each equals a
    // fresh unit's read there, sample for sample.
    for (double at : {40000.0, 1000.0}) {
        SCOPED_TRACE(at);
        const std::vector<float> jumped = enginetest::playFrom(unit, at, 4096);
        // Made anew for each position, so it has read nothing before and carries no resampler
        // state from elsewhere.
        FileInputUnit fresh;
        const std::string path = (folder / "chirp.wav").string();
        ASSERT_EQ(fresh.setProperty(kAUInputPropFilePath, plat::kUnitScopeInput, 0, path.data(),
                                    uint32_t(path.size())),
                  0);
        ASSERT_EQ(fresh.initialize(), 0);
        // Equality is exact here, because anything left over from the earlier position would alter
        // the first samples. The comparison with want allows 2e-3, since that copy was resampled
        // separately.
        EXPECT_EQ(jumped, enginetest::playFrom(fresh, at, 4096));
        EXPECT_LT(enginetest::worstDifference(jumped, 0, want, size_t(at), 4096), 2e-3);
    }
}

} // namespace
