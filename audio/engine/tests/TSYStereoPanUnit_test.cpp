/*
 * Checks the stereo pan unit alone and inside a graph, along with its parameter names and the
 * registration of the engine's units. The fixture feeds a constant level of one, so an output
 * sample is the gain itself and a ramp can be read straight from the buffers. Gains carry over
 * from one render to the next, so the order of parameter writes and renders within a test matters.
 * The last test sends two sines through two pan units and the mixer into a recorded file, and
 * compares that with gains worked out by hand.
 */
#include "audio/engine/TSYStereoPanUnit.h"

#include "audio/engine/AUUnitWrapper.h"
#include "audio/engine/tests/EngineTestSupport.h"
#include "platform/audio/AudioOutputHub.h"
#include "platform/audiounit/StereoMixerUnit.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

struct Tracker : AUParameterNameTracker {
    Tracker() : AUParameterNameTracker("org.daubery.test") {}
};

TEST(AUParameterNameTracker, DefaultKeysCountFromOne) {
    Tracker t;
    // The number in a default key counts the keys made so far and has nothing to do with the
    // parameter's id: asking twice for 7 gives 1, then 2, and the name for 3 takes the third.
    EXPECT_EQ(t.GetKeyForParameter(7), "Parameter 1");
    EXPECT_EQ(t.GetKeyForParameter(7), "Parameter 2");
    // A name is asked for once and then served from the cache.
    EXPECT_STREQ(t.GetParameterName(3), "Parameter 3");
    EXPECT_STREQ(t.GetParameterName(3), "Parameter 3");
}

TEST(AUParameterNameTracker, ALongNameIsCutInTheInfoAndKeptWhole) {
    plat::testing::TempFolder folder;
    const auto bundle = folder.path() / "Pan.bundle";
    std::filesystem::create_directories(bundle / "Contents/Resources/en.lproj");
    // Sixty characters are more than the info record keeps: it holds the first 51, while
    // GetParameterName gives the whole string.
    const std::string sixty(60, 'p');
    auto plist = [](const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
               "</dict></plist>\n";
    };
    plat::testing::writeText(bundle / "Contents/Info.plist",
                             plist("<key>CFBundleIdentifier</key><string>org.daubery.Pan</string>"));
    plat::testing::writeText(bundle / "Contents/Resources/en.lproj/Localizable.strings",
                             plist("<key>Pan</key><string>" + sixty + "</string>"));
    ::setenv("LANGUAGE", "en", 1);
    // The bundle must be the main one before the unit is asked for its names, since the strings
    // table is found through it. It is put back to empty further down so that the plain unit, and
    // the tests after this one, do not see the long name.
    plat::Bundle::setMainForTesting(bundle);
    {
        TSYStereoPanUnit unit;
        plat::ParameterInfo info;
        ASSERT_EQ(unit.getParameterInfo(plat::kUnitScopeGlobal, 0, info), plat::kUnitOK);
        // The name is read as a C string, so the cut must also leave a terminating zero.
        EXPECT_EQ(std::string(info.name), sixty.substr(0, 51));
        EXPECT_EQ(unit.GetParameterName(0), sixty);
        EXPECT_EQ(info.unit, plat::kParameterUnitPan);
        EXPECT_EQ(info.defaultValue, 0.5f);
        EXPECT_EQ(unit.getParameterInfo(plat::kUnitScopeGlobal, 1, info),
                  plat::kUnitErrInvalidParameter);
    }
    plat::Bundle::setMainForTesting({});
    TSYStereoPanUnit plain;
    EXPECT_STREQ(plain.GetParameterName(0), "Pan"); // the key when the strings lack it
}

TEST(TSYUnits, TheFiveDescriptionsAndOneRegistration) {
    const ComponentDescription all[] = {TSYStereoPanDescription(), TSYTimeManagerDescription(),
                                        TSYBufferDescription(), TSYFileInputDescription(),
                                        TSYFileOutputDescription()};
    const char* codes[][2] = {{"aufx", "SPAN"}, {"aufx", "TMNG"}, {"aufx", "BUFF"},
                              {"INPT", "FILE"}, {"auou", "FILE"}};
    for (size_t i = 0; i < 5; ++i) {
        // The table holds plain pointers, while unitCode wants an array of five characters, four
        // letters and the zero. The cast gives the literal its array type back, which holds only
        // as long as the codes are exactly four letters long.
        EXPECT_EQ(all[i].type, plat::unitCode(*reinterpret_cast<const char(*)[5]>(codes[i][0])));
        EXPECT_EQ(all[i].subType, plat::unitCode(*reinterpret_cast<const char(*)[5]>(codes[i][1])));
        EXPECT_EQ(all[i].manufacturer, plat::unitCode("TSY "));
    }
    TSYStereoPanUnit::Register();
    // A second registration must not add a second entry: the count stays at one, and the id
    // returned here is the one a search finds.
    const plat::ComponentId id = TSYStereoPanUnit::Register();
    EXPECT_EQ(plat::countUnits(TSYStereoPanDescription()), 1u);
    // The default of its type: an effect asked for by type alone.
    EXPECT_EQ(plat::findNextUnit(0, {plat::unitCode("aufx"), 0, 0, 0, 0}), id);
    EXPECT_EQ(RegisterComponentBundles(), 0);
    EXPECT_EQ(RegisterComponentBundles("anything"), 0);
    EXPECT_EQ(UnregisterComponentBundles(), 0);
}

// A pan unit fed all-ones stereo by a callback.
struct PanFixture : ::testing::Test {
    TSYStereoPanUnit unit;
    float level = 1.f;
    std::vector<float> left, right;
    // The level is reached through the user data pointer, so a test can change the member between
    // renders and the next slice carries the new value.
    static OSStatus ones(void* ud, uint32_t&, const AudioTimeStamp&, uint32_t, uint32_t frames,
                         AudioBufferList& io) {
        for (uint32_t b = 0; b < io.count; ++b) {
            float* s = static_cast<float*>(io.buffers[b].data);
            for (uint32_t i = 0; i < frames; ++i) s[i] = *static_cast<float*>(ud);
        }
        return 0;
    }
    void SetUp() override {
        const plat::UnitRenderCallback cb{ones, &level};
        ASSERT_EQ(unit.setProperty(plat::kUnitPropSetRenderCallback, plat::kUnitScopeInput, 0, &cb,
                                   sizeof cb),
                  plat::kUnitOK);
        ASSERT_EQ(unit.initialize(), plat::kUnitOK);
    }
    // Left and right are filled anew on each call, so a test sees the last slice alone. The two
    // sides are separate buffers of one channel, four bytes a frame.
    void render(uint32_t frames) {
        left.assign(frames, 0.f);
        right.assign(frames, 0.f);
        plat::UnitBufferList list;
        list.count = 2;
        list.buffers[0] = {1, frames * 4, left.data()};
        list.buffers[1] = {1, frames * 4, right.data()};
        uint32_t flags = 0;
        ASSERT_EQ(unit.render(flags, {}, 0, frames, list), plat::kUnitOK);
    }
};

TEST_F(PanFixture, StartsCentredWithSixteenFrameRampsAndWorksInPlace) {
    float pan = 0;
    ASSERT_EQ(unit.getParameter(0, plat::kUnitScopeGlobal, 0, pan), plat::kUnitOK);
    EXPECT_EQ(pan, 0.5f);
    // Starting from 9 makes sure that the 0 read below was really written by the unit.
    uint32_t v = 9, size = 4;
    unit.getProperty(plat::kUnitPropRenderQuality, plat::kUnitScopeGlobal, 0, &v, size);
    EXPECT_EQ(v, 0u);
    unit.getProperty(plat::kUnitPropInPlaceProcessing, plat::kUnitScopeGlobal, 0, &v, size);
    EXPECT_EQ(v, 1u);
    // The in-place setting can be read but not written, even with the value it already has.
    EXPECT_EQ(unit.setProperty(plat::kUnitPropInPlaceProcessing, plat::kUnitScopeGlobal, 0, &v, 4),
              -10865);
    render(64);
    EXPECT_EQ(unit.Paner()->mRampLength, 16u);
    // At the centre both sides pass at full level, not at a reduced one.
    EXPECT_EQ(left[10], 1.f);
    EXPECT_EQ(right[10], 1.f);
}

TEST_F(PanFixture, AnUnchangedPanLeavesThePanerAlone) {
    // Pan 0.2 leaves the left side at 1 and takes the right to 2 * 0.2 = 0.4. Frame 0 still has
    // the old gain, and by frame 20 the 16-frame ramp is over.
    unit.setParameter(0, plat::kUnitScopeGlobal, 0, 0.2f);
    render(64);
    EXPECT_FLOAT_EQ(right[0], 1.f); // the ramp from 1
    EXPECT_FLOAT_EQ(right[20], 0.4f);
    // Writing the same value again must not start a ramp: the slice begins at 0.4 and the ramp
    // state stays at none.
    unit.setParameter(0, plat::kUnitScopeGlobal, 0, 0.2f);
    render(64);
    EXPECT_FLOAT_EQ(right[0], 0.4f); // no new ramp
    EXPECT_EQ(unit.Paner()->mRampState, AUPaner::kNone);
}

TEST_F(PanFixture, AQualityChangeAppliesAtTheNextBuffer) {
    render(600);
    const uint32_t best = 127;
    ASSERT_EQ(unit.setProperty(plat::kUnitPropRenderQuality, plat::kUnitScopeGlobal, 0, &best, 4),
              plat::kUnitOK);
    // The property is accepted at once, but the paner keeps its 16-frame ramp until the next
    // render takes the new quality over.
    EXPECT_EQ(unit.Paner()->mRampLength, 16u);
    render(600);
    EXPECT_EQ(unit.Paner()->mRenderQuality, 127u);
    EXPECT_EQ(unit.Paner()->mRampLength, 512u);
    unit.setParameter(0, plat::kUnitScopeGlobal, 0, 1.f);
    render(600);
    // Pan 1 takes the left side down to 0 over 512 frames. A straight line would stand near 12 /
    // 512 = 0.023 at frame 500, and 600 frames leave room to see the ramp finish.
    EXPECT_LT(left[500], 0.1f); // still gliding down
    EXPECT_GT(left[500], 0.f);
    EXPECT_EQ(left[512], 0.f);
}

TEST_F(PanFixture, MonoPassesUnchangedAndANewFormatGetsANewPaner) {
    const auto mono = plat::makePCMStreamFormat(44100, 1, 32, true, false);
    ASSERT_EQ(unit.setProperty(plat::kUnitPropStreamFormat, plat::kUnitScopeInput, 0, &mono,
                               sizeof mono),
              plat::kUnitOK); // while initialised: any time
    // One channel has nothing to pan, so the paner is dropped, and the output takes on the format
    // set on the input.
    EXPECT_EQ(unit.Paner(), nullptr);
    EXPECT_EQ(unit.streamFormat(plat::kUnitScopeOutput, 0), mono);
    // The pan is put to one extreme to show that it has no effect on mono: the 0.75 fed in comes
    // out as 0.75.
    unit.setParameter(0, plat::kUnitScopeGlobal, 0, 0.f);
    left.assign(32, 0.f);
    plat::UnitBufferList list;
    list.count = 1;
    list.buffers[0] = {1, 32 * 4, left.data()};
    level = 0.75f;
    uint32_t flags = 0;
    ASSERT_EQ(unit.render(flags, {}, 0, 32, list), plat::kUnitOK);
    EXPECT_EQ(left[31], 0.75f);
    // A default-built format serves as the stereo one. It is written on the output side this time,
    // and a paner must exist again until the unit is uninitialised.
    const plat::StreamFormat stereo;
    unit.setProperty(plat::kUnitPropStreamFormat, plat::kUnitScopeOutput, 0, &stereo,
                     sizeof stereo);
    EXPECT_NE(unit.Paner(), nullptr);
    unit.uninitialize();
    EXPECT_EQ(unit.Paner(), nullptr);
}

// Two sines through pan units at 0.2 and 0.8, the stereo mixer and the
// default output, into the output hub and its WAV file.
struct SineSource {
    double frequency, level, phase;
    uint64_t at = 0;
    // The sample depends on the frame number alone and not on the play position, so the test can
    // work out the expected sound after the graph is closed.
    float value(uint64_t i) const {
        return float(level * std::sin(phase + 2 * std::numbers::pi * frequency * double(i) / 44100));
    }
    static OSStatus render(void* ud, uint32_t&, const AudioTimeStamp&, uint32_t, uint32_t frames,
                           AudioBufferList& io) {
        auto* s = static_cast<SineSource*>(ud);
        for (uint32_t b = 0; b < io.count; ++b) {
            float* out = static_cast<float*>(io.buffers[b].data);
            for (uint32_t i = 0; i < frames; ++i) out[i] = s->value(s->at + i);
        }
        // The position moves on once a slice, after the buffers are filled. Moving it inside the
        // loop would give the right side later samples than the left.
        s->at += frames;
        return 0;
    }
};

struct PannedSines : AUGraphWrapperBase {
    SineSource a{440, 0.3, 0.5}, b{660, 0.25, 1.0};
    void RegisterComponents() override { TSYStereoPanUnit::Register(); }
    void AddUnitDesctiptionsTo(UnitDescriptionList& list) override {
        list = {TSYStereoPanDescription(), TSYStereoPanDescription(),
                plat::stereoMixerDescription(), plat::defaultOutputDescription()};
    }
    void PostOpen() override {
        for (int i = 0; i < 2; ++i) {
            AUUnitWrapper pan(GetNodeUnit(GetNode(i)));
            // The callbacks point at members of this graph, so it must stay in place for as long
            // as it renders.
            const plat::UnitRenderCallback cb{SineSource::render, i == 0 ? &a : &b};
            pan.SetProperty(plat::kUnitPropSetRenderCallback, plat::kUnitScopeInput, 0, &cb,
                            sizeof cb);
            pan.SetParameter(kTSYStereoPanParam, plat::kUnitScopeGlobal, 0, i == 0 ? 0.2f : 0.8f);
        }
    }
    AUNode GetRootOutputNode() override { return GetNode(3); }
    uint32_t GetNodeInputCount(AUNode node) override { return node == GetNode(2) ? 2 : 1; }
    bool GetNodeForConnection(AUNode& source, uint32_t& output, AUNode destination, uint32_t input,
                              uint32_t) override {
        output = 0;
        if (destination == GetNode(3)) source = GetNode(2);
        else if (destination == GetNode(2)) source = GetNode(input);
        else return false;
        return true;
    }
};

using EngineGraph = enginetest::SinkFixture;

TEST_F(EngineGraph, TwoPannedSinesPlayThroughTheMixerIntoTheHubsFile) {
    plat::AudioOutputHub hub(sink);
    plat::setDefaultOutputDevice(&hub);
    PannedSines g;
    g.Open();
    g.Initialize();
    g.Start();
    play(20);
    // The load is read before Close, while the graph is still open.
    const float load = g.GetCPULoad();
    g.Close();
    EXPECT_GT(load, 0.f);

    const std::vector<float> s = heard();
    ASSERT_GE(s.size(), 2u * 4096);
    // Pan 0.2 glides the right side of a from 1 to 0.4 over 16 frames,
    // stepping every second frame; pan 0.8 does so for the left side of b.
    auto ramp = [](uint64_t i) { return i < 16 ? 1.f + float(i / 2) * -0.075f : 0.4f; };
    size_t worst = 0;
    double worstError = 0;
    for (uint64_t i = 0; i < 4096; ++i) {
        const float wantLeft = g.a.value(i) + ramp(i) * g.b.value(i);
        const float wantRight = ramp(i) * g.a.value(i) + g.b.value(i);
        const double e = std::max(std::abs(s[2 * i] - wantLeft), std::abs(s[2 * i + 1] - wantRight));
        // Keeping the worst frame gives one failure message with its position instead of thousands
        // of them.
        if (e > worstError) {
            worstError = e;
            worst = i;
        }
    }
    EXPECT_LE(worstError, 1e-6) << "at frame " << worst;
}

} // namespace
