/*
 * Runs a UnitGraph of a stereo mixer and a default output against a WAV-writing sink on a virtual
 * clock, so playback needs no sound hardware. The fixture makes both nodes and leaves opening to
 * each test, since several check what holds before it. Sound moves when play() advances the clock
 * and pumps the sink, and the result is read back from the file.
 */
#include "platform/audiounit/UnitGraph.h"

#include "platform/audio/SoundFile.h"
#include "platform/audio/tests/AudioTestSupport.h"
#include "platform/audio/wav_sink.h"
#include "platform/audiounit/DefaultOutputUnit.h"
#include "platform/audiounit/StereoMixerUnit.h"
#include "platform/core/runloop/Clock.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

// Fills every buffer with the one float refCon points to, which must therefore stay alive as long
// as the graph may render.
UnitStatus constantInput(void* refCon, uint32_t&, const UnitTimeStamp&, uint32_t, uint32_t frames,
                         UnitBufferList& io) {
    const float v = *static_cast<float*>(refCon);
    for (uint32_t b = 0; b < io.count; ++b) {
        float* s = static_cast<float*>(io.buffers[b].data);
        for (uint32_t i = 0; i < frames; ++i) s[i] = v;
    }
    return kUnitOK;
}

struct GraphFixture : ::testing::Test {
    testing::AudioTempFolder folder;
    VirtualClock clock;
    // The sink uses the folder and clock, so it is declared after them; the graph comes later
    // still and is destroyed before the sink.
    WavSinkDevice sink{clock, folder / "out"};
    UnitGraph graph;
    UnitNode mixer = -1, output = -1;

    void SetUp() override {
        setDefaultOutputDevice(&sink);
        ASSERT_EQ(graph.newNode(stereoMixerDescription(), mixer), kUnitOK);
        ASSERT_EQ(graph.newNode(defaultOutputDescription(), output), kUnitOK);
    }
    // The graph closes while the sink is still the default device.
    void TearDown() override {
        graph.close();
        setDefaultOutputDevice(nullptr);
    }
    // The result is null until the graph has been opened, so tests dereference it only after
    // open().
    UnitBase* unit(UnitNode node) {
        UnitBase* u = nullptr;
        EXPECT_EQ(graph.nodeInfo(node, nullptr, &u), kUnitOK);
        return u;
    }
    // Counts in steps of 10 ms: play(10) advances 100,000 microseconds. The clock moves first, so
    // the pump sees the new time.
    void play(int tens) {
        clock.advance(std::chrono::microseconds(10000 * tens));
        sink.pump();
    }
};

TEST_F(GraphFixture, NodesAreNumberedAsTheyAreMadeAndGetUnitsAtOpen) {
    EXPECT_EQ(mixer, 0);
    EXPECT_EQ(output, 1);
    UnitNode n = -1;
    ASSERT_EQ(graph.indNode(1, n), kUnitOK);
    EXPECT_EQ(n, output);
    EXPECT_EQ(unit(mixer), nullptr);
    ASSERT_EQ(graph.open(), kUnitOK);
    EXPECT_NE(dynamic_cast<StereoMixerUnit*>(unit(mixer)), nullptr);
    // Two nodes occupy indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(graph.indNode(2, n), kUnitParam);
}

TEST_F(GraphFixture, TheLifecycleAndItsQueries) {
    // Both calls are refused before open(), and the failures must not spoil the proper sequence
    // that follows.
    EXPECT_EQ(graph.start(), kUnitErrUninitialized);
    EXPECT_EQ(graph.initialize(), kUnitErrUninitialized);
    ASSERT_EQ(graph.open(), kUnitOK);
    ASSERT_EQ(graph.initialize(), kUnitOK);
    EXPECT_TRUE(unit(mixer)->isInitialized());
    ASSERT_EQ(graph.start(), kUnitOK);
    EXPECT_TRUE(graph.isOpen() && graph.isInitialized() && graph.isRunning());
    EXPECT_TRUE(static_cast<DefaultOutputUnit*>(unit(output))->running());
    // Closes straight from the running state, without stop() or an uninitialize step; all three
    // queries must then be false.
    ASSERT_EQ(graph.close(), kUnitOK);
    EXPECT_FALSE(graph.isOpen() || graph.isInitialized() || graph.isRunning());
}

TEST_F(GraphFixture, UpdateAppliesTheConnectionListAtOnce) {
    // A connection may be listed before any unit exists; open() hands it to the output unit, as
    // the property read below shows.
    ASSERT_EQ(graph.connectNodeInput(mixer, 0, output, 0), kUnitOK);
    // No node has number 7.
    EXPECT_EQ(graph.connectNodeInput(mixer, 0, 7, 0), kUnitParam);
    ASSERT_EQ(graph.open(), kUnitOK);
    UnitConnection c;
    uint32_t size = sizeof c;
    unit(output)->getProperty(kUnitPropMakeConnection, kUnitScopeInput, 0, &c, size);
    EXPECT_EQ(c.sourceUnit, unit(mixer)->handle());

    graph.clearConnections();
    EXPECT_EQ(graph.connectionCount(), 0u);
    unit(output)->getProperty(kUnitPropMakeConnection, kUnitScopeInput, 0, &c, size);
    EXPECT_NE(c.sourceUnit, 0u); // not before the update
    bool updated = false;
    ASSERT_EQ(graph.update(&updated), kUnitOK);
    EXPECT_TRUE(updated);
    unit(output)->getProperty(kUnitPropMakeConnection, kUnitScopeInput, 0, &c, size);
    EXPECT_EQ(c.sourceUnit, 0u);
}

TEST_F(GraphFixture, PlaysIntoTheDeviceWithHeadNotificationsAndACPULoad) {
    graph.connectNodeInput(mixer, 0, output, 0);
    ASSERT_EQ(graph.open(), kUnitOK);
    float level = 0.5f;
    const UnitRenderCallback cb{constantInput, &level};
    ASSERT_EQ(unit(mixer)->setProperty(kUnitPropSetRenderCallback, kUnitScopeInput, 3, &cb,
                                       sizeof cb),
              kUnitOK);
    unit(mixer)->setParameter(kMixerParamPan, kUnitScopeInput, 3, 0.75f);
    int notices = 0;
    auto count = [](void* refCon, uint32_t& flags, const UnitTimeStamp&, uint32_t, uint32_t,
                    UnitBufferList&) -> UnitStatus {
        // The callback's flags tell the phases of a render apart; only calls marked post-render
        // are counted.
        if (flags & kRenderPostRender) ++*static_cast<int*>(refCon);
        return kUnitOK;
    };
    graph.addRenderNotify(count, &notices);
    ASSERT_EQ(graph.initialize(), kUnitOK);
    ASSERT_EQ(graph.start(), kUnitOK);
    play(10);
    EXPECT_GT(notices, 0);
    EXPECT_GT(graph.cpuLoad(), 0.f);
    // The graph holds pointers to the locals level and notices, so it is closed here rather than
    // left to TearDown, which runs after they are gone.
    graph.stop();
    graph.close();

    std::unique_ptr<SoundFile> file;
    ASSERT_EQ(SoundFile::open(folder / "out/stream-1.wav", file), kAudioOK);
    std::vector<float> samples;
    ASSERT_EQ(file->readFloat(samples), kAudioOK);
    ASSERT_GE(samples.size(), 2000u);
    // Samples alternate left and right, so 1000 and 1001 are the two channels of frame 500. Pan
    // 0.75 leaves the right at full level: 0.5 * min(1, 2 * 0.75) = 0.5.
    EXPECT_NEAR(samples[1000], 0.25f, 1e-6); // left: 0.5 * min(1, 2 * 0.25)
    EXPECT_NEAR(samples[1001], 0.5f, 1e-6);
}

TEST_F(GraphFixture, WithoutADeviceTheStartFails) {
    // Takes away the device SetUp installed; the missing device is reported by start().
    setDefaultOutputDevice(nullptr);
    graph.open();
    graph.initialize();
    EXPECT_EQ(graph.start(), kUnitNoObject);
    EXPECT_FALSE(graph.isRunning());
}

} // namespace
} // namespace plat
