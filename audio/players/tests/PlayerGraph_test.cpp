// One sound's player graph (its start and stop, fades, seeking, rewiring
// and input property), and children on the buses of root graphs.

#include "audio/players/tests/PlayerTestSupport.h"

#include "audio/engine/TimeManagerUnit.h"

#include <gtest/gtest.h>

namespace {

using playertest::CountingDelegate;
using playertest::HubFixture;
using playertest::RenderThread;

// A player whose chain ends in its time manager, rendered by hand.
struct BarePlayer : AUPlayerBase {
    // Atomic because a stop can be completed on the render thread while the test thread asks
    // whether the player runs.
    std::atomic<bool> running{false};
    using AUPlayerBase::AUPlayerBase;
    void SetVolume(float) override {}
    float GetVolume() override { return 1.f; }
    AUNode GetRootOutputNode() override { return GetNode(kTimeManagerNode); }
    void AddRenderNotifyImpl(AURenderCallback proc, void* userData) override {
        AUThrowIfError(GetNodeUnit(GetNode(kTimeManagerNode))->addRenderNotify(proc, userData));
    }
    void RemoveRenderNotifyImpl(AURenderCallback proc, void* userData) override {
        AUThrowIfError(GetNodeUnit(GetNode(kTimeManagerNode))->removeRenderNotify(proc, userData));
    }
    void StartImpl() override { running = true; }
    void StopImpl() override { running = false; }
    bool IsRunningImpl() override { return running; }
};

// Pulls a player's last node by hand, one slice at a time, so a test decides exactly where each
// buffer begins and ends. The player is declared after the renderer and the delegate and is
// therefore destroyed before them.
struct PlayerChain : enginetest::SinkFixture {
    RenderThread renderer;
    CountingDelegate delegate;
    std::unique_ptr<BarePlayer> player;
    double renderedFrames = 0;

    // Writes a mono file of constant level 0.25, so whatever differs from that level in the output
    // comes from a fade or from silence. The delegate is set before the player is opened, and a
    // failed write leaves the player null.
    void make(size_t frames) {
        const std::string path = (folder / "level.wav").string();
        ASSERT_TRUE(plat::testing::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1,
                                                  std::vector<float>(frames, 0.25f)));
        player = std::make_unique<BarePlayer>(AUFilePathProperty(path));
        player->SetDelegate(&delegate);
        player->Open();
        player->Initialize();
    }
    // The left channel of `n` frames, rendered on the render thread.
    std::vector<float> render(uint32_t n) {
        std::vector<float> left(n), right(n);
        renderer.run([&] {
            plat::UnitBufferList io;
            io.count = 2;
            io.buffers[0] = {1, n * 4, left.data()};
            io.buffers[1] = {1, n * 4, right.data()};
            uint32_t flags = 0;
            // The time stamp carries on from the frames already rendered, so successive calls look
            // like one unbroken stream: after render(512) the next slice starts at sample time
            // 512.
            EXPECT_EQ(player->GetNodeUnit(player->GetNode(0))
                          ->render(flags, plat::sampleTimeStamp(renderedFrames), 0, n, io),
                      0);
        });
        renderedFrames += n;
        return left;
    }
    ~PlayerChain() override {
        // The player is null when make() never ran or failed before creating it.
        if (player) player->Close();
    }
};

// The sample the file holds for 0.25 (16-bit).
float levelOf(const std::vector<float>& heard) {
    // The last frame lies beyond the 256-frame fade-in when the buffer is longer than that, so it
    // carries the full level to which the ramp's gains are compared.
    return heard.back();
}

TEST_F(PlayerChain, StartsOnceAndAStopWithoutAStartDoesNothing) {
    make(44100);
    // Neither the stop of an idle player nor the second start below may reach the delegate, so the
    // counts stay at 0 and 1.
    player->Stop();
    EXPECT_EQ(delegate.stopped, 0);
    player->Start();
    player->Start();
    EXPECT_EQ(delegate.started, 1);
    EXPECT_TRUE(player->IsRunning());
}

TEST_F(PlayerChain, AStartFadesInAndAStopFadesOutOnTheRenderThread) {
    make(44100);
    player->Start();
    const std::vector<float> first = render(512);
    const float level = levelOf(first);
    EXPECT_NEAR(level, 0.25f, 1e-4);
    // The ramp: frame i at i / 256 of the level.
    const std::pair<int, float> fadeIn[] = {{0, 0.f}, {1, 0.00390625f}, {64, 0.25f},
                                            {128, 0.5f}, {255, 0.99609375f}, {256, 1.f}};
    for (auto [frame, gain] : fadeIn)
        EXPECT_FLOAT_EQ(first[frame], level * gain) << frame;
    for (int i = 0; i < 512; ++i)
        ASSERT_FLOAT_EQ(first[i], level * std::min(1.f, i / 256.f)) << i;

    // Asked on this thread, the stop waits for the render thread's fade.
    player->Stop();
    EXPECT_TRUE(player->IsRunning());
    EXPECT_TRUE(player->StopPending());
    const std::vector<float> last = render(512);
    // The fade takes the last 256 frames of the slice, with a gain of (511 - i) / 256 from frame
    // 256 on: 255/256 at frame 256, 127/256 at 384 and exactly 0 at 511.
    const std::pair<int, float> fadeOut[] = {
        {255, 1.f}, {256, 0.99609375f}, {384, 0.49609375f}, {510, 0.00390625f}, {511, 0.f}};
    for (auto [frame, gain] : fadeOut)
        EXPECT_FLOAT_EQ(last[frame], level * gain) << frame;
    EXPECT_FALSE(player->IsRunning());
    EXPECT_EQ(delegate.stopped, 1);
}

TEST_F(PlayerChain, ASoundShorterThanABufferGetsBothFades) {
    make(300); // the end falls at 288 (whole 16 frames)
    player->Start();
    const std::vector<float> out = render(512);
    const float level = 0.25f;
    for (uint32_t i = 0; i < 512; ++i) {
        // Where the fades overlap their gains multiply. The fade-out starts at 288 - 256 = 32, so
        // frame 100 has 100/256 of the fade-in times 187/256 of the fade-out, about 0.071 at this
        // level. Frame 287 is already 0.
        float want = level * std::min(1.f, i / 256.f);
        if (i >= 288) want = 0;
        else if (i >= 32) want *= float(255 - (i - 32)) / 256.f;
        ASSERT_NEAR(out[i], want, 1e-4) << i;
    }
    render(512); // past the end: the sound stops itself
    EXPECT_FALSE(player->IsRunning());
    EXPECT_TRUE(player->HasReachedEnd());
}

TEST_F(PlayerChain, AShortBufferShortensTheFadeUntilTheNextStart) {
    make(44100);
    player->Start();
    const std::vector<float> out = render(255);
    // 255 frames cannot hold a fade of 256, and the length is cut to 252, the largest multiple of
    // 4 that fits. Frame 126 is then the middle of the ramp, at half the level.
    EXPECT_EQ(player->FadeFrames(), 252u);
    const float level = out[254];
    EXPECT_FLOAT_EQ(out[126], level * 126.f / 252.f);
    player->Stop();
    // The stop completes in this slice, which has to be rendered before the next start can show
    // the fade length back at 256.
    render(255);
    ASSERT_FALSE(player->IsRunning());
    player->Start();
    EXPECT_EQ(player->FadeFrames(), 256u);
}

TEST_F(PlayerChain, ASeekToTheEndMakesTheNextStartRewind) {
    make(44100);
    // Moves away from the start first, so that the rewind checked below cannot pass merely because
    // the time never changed.
    player->SetCurrentTime(30000);
    player->SetCurrentTime(player->GetEndTime());
    EXPECT_TRUE(player->HasReachedEnd());
    // A start after the end was reached goes back to the start time and clears the end mark;
    // without the rewind there would be nothing left to play.
    player->Start();
    EXPECT_EQ(player->GetCurrentTime(), player->GetStartTime());
    EXPECT_FALSE(player->HasReachedEnd());
}

TEST_F(PlayerChain, PanningOffAndOnRewiresTheChain) {
    make(44100);
    // Yields the node that feeds input 0 of the given one, or -1 when nothing does, since source
    // keeps its initial value then.
    auto sourceOf = [&](uint32_t node) {
        AUNode source = -1;
        uint32_t output = 0;
        player->FindConnectionSource(player->GetNode(node), 0, source, output);
        return source;
    };
    ASSERT_EQ(sourceOf(0), player->GetNode(1));
    ASSERT_EQ(sourceOf(1), player->GetNode(3));
    // With panning on the chain runs 3 to 1 to 0. Switching it off feeds node 0 straight from 3
    // and leaves node 1 without a source.
    player->SetPanEnabled(false);
    EXPECT_EQ(sourceOf(0), player->GetNode(3));
    EXPECT_EQ(sourceOf(1), -1);
    player->Start();
    // Frame 400 is past the 256-frame fade-in, so the plain level shows that sound gets through
    // the shortened chain.
    EXPECT_NEAR(render(512)[400], 0.25f, 1e-4);
    // Rewired while the player runs; the slice rendered below must carry on at full level.
    player->SetPanEnabled(true);
    EXPECT_EQ(sourceOf(0), player->GetNode(1));
    EXPECT_EQ(sourceOf(1), player->GetNode(3));
    EXPECT_NEAR(render(512)[400], 0.25f, 1e-4);
}

TEST_F(PlayerChain, ARejectedInputPropertyLeavesThePreviousOne) {
    make(20000);
    const float end = player->GetEndTime();
    EXPECT_FALSE(player->TestInputProperty(AUFilePathProperty((folder / "none.wav").string())));
    // The end time still describes the 20000-frame file, and the player must still be able to play
    // it.
    EXPECT_EQ(player->GetEndTime(), end);
    player->Start();
    EXPECT_NEAR(render(512)[400], 0.25f, 1e-4);

    // A closed player opens for the test and closes again.
    BarePlayer closed(AUFilePathProperty((folder / "level.wav").string()));
    EXPECT_TRUE(closed.TestInputProperty(AUFilePathProperty((folder / "level.wav").string())));
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_FALSE(closed.TestInputProperty(AUFilePathProperty((folder / "none.wav").string())));
}

TEST_F(PlayerChain, TheEndOnTheRenderThreadNeverWaitsForTheActionGuard) {
    make(300);
    player->Start();
    render(512); // the end falls in this buffer
    // Another thread holds the guard as the render thread meets the end.
    ASSERT_TRUE(player->ActionGuard().Lock());
    // The guard is held by the test thread, which waits here for the render thread. If the render
    // thread waited for the guard in turn, neither would go on, so it has to skip the stop and try
    // again in the next slice.
    render(512);
    EXPECT_TRUE(player->IsRunning()); // put off by a slice
    player->ActionGuard().Unlock();
    // With the guard free the postponed stop goes through, and the delegate hears of it once
    // despite the earlier attempt.
    render(512);
    EXPECT_FALSE(player->IsRunning());
    EXPECT_EQ(delegate.stopped, 1);
}

// --- roots and children ---

struct RootsAndChildren : HubFixture {
    AUMixedPlayerRoot root;
    CountingDelegate delegate;
    std::vector<std::unique_ptr<AUMixedPlayer>> children;

    RootsAndChildren() { root.Open(); }
    ~RootsAndChildren() override {
        // Children are closed and destroyed while their root is still open, because each one holds
        // a bus of its mixer.
        for (auto& c : children)
            c->Close();
        children.clear();
        root.Close();
    }
    // Makes an opened and initialised child on the next free bus of the given root. Each gets its
    // own file, named by the number of children so far, and they share one delegate, whose counts
    // therefore cover them all.
    AUMixedPlayer& child(AUComplexGraphBase& on, size_t frames) {
        const std::string path = writeLevel("s" + std::to_string(children.size()) + ".wav", frames);
        children.push_back(std::make_unique<AUMixedPlayer>(on.TakeFreeInput(), AUFilePathProperty(path)));
        AUMixedPlayer& c = *children.back();
        c.SetDelegate(&delegate);
        c.Open();
        c.Initialize();
        return c;
    }
    // The unit feeding the child's bus on that root's mixer, or 0 when the bus is unconnected.
    plat::UnitHandle sourceOf(AUComplexGraphBase& on, AUMixedPlayer& c) {
        return playertest::busSource(on.MixerUnit()->GetUnit(), c.GetInputBus());
    }
    plat::UnitHandle outputOf(AUMixedPlayer& c) { return c.GetOutputUnit()->handle(); }
};

TEST_F(RootsAndChildren, AStartAndAStopInOneCycleConnectNothingAndAreBothTold) {
    AUMixedPlayer& c = child(root, 44100);
    c.Start();
    // No cycle is rendered between the two calls, so the connection is withdrawn before it is
    // made. The delegate is told of both at once, and the root, started for the child, is left
    // waiting to stop.
    c.Stop();
    EXPECT_EQ(delegate.started, 1);
    EXPECT_EQ(delegate.stopped, 1);
    playMs(30);
    EXPECT_EQ(sourceOf(root, c), 0u);
    EXPECT_EQ(root.StartedChildren(), 0u);
    EXPECT_TRUE(root.StopPending());
}

TEST_F(RootsAndChildren, AStopAndARestartInOneCycleStayConnected) {
    AUMixedPlayer& c = child(root, 44100);
    // Without fades the stop needs no render slice to complete, so it is told before the restart
    // below, giving the order start, stop, start.
    c.SetFadesEnabled(false);
    c.Start();
    playMs(30);
    ASSERT_EQ(sourceOf(root, c), outputOf(c));
    c.Stop();
    c.Start();
    playMs(30);
    EXPECT_EQ(sourceOf(root, c), outputOf(c));
    EXPECT_TRUE(c.IsRunning());
    EXPECT_EQ(delegate.order, (std::vector<char>{'s', 'e', 's'}));
    EXPECT_EQ(root.StartedChildren(), 1u);
}

TEST_F(RootsAndChildren, TheRootStopsAboutTwoSecondsAfterItsLastChild) {
    AUMixedPlayer& first = child(root, 2000);
    first.Start();
    playMs(100); // plays to its end and leaves the bus
    EXPECT_FALSE(first.IsRunning());
    EXPECT_EQ(sourceOf(root, first), 0u);
    ASSERT_TRUE(root.IsRunning());
    EXPECT_TRUE(hub.streamPlaying());
    // Four ticks without a playing child stop the root. Three pass here, one short of that.
    for (int i = 0; i < 3; ++i) {
        tick();
        playMs(500);
    }
    EXPECT_TRUE(root.IsRunning());
    // A new child before the fourth tick keeps the root running.
    AUMixedPlayer& second = child(root, 2000);
    second.Start();
    // Would have been the fourth tick, but the second child is playing, so the count begins anew
    // once it ends: three more ticks keep the root running and the one after them stops it.
    tick();
    EXPECT_TRUE(root.IsRunning());
    playMs(100);
    EXPECT_FALSE(second.IsRunning());
    for (int i = 0; i < 3; ++i) {
        tick();
        EXPECT_TRUE(root.IsRunning()) << i;
    }
    tick();
    EXPECT_FALSE(root.IsRunning());
    // The hub pauses its stream in a later cycle, not in the tick that stops the root.
    playMs(30);
    EXPECT_FALSE(hub.streamPlaying());

    // The mix held the two sounds and silence between them.
    const std::vector<float> mix = heard();
    size_t loud = 0;
    // The mix is interleaved stereo, so a step of 2 looks at left samples. Each sound gives
    // somewhat fewer than 2000 non-zero frames, since its fades contain zeros, which puts the
    // total between 3400 and 4000.
    for (size_t i = 0; i < mix.size(); i += 2)
        if (mix[i] != 0.f) ++loud;
    EXPECT_GT(loud, 2 * 1700u);
    EXPECT_LT(loud, 2 * 2000u);
}

// Stands in for a player where the root needs nothing but a bus number to take back.
struct BusChild : AUComplexGraphBase::Child {
    uint32_t bus;
    explicit BusChild(uint32_t b) : bus(b) {}
    uint32_t GetInputBus() override { return bus; }
    AudioUnit GetOutputUnit() override { return nullptr; }
    bool WaitsForConnection() override { return false; }
    bool HasReachedEnd() override { return false; }
    void DidConnect() override {}
    void StopWithdrawn() override {}
    void DidDisconnect() override {}
    void DidConnectAndDisconnect() override {}
};

TEST_F(RootsAndChildren, AFullRootFailsUntilABusComesBack) {
    // A fresh root hands out its 64 buses in rising order, 0 to 63, and the next request throws
    // instead of returning a bus.
    for (uint32_t bus = 0; bus < 64; ++bus)
        EXPECT_EQ(root.TakeFreeInput().mBus, bus);
    EXPECT_FALSE(root.HasFreeInput());
    try {
        root.TakeFreeInput();
        ADD_FAILURE() << "a 65th bus";
    } catch (const CAException& e) {
        EXPECT_EQ(e.status(), -10877);
    }
    // Bus 17 is the one free bus after this, so the next request has to get it.
    BusChild back(17);
    root.ReturnInput(&back);
    EXPECT_EQ(root.TakeFreeInput().mBus, 17u);
}

TEST_F(RootsAndChildren, ARunningChildMovedToAnotherRootKeepsRunning) {
    AUMixedPlayerRoot other;
    other.Open();
    AUMixedPlayer& c = child(root, 44100 * 2);
    c.Start();
    playMs(30);
    ASSERT_EQ(sourceOf(root, c), outputOf(c));

    c.PreDisconnect();
    // Returned before SetConnection, while the child still names its old bus; afterwards it would
    // name a bus of the other root.
    root.ReturnInput(&c);
    c.SetConnection(other.TakeFreeInput());
    c.PostConnect();
    playMs(30);
    // Bus 0 is given outright, being the first one the old root handed out; the child's own number
    // now refers to the other root.
    EXPECT_EQ(playertest::busSource(root.MixerUnit()->GetUnit(), 0), 0u);
    EXPECT_EQ(sourceOf(other, c), outputOf(c));
    EXPECT_TRUE(c.IsRunning());
    EXPECT_TRUE(other.IsRunning());
    EXPECT_EQ(other.StartedChildren(), 1u);
    EXPECT_EQ(root.StartedChildren(), 0u);
    // The second root is a local and goes before the fixture's destructor runs, so its child has
    // to be closed and destroyed here rather than there.
    c.Close();
    other.Close();
    children.clear();
}

} // namespace
