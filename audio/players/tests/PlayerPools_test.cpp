// The two player pools: which pool and mode a request gets, parking and
// reuse (by key), roots kept and given up, the output device's death and
// return, the spatial glide, the pan word, and many sounds at once.

#include "audio/players/tests/PlayerTestSupport.h"

#include "audio/engine/AUInputUnits.h"
#include "platform/audio/SoundFile.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/core/tests/ScopedEnv.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/ipc/DistributedNotificationCenter.h"
#include "platform/audiounit/StereoMixerUnit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using playertest::HubFixture;

struct Pools : HubFixture {
    std::string path;
    // Spatial sound is switched on for each test, so a player landing in the plain pool does so
    // for another reason unless the test turns it off. The destructor resets the settings to keep
    // them from leaking into the next test.
    Pools() {
        path = writeLevel("level.wav", 44100, 0.1f);
        audioSetSpatialEnabled(1);
    }
    ~Pools() override { audioResetGlobals(); }
    // Fetches a player and makes it ready with the shared file. The pool keeps ownership: a test
    // gives the player back with ReleasePlayer and does not delete it.
    QVSoundPlayer* open(int32_t mode = 0, uint16_t key = 0) {
        QVSoundPlayer* p = QVPlayerFactory::GetPlayer(mode, key);
        if (!p) return nullptr;
        p->SetInputProperty(AUFilePathProperty(path));
        p->Open();
        p->Initialize();
        return p;
    }
    QVGraphFactory<QVPlayerRoot>& plain() { return QVPlayerFactory::GetPlainFactory(); }
};

TEST_F(Pools, WithSpatialSoundOffAnyModeGivesAPlainPlayer) {
    audioSetSpatialEnabled(0);
    QVSoundPlayer* p = open(2);
    ASSERT_NE(p, nullptr);
    // The mode asked for is dropped to 0 while the switch is off. Further down, with the switch
    // on, mode 2 is kept and the player marked pseudo, though it too comes from the plain pool.
    EXPECT_EQ(p->spatialMode, 0);
    EXPECT_EQ(plain().RootCount(), 1u);
    EXPECT_EQ(QVPlayerFactory::GetSpatialFactory().RootCount(), 0u);
    // The program has no vector unit: even with spatial sound on, the plain pool.
    audioSetSpatialEnabled(1);
    QVSoundPlayer* q = open(2);
    EXPECT_EQ(q->spatialMode, 2);
    EXPECT_TRUE(q->pseudo);
    EXPECT_EQ(QVPlayerFactory::GetSpatialFactory().RootCount(), 0u);
    EXPECT_EQ(plain().ChildCount(), 2u);
}

TEST_F(Pools, AtMostThirtyTwoPlayersStayForReuse) {
    std::vector<QVSoundPlayer*> players;
    for (int i = 0; i < 33; ++i)
        players.push_back(open());
    ASSERT_EQ(plain().ChildCount(), 33u);
    // The limit is on all players of the pool, playing or parked. With 33 of them the returned one
    // is destroyed; at 32 the next is parked and still counts as a child, so the total does not
    // move.
    QVPlayerFactory::ReleasePlayer(players[32]); // the 33rd goes
    EXPECT_EQ(plain().ChildCount(), 32u);
    EXPECT_EQ(plain().ParkedCount(), 0u);
    QVPlayerFactory::ReleasePlayer(players[31]); // one of 32 is parked
    EXPECT_EQ(plain().ChildCount(), 32u);
    EXPECT_EQ(plain().ParkedCount(), 1u);
    // It comes back on the next request.
    EXPECT_EQ(QVPlayerFactory::GetPlayer(0, 0), players[31]);
    EXPECT_EQ(plain().ParkedCount(), 0u);
}

TEST_F(Pools, AKeyedRequestFallsBackToAnUnkeyedThenTheHighestKeyedPlayer) {
    QVSoundPlayer* unkeyed = open();
    QVSoundPlayer* three = open(0, 3);
    QVSoundPlayer* nine = open(0, 9);
    for (QVSoundPlayer* p : {unkeyed, three, nine})
        QVPlayerFactory::ReleasePlayer(p);
    ASSERT_EQ(plain().ParkedCount(), 3u);

    // No player is parked under 5, so the unkeyed one is taken first and given the new key. The
    // second request falls to key 9 rather than 3, the higher of those left.
    QVSoundPlayer* first = QVPlayerFactory::GetPlayer(0, 5);
    EXPECT_EQ(first, unkeyed);
    EXPECT_EQ(first->reuseKey, 5);
    QVSoundPlayer* second = QVPlayerFactory::GetPlayer(0, 5);
    EXPECT_EQ(second, nine);
    EXPECT_EQ(second->reuseKey, 5);
    // Its own key finds it.
    EXPECT_EQ(QVPlayerFactory::GetPlayer(0, 3), three);
    // Three requests were served without making a new player.
    EXPECT_EQ(plain().ChildCount(), 3u);
}

TEST_F(Pools, TheSameKeyTwiceDestroysThePlayerItDisplaces) {
    QVSoundPlayer* a = open(0, 4);
    QVSoundPlayer* b = open(0, 4);
    QVPlayerFactory::ReleasePlayer(a);
    // One player can be parked under a key. Parking b under 4 pushes out a, which is destroyed, so
    // the pool shrinks from two players to one.
    QVPlayerFactory::ReleasePlayer(b);
    EXPECT_EQ(plain().ChildCount(), 1u);
    EXPECT_EQ(plain().ParkedCount(), 1u);
    EXPECT_TRUE(plain().IsParkedUnderKey(4, static_cast<QVSpatialSoundPlayer*>(b)));
}

TEST_F(Pools, TheLastRootStaysAndASecondEmptiedRootGoes) {
    std::vector<QVSoundPlayer*> players;
    // A root has 64 buses, so the 65th player needs a second root.
    for (int i = 0; i < 65; ++i)
        players.push_back(open());
    ASSERT_EQ(plain().RootCount(), 2u);
    // Over 32 live: given back, the player on the second root is destroyed
    // and the emptied root with it.
    QVPlayerFactory::ReleasePlayer(players[64]);
    EXPECT_EQ(plain().RootCount(), 1u);
    // Starting from 64 players, the first 32 given back are destroyed and the other 32, with the
    // total down to the limit, are parked.
    for (int i = 0; i < 64; ++i)
        QVPlayerFactory::ReleasePlayer(players[i]);
    EXPECT_EQ(plain().RootCount(), 1u);
    EXPECT_EQ(plain().ChildCount(), 32u);
    // Parked players belong to the pool but no longer to a root, so the root is empty while the
    // pool still counts 32 children.
    EXPECT_FALSE(plain().Roots()[0]->HasChildren());
}

TEST_F(Pools, ARootThatPlayedWhenTheDeviceDiedStartsAgainOnItsReturn) {
    // No distributed centre is set in this test, so the roots observe on the process's own centre
    // and a post there reaches them directly.
    auto post = [](const char* name) {
        plat::NotificationCenter::defaultCenter().post(name, std::string(kAUAudioOutputDeviceObject));
    };
    QVSoundPlayer* p = open();
    p->Start();
    playMs(30);
    QVPlayerRoot* root = plain().Roots()[0];
    ASSERT_TRUE(root->IsRunning());
    post(kAUAudioDidDieNotification);
    EXPECT_TRUE(root->outputUnavailable);
    EXPECT_TRUE(p->outputUnavailable);
    EXPECT_FALSE(root->IsRunning()); // at once, not after 2 s
    post(kAUAudioDidReviveNotification);
    // The root remembers that it was running when the device died and starts itself again; the
    // test makes no call to start it.
    EXPECT_TRUE(root->IsRunning());
    EXPECT_FALSE(p->outputUnavailable);

    // One that was stopped stays stopped.
    p->Stop();
    // Lets the fade-out finish; the four ticks after it are what an idle root needs to stop.
    playMs(30);
    for (int i = 0; i < 4; ++i)
        tick();
    ASSERT_FALSE(root->IsRunning());
    // Another process taking and releasing the device is handled like its death and return, and
    // must not wake a root that was idle beforehand.
    post(kAUHogModeDidTakeByOtherProcessNotification);
    post(kQVAudioHogModeDidReleaseByOtherProcessNotification);
    EXPECT_FALSE(root->IsRunning());
    EXPECT_FALSE(root->outputUnavailable);
}

TEST_F(Pools, RootsHearTheDevicesDeathFromOtherProcessesThroughTheCentreHandedIn) {
    using namespace std::chrono_literals;
    plat::testing::TempFolder runtimeFolder;
    // Both centres find each other through this folder, so a private one keeps the test's
    // notifications apart from those of the user's session.
    plat::testing::ScopedEnv runtime{"XDG_RUNTIME_DIR", runtimeFolder.path().c_str()};
    plat::RunLoop loop{std::make_shared<plat::SteadyClock>()};
    auto ours = plat::DistributedNotificationCenter::open(loop);
    auto monitor = plat::DistributedNotificationCenter::open(loop);
    ASSERT_TRUE(ours && monitor);
    // Set before the first player is opened, because a root's observation binds to the centre
    // there is when it is made.
    audioSetDistributedCenter(ours.get());
    QVSoundPlayer* p = open();
    QVPlayerRoot* root = plain().Roots()[0];
    monitor->post(kAUAudioDidDieNotification, kAUAudioOutputDeviceObject);
    // The notification arrives through the run loop. Five seconds is the upper bound; the wait
    // ends as soon as the flag is set.
    loop.runUntil(plat::kDefaultMode, loop.now() + 5s, [&] { return root->outputUnavailable; });
    EXPECT_TRUE(root->outputUnavailable);
    QVPlayerFactory::ReleasePlayer(p);
    // The roots' observations hold a plain pointer to the centre and use it when removed. The
    // pools must go while that centre still exists, and it is destroyed at the end of this scope.
    QVPlayerFactory::DestroyPools();
    audioSetDistributedCenter(nullptr);
}

TEST_F(Pools, IsBusyWhileAPlayerPlays) {
    EXPECT_EQ(QVPlayerFactory::IsBusy(), 0);
    QVSoundPlayer* p = open();
    p->Start();
    EXPECT_EQ(QVPlayerFactory::IsBusy(), 1);
    p->Stop();
    // A stopped player stays busy until its fade-out has been rendered.
    playMs(30);
    EXPECT_EQ(QVPlayerFactory::IsBusy(), 0);
}

// A player given back and handed out again starts with nothing of the
// sound it played last: not its file, not the frames its buffer read ahead.
TEST_F(Pools, ARevivedPlayerPlaysNothingOfItsLastSound) {
    const std::string loud = writeLevel("loud.wav", 44100, 0.25f);
    const std::string soft = writeLevel("soft.wav", 44100, 0.05f);
    // An input property whose bytes are an empty source maker, that is, one with nothing to play.
    // Taking it replaces the file set before.
    const AUPropertyData noSource = [] {
        const AUSourceFactory none{};
        AUPropertyData p;
        p.mID = kAUInputPropSourceFactory;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&none);
        p.mData.assign(bytes, bytes + sizeof none);
        return p;
    }();
    const struct Case {
        const char* what;
        uint16_t key;
        // Given back as a sound object gives it back: buffering off and an
        // empty source maker; else as it played.
        bool letGo;
        bool newSound;
    } cases[] = {
        {"let go of, handed out with no source of its own", 0, true, false},
        {"let go of, handed out for another sound", 0, true, true},
        {"kept under its key, handed out by it for another sound", 7, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same parked player serves the later cases as well: the second finds it unkeyed, and
        // the third, asking for key 7, falls back to it and gives it that key.
        QVSoundPlayer* p = QVPlayerFactory::GetPlayer(0, c.key);
        ASSERT_NE(p, nullptr);
        p->SetBufferEnabled(true);
        p->SetInputProperty(AUFilePathProperty(loud));
        // A player that comes out of the pool is already open and initialised, so these steps
        // apply to a new one.
        if (!p->IsOpen()) p->Open();
        if (!p->IsInitialized()) p->Initialize();
        p->Start();
        playMs(100);
        p->Stop();
        playMs(30); // its fade-out
        ASSERT_FALSE(p->IsRunning());
        if (c.letGo) {
            p->SetBufferEnabled(false);
            p->SetInputProperty(noSource);
        }
        QVPlayerFactory::ReleasePlayer(p);

        QVSoundPlayer* again = QVPlayerFactory::GetPlayer(0, c.key);
        ASSERT_EQ(again, p);
        again->SetBufferEnabled(true);
        if (c.newSound) again->SetInputProperty(AUFilePathProperty(soft));
        // Counts stereo frames mixed so far. Checking from here on leaves out what the player
        // rightly played in its first use.
        const size_t from = heard().size() / 2;
        again->Start();
        playMs(200);
        again->Stop();
        playMs(30);
        const std::vector<float> mix = heard();
        size_t loudFrames = 0, softFrames = 0;
        for (size_t f = from; 2 * f + 1 < mix.size(); ++f) {
            const float level = std::max(std::abs(mix[2 * f]), std::abs(mix[2 * f + 1]));
            // The loud file is at 0.25 and the soft one at 0.05, so above 0.06 is a remnant of the
            // last sound and between 0.04 and 0.06 is the new one.
            if (level > 0.06f) ++loudFrames;
            else if (level > 0.04f) ++softFrames;
        }
        EXPECT_EQ(loudFrames, 0u);
        // 200 ms are played, and more than 4410 frames, 100 ms at 44100 Hz, must be the new sound.
        // Without a new source there must be silence.
        if (c.newSound) EXPECT_GT(softFrames, 4410u);
        else EXPECT_EQ(softFrames, 0u);
        QVPlayerFactory::ReleasePlayer(again);
    }
}

TEST(PanWord, TurnsThePageSoundsPanIntoTheBusPan) {
    const struct {
        int32_t word;
        // The pan is (word + 256) / 512, taken from the low 16 bits as a signed number: -128 gives
        // 128 / 512 = 0.25, and 0x7FFF0100 is read as 256, which gives 1.
        float pan;
    } cases[] = {{-256, 0.f}, {0, 0.5f}, {256, 1.f}, {-128, 0.25f}, {0x7FFF0100, 1.f}};
    for (auto c : cases)
        EXPECT_NEAR(audioPanFromWord(c.word), c.pan, 1.0 / 65535) << c.word;
    EXPECT_EQ(audioPlayerSetPanRatio(nullptr, 0), 5);
}

TEST_F(Pools, ThePanWordMovesThePlayersBus) {
    QVSoundPlayer* p = open();
    ASSERT_EQ(audioPlayerSetPanRatio(p, -256), 0);
    // Starts outside the range of pans, so a parameter that was not read cannot pass for 0.
    float pan = -1;
    plain().Roots()[0]->MixerUnit()->GetParameter(plat::kMixerParamPan, plat::kUnitScopeInput,
                                                  p->GetInputBus(), pan);
    EXPECT_EQ(pan, 0.f);
}

// --- the spatial pool ---

struct SpatialPool : Pools {
    // Without this flag the vector unit check would send these requests to the plain pool. The
    // base fixture's destructor clears it again.
    SpatialPool() { audioSetVectorUnitIgnoredForTesting(true); }
};

TEST_F(SpatialPool, APlacedSoundGetsASpatialPlayerOnA3dMixer) {
    QVSoundPlayer* p = open(2);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->pseudo);
    auto& spatial = QVPlayerFactory::GetSpatialFactory();
    ASSERT_EQ(spatial.RootCount(), 1u);
    ComponentDescription d;
    spatial.Roots()[0]->GetNodeInfo(spatial.Roots()[0]->GetMixerNode(), &d, nullptr, nullptr,
                                    nullptr);
    EXPECT_EQ(d.subType, plat::unitCode("3dmx"));
    EXPECT_EQ(plain().RootCount(), 0u);
    QVPlayerFactory::ReleasePlayer(p);
    EXPECT_EQ(spatial.ParkedCount(), 1u);
}

int32_t packed(int16_t x, int16_t y) {
    // The detour through uint16_t keeps a negative x from spilling its sign into y: (-1, 2) packs
    // to 0x0002FFFF.
    return int32_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16));
}

TEST_F(SpatialPool, AGlideStepsOncePerMoreThan1024FramesAndStopsAtItsTarget) {
    QVSoundPlayer* p = open(2);
    p->SetSpatialMode(2);
    p->SetPosition(packed(100, 300));
    AU2DHalfMixer* mixer = p->GetSpatialMixer();
    ASSERT_EQ(mixer->mPosition, (AUPoint{100, 300}));
    p->GlideTo(packed(700, 300));
    // 44096 frames left: 43 steps of about 13.95.
    p->StepSpatial(0, 1000);
    p->StepSpatial(0, 24);
    EXPECT_EQ(mixer->mPosition.x, 100); // 1024 frames: not yet
    p->StepSpatial(0, 1);
    // The step is the whole way divided by the number of 1024-frame pieces left: 44096 / 1024 is
    // about 43.06, so 600 becomes about 13.93 and x moves to 113.93.
    EXPECT_NEAR(mixer->mPosition.x, 100 + 600.0 / (44096 / 1024.0), 1e-3);
    // A hundred steps are far more than the way needs, so the surplus shows that the position
    // rests on the target without overshooting.
    for (int i = 0; i < 100; ++i)
        p->StepSpatial(0, 1025);
    EXPECT_EQ(mixer->mPosition, (AUPoint{700, 300}));
    EXPECT_FALSE(p->gliding);

    // At the end, one step goes all the way.
    p->SetCurrentTime(p->GetEndTime());
    p->GlideTo(packed(200, 100));
    // With no frames left to spread the way over, the first step that falls due covers all of it.
    p->StepSpatial(0, 1025);
    EXPECT_EQ(mixer->mPosition, (AUPoint{200, 100}));
    EXPECT_FALSE(p->gliding);
}

TEST_F(SpatialPool, AFollowingSoundTakesThePointerOrStaysWithoutASource) {
    QVSoundPlayer* p = open(1);
    p->SetSpatialMode(1);
    p->SetPosition(packed(50, 60));
    AU2DHalfMixer* mixer = p->GetSpatialMixer();
    // 2048 frames are enough for a step to fall due, so an unchanged position is owed to the
    // absent source and not to the count.
    p->StepSpatial(0, 2048);
    EXPECT_EQ(mixer->mPosition, (AUPoint{50, 60}));
    audioPointerSource source{[](void*) { return packed(640, 120); }, nullptr};
    // The record is copied, so the local may go out of scope; the fixture's reset removes the
    // source afterwards.
    audioSetPointerSource(&source);
    p->StepSpatial(0, 2048);
    EXPECT_EQ(mixer->mPosition, (AUPoint{640, 120}));
}

// --- many sounds at once ---

TEST_F(Pools, FortySoundsMixAsTheSumOfTheirSourcesThenTheRootStops) {
    constexpr int kSounds = 40;
    constexpr size_t kFrames = 6000;
    std::vector<std::vector<float>> sources;
    std::vector<QVSoundPlayer*> players;
    for (int s = 0; s < kSounds; ++s) {
        std::vector<float> wave(kFrames);
        // Each sound has its own frequency and phase, so a missing or misplaced one shows in the
        // sum. Forty at 0.02 reach at most 0.8, which stays below full scale.
        for (size_t i = 0; i < kFrames; ++i)
            wave[i] = 0.02f * std::sin(0.001f * float((s + 1) * i) + float(s));
        const std::string file = writeSound("s" + std::to_string(s) + ".wav", wave);
        std::unique_ptr<plat::SoundFile> read; // the samples as the file holds them
        ASSERT_EQ(plat::SoundFile::open(file, read), plat::kAudioOK);
        // Reads the wave back over itself, so the expected sum is built from the stored values and
        // not from the exact sine.
        ASSERT_EQ(read->readFloat(wave), plat::kAudioOK);
        sources.push_back(wave);
        QVSoundPlayer* p = QVPlayerFactory::GetPlayer(0, 0);
        ASSERT_NE(p, nullptr);
        p->SetInputProperty(AUFilePathProperty(file));
        p->Open();
        p->Initialize();
        players.push_back(p);
    }
    for (QVSoundPlayer* p : players)
        p->Start();
    playMs(300);
    for (QVSoundPlayer* p : players)
        EXPECT_FALSE(p->IsRunning());

    // Each source with its 256-frame fade-in, from the first sounding frame.
    const std::vector<float> mix = heard();
    size_t first = 0;
    while (2 * first < mix.size() && mix[2 * first] == 0.f)
        ++first;
    // The first frame of a fade-in has gain 0, so the first non-zero frame comes after the true
    // start. Rounding down to a 512-frame slice recovers it: 1025 becomes 1024.
    first = first / 512 * 512;
    // Before the end's fade-out (which ends up to 3 frames early: the frames
    // left in the slice are counted in whole 4).
    const size_t end = kFrames / 16 * 16 - 256 - 4;
    double worst = 0;
    for (size_t i = 0; i < end; ++i) {
        double want = 0;
        for (const auto& src : sources)
            want += src[i] * std::min(1.0, i / 256.0);
        // Left and right are held to the same sum, since each mono source reaches both sides at
        // full level.
        worst = std::max(worst, std::abs(mix[2 * (first + i)] - want));
        worst = std::max(worst, std::abs(mix[2 * (first + i) + 1] - want));
    }
    EXPECT_LT(worst, 1e-4);

    // About 2 s later the root stops and the hub pauses.
    QVPlayerRoot* root = plain().Roots()[0];
    EXPECT_TRUE(root->IsRunning());
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_TRUE(root->IsRunning());
    tick();
    EXPECT_FALSE(root->IsRunning());
    playMs(30);
    EXPECT_FALSE(hub.streamPlaying());
}

} // namespace

