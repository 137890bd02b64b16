// The music panel's pieces without its window: the artist and album lists
// over a playlist of tagged songs, the song texts, the range and time
// helpers, the model's notices, and the preview player on the null device
// (the samples it plays read back through the device).

#include "plugins/tunepane/Tunepane.h"

#include "plugins/tunepane/tests/FakeLibrary.h"

#include "frameworks/albumport/iAppsImport.h"

#include "platform/audio/null_device.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/notify/NotificationCenter.h"
#include "platform/core/runloop/Clock.h"
#include "platform/hitoolbox/IconRegistry.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using namespace tunepane_test;

// The panel's code is linked into these tests, so its bundle (the built one)
// is the program's main bundle, from before the first test asks for it.
struct PanelBundleIsMain : ::testing::Environment {
    void SetUp() override { plat::Bundle::setMainForTesting(DAUBERY_TUNEPANE_BUNDLE); }
    void TearDown() override { plat::Bundle::setMainForTesting({}); }
};
// Initialised before main, so the environment is registered before any test runs. The test
// framework takes ownership of the pointer, so nothing here deletes it, and the variable is never
// read.
[[maybe_unused]] ::testing::Environment* const gPanelBundle =
    ::testing::AddGlobalTestEnvironment(new PanelBundleIsMain);

// Takes the direct subfolders in index order, so a comparison checks the sorting as well as the
// contents. A null name becomes "(none)" and shows up in the failure text instead of being
// dereferenced.
std::vector<std::string> namesOf(iAppsFolderView::Folder* root) {
    std::vector<std::string> out;
    for (int i = 0; i < root->GetNumberOfSubfolders(); ++i) {
        CFStringRef name = root->GetSubfolderAtIndex(i)->GetFolderName();
        out.push_back(name ? name->utf8() : "(none)");
    }
    return out;
}

} // namespace

TEST(LibraryLists, ArtistsAndAlbumsFromTheSongsTags) {
    // Each pair is artist, then album. Of the six songs, Bach counts once, "abba" and "ABBA" fold
    // into one, Mozart is the third, and the song with no artist adds nothing: 3 artists.
    FakePlaylist playlist{{"Bach", "Suites"}, {"abba", "Gold"},    {"ABBA", "Arrival"},
                          {nullptr, "Loose"}, {"Bach", nullptr},   {"Mozart", "gold"}};
    FolderWrapper wrapper(&playlist);
    iTunesArtistDataSource artists;
    artists.LoadArtists(&wrapper);
    // The form met first stays; capitals sort before lower case; songs
    // without an artist are left out.
    EXPECT_EQ(namesOf(artists.GetRootFolder()),
              (std::vector<std::string>{"All (3 Artists)", "Bach", "Mozart", "abba"}));
    // "All" would come before "Bach" by its letters alone, so the order of the names does not
    // prove that the entry is marked; its weight is checked apart.
    EXPECT_EQ(artists.GetRootFolder()->GetSubfolderAtIndex(0)->GetSortWeight(), 1);

    // Under "All" the song without an artist still gives its album, while a song without an album
    // gives none. So Bach's two songs make one album, and an unknown artist leaves just the "All"
    // entry with a count of 0.
    const struct {
        const char* artist; // none: the "All" entry
        std::vector<std::string> albums;
    } cases[] = {
        {nullptr, {"All (4 Albums)", "Arrival", "Gold", "Loose", "Suites"}}, // Gold and gold once
        {"ABBA", {"All (2 Albums)", "Arrival", "Gold"}}, // the artist without regard to case
        {"Bach", {"All (1 Albums)", "Suites"}},
        {"Nobody", {"All (0 Albums)"}},
    };
    for (const auto& c : cases) {
        // The second argument marks the "All" entry, so it is true just for the row without an
        // artist.
        iTunesLibraryFolder entry(c.artist ? std::optional<std::string>(c.artist) : "All", !c.artist);
        iTunesAlbumDataSource albums;
        albums.LoadAlbums(&entry, &wrapper);
        EXPECT_EQ(namesOf(albums.GetRootFolder()), c.albums) << (c.artist ? c.artist : "All");
    }
}

TEST(LibraryLists, AnEmptyPlaylistHasOnlyTheAllEntry) {
    FakePlaylist empty{};
    FolderWrapper wrapper(&empty);
    iTunesArtistDataSource artists;
    artists.LoadArtists(&wrapper);
    EXPECT_EQ(namesOf(artists.GetRootFolder()), std::vector<std::string>{"All (0 Artists)"});
}

TEST(SongTexts, DurationsAsTimeTexts) {
    // Milliseconds are cut, not rounded: 59999 stays at 0:59. Hours appear once there are any,
    // 3725 s being 1 h 2 min 5 s, and run on past a day, 90061 s giving 25:01:01. A negative
    // length reads as zero.
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {{245000, "4:05"}, {3725000, "1:02:05"}, {59999, "0:59"}, {-1, "0:00"}, {90061000, "25:01:01"}};
    for (const auto& c : cases)
        EXPECT_EQ(CopySongTimeText(songInfo("s", nullptr, nullptr, c.ms)), c.text) << c.ms;
}

TEST(SongTexts, CompareTextsPutsAbsentFirstAndCountsCase) {
    using T = std::optional<std::string>;
    // Capitals come first by character code: "Z" is below "a". The function is a strict "less
    // than", so two absent texts compare false both ways, as a sort requires of its comparison.
    EXPECT_TRUE(CompareTexts(T("Zebra"), T("apple")));
    EXPECT_FALSE(CompareTexts(T("apple"), T("Zebra")));
    EXPECT_TRUE(CompareTexts(std::nullopt, T("a")));
    EXPECT_FALSE(CompareTexts(T("a"), std::nullopt));
    EXPECT_FALSE(CompareTexts(std::nullopt, std::nullopt));
}

TEST(SongTexts, CountFormatsFallBackToTheKey) {
    // A format is used if its one conversion is %ld; %% is allowed beside it. A further %s, which
    // would read an argument that was never passed, or no conversion at all makes the key the
    // format instead, so 3 with "n%ld" gives "n3".
    EXPECT_EQ(FormatCount("All %ld", 3, "n%ld"), "All 3");
    EXPECT_EQ(FormatCount("All %s %ld", 3, "n%ld"), "n3");
    EXPECT_EQ(FormatCount("100%% of %ld", 2, "n%ld"), "100% of 2");
    EXPECT_EQ(FormatCount("none", 2, "n%ld"), "n2");
}

TEST(RangeAndTime, StopPercentTable) {
    // With preset 1 the item picks a length and the result is that length over the duration: item
    // 3 gives 15 / 60 = 0.25, item 2 gives 10 / 200 = 0.05, item 6 gives 60 / 120 = 0.5. A song
    // shorter than the length, a duration of 0, the items 0 and 7 and the other presets all give
    // the whole song, 1.0.
    const struct {
        long preset, item;
        double duration, stop;
    } cases[] = {
        {1, 3, 60, 0.25}, {1, 3, 12, 1.0}, {1, 0, 60, 1.0}, {1, 7, 60, 1.0}, {1, 2, 0, 1.0},
        {1, 2, 200, 0.05}, {1, 2, 4, 1.0}, {0, 2, 200, 1.0}, {2, 2, 200, 1.0}, {1, 6, 120, 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(XRangeController::StopPercent(c.preset, c.item, c.duration), c.stop)
            << c.preset << " " << c.item << " " << c.duration;
}

TEST(RangeAndTime, TimeStringParts) {
    // Whole seconds and hundredths, both cut: .456 gives 45, where rounding would give 46. A
    // negative time becomes zero in both parts.
    EXPECT_EQ(XTimeFormatter::Split(83.456), std::make_pair(83u, 45u));
    EXPECT_EQ(XTimeFormatter::Split(-2.5), std::make_pair(0u, 0u));
    EXPECT_EQ(XTimeFormatter().CopyTimeString(83.456), "83.45 s");
}

TEST(Model, NotifyingSettersPostOnlyAChange) {
    iTunesModelController model;
    int posts = 0;
    auto& center = plat::NotificationCenter::defaultCenter();
    // The model's address is the sender filter, so notices from other models are not counted.
    const auto token = center.addObserver(kRangeOptionsDidChange, static_cast<const void*>(&model),
                                          [&](const plat::Notification&) { ++posts; });
    model.SetRangePresetIndex(1);
    model.SetRangePresetIndex(1);
    model.SetDurationIndex(2);
    model.SetApplyFadeState(true);
    model.SetApplyFadeState(true);
    model.SetIsSoundLoopedInPreview(false);
    model.SetIsSoundLoopedInPreview(false);
    // One post each for the preset, the duration, the fade and the loop; the three repeated calls
    // add none. The count also relies on a fresh model's values: its preset is not 1, its duration
    // index not 2, its fade is off and its preview loop on. A changed default makes this fail.
    EXPECT_EQ(posts, 4);
    // The observer holds a reference to the local count, so it has to go before the test returns.
    center.removeObserver(token);
}

TEST(Model, DisableAddToLibraryIsAFlagNotAnOption) {
    iTunesModelController model;
    auto options = plat::Value::dictionary();
    // SetOptions takes this key out of the options and keeps it as a flag, so looking it up
    // afterwards finds nothing, while the ordinary option set beside it stays readable.
    options->set(kTuneDisableAddToLibraryKey, plat::Value::boolean(true));
    options->set(kTuneAddToLibraryKey, plat::Value::boolean(true));
    model.SetOptions(options);
    EXPECT_TRUE(model.IsAddToLibraryControlDisabled());
    EXPECT_FALSE(model.GetOptionsObjectForKey(kTuneDisableAddToLibraryKey));
    EXPECT_TRUE(model.GetAddToLibrary());
    // Options without the key keep the flag.
    model.SetOptions(plat::Value::dictionary());
    EXPECT_TRUE(model.IsAddToLibraryControlDisabled());
}

// ---- the preview player ----

namespace {

// The null device that keeps the first channel of what it plays.
class KeepingDevice : public plat::NullAudioDevice {
  public:
    using NullAudioDevice::NullAudioDevice;
    // Shut down here, while the lock and the samples still exist. By the time the base destructor
    // runs they are gone, and a call of framesPlayed would no longer reach this class.
    ~KeepingDevice() override { shutdown(); }
    // Returns a copy made under the lock that framesPlayed takes, so a caller can index it while
    // the device goes on adding samples.
    std::vector<float> played() {
        std::lock_guard lock(mLock);
        return mPlayed;
    }

  protected:
    void framesPlayed(uint64_t, const void* data, size_t frames) override {
        std::lock_guard lock(mLock);
        const float* f = static_cast<const float*>(data);
        // The data is read as interleaved stereo floats: frame 3 has its first channel at f[6]. A
        // device opened with another channel count or sample type would need another stride here.
        for (size_t i = 0; i < frames; ++i) mPlayed.push_back(f[i * 2]);
    }

  private:
    std::mutex mLock;
    std::vector<float> mPlayed;
};

// Frames per second of the songs written below. The tests also turn seconds into indexes of the
// played samples with it, so 5 s is 40000 samples, which holds as long as the device plays at the
// song's own rate.
constexpr int kRate = 8000;

struct PlayerFixture : ::testing::Test {
    // The process number keeps test programs running at the same time out of each other's folders.
    fs::path folder = fs::temp_directory_path() / ("tunepane-test-" + std::to_string(::getpid()));
    // Declared before the device, which is built on it and must be destroyed first.
    plat::VirtualClock clock;
    KeepingDevice device{clock};
    std::vector<std::string> notices;
    std::vector<plat::NotificationCenter::Token> tokens;

    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override {
        // The observers capture the fixture, so they are removed before it is destroyed.
        for (auto t : tokens) plat::NotificationCenter::defaultCenter().removeObserver(t);
        fs::remove_all(folder);
    }
    // Seconds of a constant 0.5 in stereo float.
    CFURLRef song(const char* name, double seconds) {
        const fs::path path = folder / name;
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_TRUE(file);
        // Two floats for each frame; the write below counts frames, hence its division by 2.
        std::vector<float> samples(size_t(seconds * kRate) * 2, 0.5f);
        sf_writef_float(file, samples.data(), sf_count_t(samples.size() / 2));
        sf_close(file);
        return plat::FileURL::fromPath(path.string());
    }
    // Adds the names of this player's notices to the list in the order they arrive. Notices sent
    // before this call are missed, so call it before the steps under test.
    void listen(iTunesSoundPlayer& player) {
        auto& center = plat::NotificationCenter::defaultCenter();
        for (const char* name : {iTunesSoundPlayer::SoundDidStart, iTunesSoundPlayer::SoundDidStop,
                                 iTunesSoundPlayer::RangeDidChange})
            tokens.push_back(center.addObserver(name, static_cast<const void*>(&player),
                                                [this, name](const plat::Notification&) { notices.push_back(name); }));
    }
    // Moves virtual time in steps of 10 ms and pumps the device after each, so 6 s of sound takes
    // 600 turns and no real waiting. It serves the fixture's own device; a test with another sink
    // pumps that one itself.
    void playFor(double seconds) {
        for (int i = 0; i < int(seconds * 100); ++i) {
            clock.advance(plat::Clock::Micros{10000});
            device.pump();
        }
    }
};

} // namespace

TEST_F(PlayerFixture, FiveSecondsWithTheFadeFallToSilence) {
    iTunesSoundPlayer player(&device);
    player.SetURL(song("ten.wav", 10));
    ASSERT_TRUE(player.IsLoaded());
    EXPECT_DOUBLE_EQ(player.GetDuration(), 10.0);
    // The range becomes 0 to 5 s. The fade fractions below are of this range, not of the song: 0.9
    // puts the start of the fade-out at 4.5 s.
    player.SetStopPercent(0.5);
    player.SetFadeInStopPercent(0.0);
    player.SetFadeOutStartPercent(0.9);
    player.Play();
    playFor(6);
    // No timer runs in the test, so the player's tick is given by hand before its state is asked.
    player.TimerTick();
    EXPECT_FALSE(player.IsPlaying());
    const std::vector<float> out = device.played();
    // Six seconds went by, but the sound ends exactly with the range. This is an assertion because
    // the lines below index the samples.
    ASSERT_EQ(out.size(), size_t(5 * kRate));
    const auto at = [&](double s) { return out[size_t(s * kRate)]; };
    EXPECT_FLOAT_EQ(at(0.0), 0.5f); // no fade-in at 0.0
    EXPECT_FLOAT_EQ(at(4.4), 0.5f);
    // Half-way from 4.5 to 5 s the gain is one half: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(at(4.75), 0.25f, 0.01f);
    EXPECT_LT(out.back(), 0.01f);
    for (size_t i = size_t(4.5 * kRate) + 1; i < out.size(); ++i) ASSERT_LE(out[i], out[i - 1]);
}

TEST_F(PlayerFixture, TheRangeIsHeldInsideItselfAndOnlyAChangeIsTold) {
    // Each row from a fresh player (start 0, stop 1) after `before`.
    struct Row {
        const char* what;
        double startBefore, stopBefore; // set first, in this order
        double start, stop;             // then these, in this order
        double wantStart, wantStop;
    };
    const double nan = std::nan("");
    const Row rows[] = {
        {"below 0 and above 1", 0.0, 1.0, -0.5, 1.7, 0.0, 1.0},
        {"the stop below the start", 0.5, 1.0, 0.5, 0.25, 0.5, 0.5},
        {"the start past the stop", 0.0, 0.4, 0.8, 0.4, 0.4, 0.4},
        {"NaN start, NaN stop", 0.2, 0.6, nan, nan, 0.0, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        iTunesSoundPlayer player(&device);
        player.SetURL(song("two.wav", 2));
        player.SetStopPercent(r.stopBefore);
        player.SetStartPercent(r.startBefore);
        // The order matters in the NaN row: the start falls from 0.2 to 0 first, so the stop can
        // follow it to 0. Set first, the stop would be held at the start, 0.2.
        player.SetStartPercent(r.start);
        player.SetStopPercent(r.stop);
        EXPECT_DOUBLE_EQ(player.GetStartPercent(), r.wantStart);
        EXPECT_DOUBLE_EQ(player.GetStopPercent(), r.wantStop);
        EXPECT_LE(player.GetStartPercent(), player.GetStopPercent());
    }

    iTunesSoundPlayer player(&device);
    listen(player);
    player.SetURL(song("two.wav", 2));
    player.SetStartPercent(-0.5);
    player.SetStopPercent(1.0);
    // -0.5 is held at 0, where the start already was, and loading the song does not count as a
    // range change either.
    EXPECT_TRUE(notices.empty()); // the same fractions: no change
    player.SetStopPercent(0.5);
    player.SetStopPercent(0.5);
    player.SetStartPercent(0.25);
    // One for the stop going from 1 to 0.5 and one for the start going from 0 to 0.25; the
    // repeated stop tells nothing.
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(PlayerFixture, FadesAreKeptAsGivenAndShapeOnlyTheRange) {
    iTunesSoundPlayer player(&device);
    const double nan = std::nan("");
    // Unlike the range, the fade points are not held between 0 and 1: the getters give back even
    // values outside it.
    for (double x : {-0.25, 1.5, 0.3}) {
        player.SetFadeInStopPercent(x);
        player.SetFadeOutStartPercent(x);
        EXPECT_DOUBLE_EQ(player.GetFadeInStopPercent(), x);
        EXPECT_DOUBLE_EQ(player.GetFadeOutStartPercent(), x);
    }
    player.SetFadeOutStartPercent(nan);
    EXPECT_TRUE(std::isnan(player.GetFadeOutStartPercent()));

    // What a second at 0.5 sounds like with the fades given.
    struct Row {
        const char* what;
        double fadeIn, fadeOut;
        float first, middle, last; // at 0, at 0.5 s, at the last frame
    };
    // In the last row both fades meet at 0.5: the sound climbs from silence to full strength at
    // 0.5 s and falls again to the end.
    const Row rows[] = {
        {"no fade-in at 0.0, no fade-out at 1.0", 0.0, 1.0, 0.5f, 0.5f, 0.5f},
        {"fades outside the range: none inside", -0.5, 1.5, 0.5f, 0.5f, 0.5f},
        {"NaN fades: none", nan, nan, 0.5f, 0.5f, 0.5f},
        {"half the range up, the second half down", 0.5, 0.5, 0.0f, 0.5f, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new sink for each row, so its samples begin with that row's sound. It is declared
        // before the player so that it outlives it.
        KeepingDevice sink{clock};
        iTunesSoundPlayer one(&sink);
        one.SetURL(song("one.wav", 1));
        one.SetFadeInStopPercent(r.fadeIn);
        one.SetFadeOutStartPercent(r.fadeOut);
        one.Play();
        // 150 steps of 10 ms are 1.5 s, past the end of the one-second song, so all its 8000
        // frames are out.
        for (int i = 0; i < 150; ++i) {
            clock.advance(plat::Clock::Micros{10000});
            sink.pump();
        }
        const std::vector<float> out = sink.played();
        ASSERT_EQ(out.size(), size_t(kRate));
        EXPECT_NEAR(out.front(), r.first, 0.01f);
        EXPECT_NEAR(out[kRate / 2], r.middle, 0.01f);
        EXPECT_NEAR(out.back(), r.last, 0.01f);
    }
}

TEST_F(PlayerFixture, LoopingTellsStopThenStartAndPauseHoldsThePlace) {
    iTunesSoundPlayer player(&device);
    listen(player);
    player.SetURL(song("one.wav", 1));
    player.SetLooped(true);
    player.Play();
    playFor(0.5);
    player.Pause();
    // No frame may be added while paused, though the clock and the device go on.
    const size_t held = device.played().size();
    playFor(0.5);
    EXPECT_EQ(device.played().size(), held);
    player.Resume();
    // 0.5 s before the pause and 0.8 s now make 1.3 s, which passes the end of the one-second song
    // once: one stop and one new start. Pausing and resuming tell nothing.
    playFor(0.8);
    player.TimerTick();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(notices, (std::vector<std::string>{iTunesSoundPlayer::SoundDidStart, iTunesSoundPlayer::SoundDidStop,
                                                 iTunesSoundPlayer::SoundDidStart}));
    player.Stop();
    // Pause and resume while stopped do nothing.
    player.Pause();
    player.Resume();
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(PlayerFixture, ARangeChangeOutsideThePointStartsAgain) {
    iTunesSoundPlayer player(&device);
    player.SetURL(song("four.wav", 4));
    player.Play();
    playFor(2.5);
    EXPECT_NEAR(player.GetCurrentTime(), 2.5, 0.15);
    // The fractions are of the song's 4 s. A range that still holds the playing point leaves it
    // where it is; one that no longer does sends it back to the range's start, still playing.
    player.SetStopPercent(0.75); // 3 s: the point stays inside
    EXPECT_NEAR(player.GetCurrentTime(), 2.5, 0.15);
    player.SetStopPercent(0.25); // 1 s: outside, from the start again
    EXPECT_LT(player.GetCurrentTime(), 0.2);
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(PlayerFixture, TheSameURLKeepsItsStateAndAnUnreadableSongDoesNotPlay) {
    iTunesSoundPlayer player(&device);
    CFURLRef url = song("three.wav", 3);
    player.SetURL(url);
    player.Play();
    playFor(1);
    // Another URL object with the same path counts as the same song, so the playing goes on
    // instead of being loaded afresh.
    player.SetURL(plat::FileURL::fromPath(url->path()));
    EXPECT_TRUE(player.IsPlaying());

    const fs::path bad = folder / "bad.wav";
    { std::ofstream(bad) << "not a sound"; }
    // A new song stops the old one even when it cannot be read, and Play then has nothing loaded
    // to start.
    player.SetURL(plat::FileURL::fromPath(bad.string()));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsLoaded());
    player.Play();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(iTunesSoundPlayer::CanPlayURL(plat::FileURL::fromPath(folder.string(), true)));
    EXPECT_FALSE(iTunesSoundPlayer::CanPlayURL(plat::FileURL::fromPath((folder / "gone.wav").string())));
}

TEST(Icons, RegisteringTwiceRegistersOnceAndUnregisteringTwiceDoesNothing) {
    // Checked first because the icon files belong to this bundle; with another main bundle the
    // steps below would say nothing about the panel's icons.
    ASSERT_EQ(TunepaneBundleID::sharedBundleID()->CFBundle()->path(), fs::path(DAUBERY_TUNEPANE_BUNDLE));
    ASSERT_EQ(RegisterIcons(), 0);
    plat::IconRef first, again;
    ASSERT_EQ(plat::getIconRef(kTunepaneIconCreator, plat::osType("PLAY"), &first), noErr);
    ASSERT_EQ(RegisterIcons(), 0);
    ASSERT_EQ(plat::getIconRef(kTunepaneIconCreator, plat::osType("PLAY"), &again), noErr);
    // Equal references show that the second call left the first registration in place.
    EXPECT_EQ(first, again) << "the second call registered the file again";

    UnregisterIcons();
    // The null out-pointer asks just whether the pair is registered, without taking a reference.
    for (OSType type : {plat::osType("PLAY"), plat::osType("TFLR"), plat::osType("ITIC")})
        EXPECT_EQ(plat::getIconRef(kTunepaneIconCreator, type, nullptr), plat::kIconNotFound) << type;
    // An icon registered since under a pair of the panel's is not theirs to drop.
    const fs::path file = fs::path(DAUBERY_TUNEPANE_BUNDLE) / "Contents/Resources/Play.icns";
    ASSERT_EQ(plat::registerIconRefFromFile(kTunepaneIconCreator, plat::osType("PLAY"), file), noErr);
    // The panel's own registrations were dropped by the first call, so this one must leave the
    // icon registered by hand alone.
    UnregisterIcons();
    EXPECT_EQ(plat::getIconRef(kTunepaneIconCreator, plat::osType("PLAY"), nullptr), noErr);
    // The test takes away its own icon, so that the last RegisterIcons meets no leftover under
    // this pair.
    plat::unregisterIconRef(kTunepaneIconCreator, plat::osType("PLAY"));
    EXPECT_EQ(RegisterIcons(), 0); // a later panel registers them afresh
}
