// The music panel's window controller over its own window and a music
// library of real songs (short WAV files of known lengths): the range and
// fade choices and what OK leaves in the options, the previous and next
// buttons, the artist filter, switching songs while a preview plays, and
// the add-to-library box when the program disables it.

#include "plugins/tunepane/Tunepane.h"

#include "frameworks/albumport/XWindow.h"
#include "frameworks/albumport/iAppsImport.h"

#include "platform/audio/null_device.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/hitoolbox/DataBrowser.h"
#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

namespace fs = std::filesystem;

// One track for library() to write out. A null artist or album leaves that tag out of the entry;
// the length sets both the WAV file's size and the stated time.
struct Song {
    const char* name;
    const char* artist;
    const char* album;
    double seconds;
};

// Builds the panel anew for each test, on clocks that move only when told to. A test calls
// library() first, then open() once, and then drives the controller, the model or the controls
// directly.
class MusicPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        // The main loop, the events and the window server are global to the process, so they are
        // reset before anything is built on them; otherwise state from an earlier test would carry
        // over.
        plat::RunLoop::resetMain(clock);
        plat::resetEvents();
        plat::resetWindowServer(1024, 768);
        ASSERT_EQ(plat::InterfaceFile::open(fs::path(DAUBERY_TUNEPANE_BUNDLE) / "Contents/Resources/MainWindow.plist",
                                            nib),
                  noErr);
        model = new iTunesModelController();
    }
    void TearDown() override {
        // The controller was given plain pointers to the model and the data source, so it is
        // released before either is destroyed. The window server is reset last, after everything
        // that used it.
        if (controller) controller->Release();
        delete model;
        source.reset();
        plat::resetWindowServer();
    }
    // A library of one master playlist of the songs, in order.
    void library(std::initializer_list<Song> songs) {
        plat::Dictionary tracks;
        plat::Array items;
        int64_t id = 0;
        for (const Song& s : songs) {
            // IDs count from 1 in list order. Each one appears twice, as the text key in Tracks
            // and as a number in the playlist's items, and the two must agree for the playlist to
            // find its song.
            ++id;
            const fs::path path = folder / (std::string(s.name) + ".wav");
            // The ASSERT inside writeSong returns only from writeSong: if a file can't be created
            // the test is marked failed, but this loop carries on.
            writeSong(path, s.seconds);
            auto entry = plat::Value::dictionary();
            entry->set("Track ID", plat::Value::integer(id));
            entry->set(kiTunesFileInfoSongNameKey, plat::Value::string(std::string(s.name)));
            if (s.artist) entry->set(kiTunesFileInfoArtistKey, plat::Value::string(std::string(s.artist)));
            if (s.album) entry->set(kiTunesFileInfoAlbumKey, plat::Value::string(std::string(s.album)));
            // The time is in milliseconds, so a song of 4 seconds is stored as 4000, matching the
            // 4000 samples in its file.
            entry->set(kiTunesFileInfoTimeKey, plat::Value::integer(int64_t(s.seconds * 1000)));
            entry->set("Location", plat::Value::string(plat::FileURL::fromPath(path.string())->string()));
            tracks[std::to_string(id)] = entry;
            auto item = plat::Value::dictionary();
            item->set("Track ID", plat::Value::integer(id));
            items.push_back(item);
        }
        auto master = plat::Value::dictionary();
        master->set("Name", plat::Value::string(std::string("All my songs")));
        master->set("Master", plat::Value::boolean(true));
        master->set("Playlist ID", plat::Value::integer(1));
        master->set("Playlist Items", plat::Value::array(items));
        auto lib = plat::Value::dictionary();
        lib->set("Tracks", plat::Value::dictionary(std::move(tracks)));
        lib->set("Playlists", plat::Value::array({master}));
        source = std::make_unique<iTunesImportPanelDataSource>(iTunesDataProvider::initWithLibraries({lib}));
    }
    // Mono 16-bit at 1000 Hz: small files of any length.
    static void writeSong(const fs::path& path, double seconds) {
        SF_INFO info{};
        info.samplerate = 1000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_TRUE(file);
        // At 1000 samples a second, 200 seconds is 200000 samples of a constant level, about 400
        // KB as 16-bit mono.
        std::vector<float> samples(size_t(seconds * 1000), 0.25f);
        sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
        sf_close(file);
    }
    // The options go into the model before the controller exists, and RestoreUIState runs last,
    // when the window, the model and the songs are already connected. It needs library() to have
    // run, since source is still null before that.
    void open(plat::ValueRef options = nullptr) {
        if (options) model->SetOptions(options);
        controller = new iTunesWindowController(nib.get(), "MainWindow", model, &device);
        controller->PostConstructor();
        model->SetWindowController(controller);
        controller->SetDataSource(source.get());
        controller->RestoreUIState();
    }
    static plat::ValueRef options(std::initializer_list<std::pair<const char*, plat::ValueRef>> entries) {
        auto d = plat::Value::dictionary();
        for (const auto& [k, v] : entries) d->set(k, v);
        return d;
    }
    static plat::ValueRef number(long v) { return plat::Value::integer(v); }
    static plat::ValueRef flag(bool v) { return plat::Value::boolean(v); }
    double option(const char* key) const { return model->GetOptionsDoubleForKey(key); }
    iTunesFileView* table() const { return controller->GetSongTable(); }
    std::string selectedSong() const {
        CFURLArrayRef urls = controller->CopySelectedFileURLs();
        // The files are named after their songs, so the path without folder and extension is the
        // song's name. No selection gives an empty string.
        return urls && !urls->empty() ? fs::path(urls->front()->path()).stem().string() : "";
    }
    // Counts what the table lists after filtering, not the whole library; a missing table or file
    // list counts as 0.
    int shownSongs() const { return table() ? int(table()->CopyAllFiles() ? table()->CopyAllFiles()->size() : 0) : 0; }

    // Drives the main loop's timers. The device has a clock of its own, so moving the sound
    // forward does not fire the preview's timer.
    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    plat::VirtualClock deviceClock;
    // Built on deviceClock, so it has to be declared after it: members are constructed in the
    // order of their declaration.
    plat::NullAudioDevice device{deviceClock};
    plat::testing::TempFolder folder;
    std::unique_ptr<plat::InterfaceFile> nib;
    std::unique_ptr<iTunesImportPanelDataSource> source;
    iTunesModelController* model = nullptr;
    iTunesWindowController* controller = nullptr;
};

} // namespace

// The range choices as a table: the fade box, the stop fraction and the
// fade-out point they leave in the options.
TEST_F(MusicPanel, RangeChoicesGiveTheStopAndFadeFractions) {
    // Two lengths on either side of the 10-second limit. For the long song 10/200 gives a stop of
    // 0.05; for the short one 10/4 is over the whole song and is held at 1.0. The fade-out point
    // is a fraction of the range, so 0.9 means 9 seconds into the long song's range and 3.6
    // seconds into the short one's.
    library({{"short", "Bach", "Suites", 4}, {"long", "Bach", "Suites", 200}});
    const struct {
        long preset;
        const char* song;
        bool fadeEnabled;
        double stop, fadeOut;
    } cases[] = {
        {0, "long", false, 1.0, 1.0},   // the whole song: no fade
        {1, "short", true, 1.0, 0.9},   // 10 s of a 4 s song
        {1, "long", true, 0.05, 0.9},   // 10 s of a 200 s song
    };
    // The fade is stored as on while the first case expects the box disabled and 0, so the
    // whole-song preset has to override the stored choice in what is shown.
    open(options({{kTuneRangePresetIndexKey, number(0)}, {kTuneDurationIndexKey, number(2)},
                  {kTuneApplyFadeStateKey, flag(true)}}));
    for (const auto& c : cases) {
        table()->SetSelectedRow(std::string(c.song) == "short" ? 0 : 1);
        // Checks that rows follow the library's order before the case relies on it; a wrong row
        // would make the fractions below meaningless.
        ASSERT_EQ(selectedSong(), c.song);
        model->SetRangePresetIndex(c.preset);
        EXPECT_EQ(controller->GetFadeBox()->IsEnabled(), c.fadeEnabled) << c.song << c.preset;
        EXPECT_EQ(controller->GetFadeBox()->GetValue(), c.fadeEnabled ? 1 : 0);
        EXPECT_DOUBLE_EQ(option(kTuneStopTimePercentKey), c.stop) << c.song << c.preset;
        EXPECT_DOUBLE_EQ(option(kTuneFadeOutStartPercentKey), c.fadeOut) << c.song << c.preset;
        // The player must hold the same stop as the options, so that what is heard matches what OK
        // would hand over.
        EXPECT_DOUBLE_EQ(controller->GetPlayer()->GetStopPercent(), c.stop);
    }
    // The fade box's own command turns the fade off, and its stored choice
    // comes back with a limited range after the whole song.
    controller->GetFadeBox()->SetValue(0);
    EXPECT_TRUE(controller->DoCommand(plat::osType("FADE")));
    EXPECT_DOUBLE_EQ(option(kTuneFadeOutStartPercentKey), 1.0);
    // With the whole song the box cannot show the choice, so it is set in the model; going back to
    // the limited range must bring it into the box.
    model->SetRangePresetIndex(0);
    model->SetApplyFadeState(true);
    model->SetRangePresetIndex(1);
    EXPECT_EQ(controller->GetFadeBox()->GetValue(), 1);
}

TEST_F(MusicPanel, OkLeavesStartFadeInAndLoopedWhateverTheLoopBoxShows) {
    library({{"a", "Bach", "Suites", 30}});
    // The duration choice is longer than the song: 60 seconds of 30 would be a fraction of 2, and
    // the stop is expected to be held at 1.0.
    open(options({{kTuneRangePresetIndexKey, number(1)}, {kTuneDurationIndexKey, number(6)}}));
    controller->GetLoopBox()->SetValue(0);
    EXPECT_TRUE(controller->DoCommand(plat::osType("LOOP")));
    controller->ApplyRangeToPlayer();
    controller->StoreUIState();
    EXPECT_DOUBLE_EQ(option(kTuneStartTimePercentKey), 0.0);
    EXPECT_DOUBLE_EQ(option(kTuneFadeInStopPercentKey), 0.0);
    EXPECT_DOUBLE_EQ(option(kTuneStopTimePercentKey), 1.0); // 60 s of 30
    // Two separate values: the option handed to the program stays looped, while the box changes
    // only the looping of the preview.
    EXPECT_TRUE(model->GetOptionsBoolForKey(kTuneIsSoundLoopedKey));
    EXPECT_FALSE(model->GetIsSoundLoopedInPreview());
    // The columns' widths are kept, and a width never stored keeps the
    // window's own.
    EXPECT_EQ(model->GetOptionsLongForKey("kSongColumnWidthKey"), 200);
    model->SetOptionsLongForKey("kSongColumnWidthKey", 150);
    // A stored 0 stands for a width never stored, so after the restore the time column must still
    // have its 60, while the name column takes the 150.
    model->SetOptionsLongForKey("kTimeColumnWidthKey", 0);
    controller->RestoreUIState();
    // Both start at 0, so a width that could not be read fails the checks below.
    uint16_t name = 0, time = 0;
    plat::getDataBrowserTableViewNamedColumnWidth(table()->MacControl(), kSongNameColumn, &name);
    plat::getDataBrowserTableViewNamedColumnWidth(table()->MacControl(), kSongTimeColumn, &time);
    EXPECT_EQ(name, 150);
    EXPECT_EQ(time, 60);
}

TEST_F(MusicPanel, PreviousOnTheFirstAndNextOnTheLastStayPut) {
    library({{"a", "X", "Y", 3}, {"b", "X", "Y", 3}, {"c", "X", "Y", 3}});
    open();
    table()->SetSelectedRow(0);
    // The command counts as handled even when there is no earlier song to go to.
    EXPECT_TRUE(controller->DoCommand(plat::osType("PREV")));
    EXPECT_EQ(selectedSong(), "a");
    // Between the two ends, one step that does move, so the test can't pass with buttons that do
    // nothing.
    EXPECT_TRUE(controller->DoCommand(plat::osType("NEXT")));
    EXPECT_EQ(selectedSong(), "b");
    table()->SetSelectedRow(2);
    EXPECT_TRUE(controller->DoCommand(plat::osType("NEXT")));
    EXPECT_EQ(selectedSong(), "c");
}

// The artists narrow the songs: one artist without regard to case,
// several together, and "All" none at all; the albums follow the first.
TEST_F(MusicPanel, ArtistsNarrowTheSongs) {
    // "abba" and "ABBA" make one artist, shown in the form met first. In byte order 'B' comes
    // before 'a', so Bach is row 1 and abba row 2. The song without an artist adds no row and is
    // reached only through "All".
    library({{"air", "Bach", "Suites", 3}, {"dance", "abba", "Gold", 3}, {"sing", "ABBA", "Arrival", 3},
             {"hum", nullptr, "Loose", 3}});
    open();
    iTunesLibraryView* artists = controller->GetArtistView();
    // Rows: All (2 Artists), Bach, abba.
    ASSERT_EQ(artists->GetRootItem()->GetNumberOfSubitems(), 3);
    EXPECT_EQ(shownSongs(), 4);
    const struct {
        std::vector<int> rows;
        int songs, albums;
    } cases[] = {{{2}, 2, 3}, {{1}, 1, 2}, {{1, 2}, 3, 2}, {{0}, 4, 5}};
    // The album counts include the "All" row. Row 2 gives two songs and All, Arrival, Gold; row 1
    // gives one song and All, Suites. Rows 1 and 2 together give three songs but only Bach's two
    // album rows, and row 0 gives all four songs and four albums plus All.
    for (const auto& c : cases) {
        std::vector<DataBrowserItemID> ids;
        for (int row : c.rows)
            ids.push_back(DataBrowserItemID(artists->GetRootItem()->GetSubitemAtIndex(row)));
        // Assign replaces the selection; adding to it would keep the rows of the case before and
        // widen the filter.
        plat::setDataBrowserSelectedItems(artists->MacControl(), ids, plat::DataBrowserSetOption::Assign);
        EXPECT_EQ(shownSongs(), c.songs) << c.rows.front();
        EXPECT_EQ(controller->GetAlbumView()->GetRootItem()->GetNumberOfSubitems(), c.albums) << c.rows.front();
    }
}

TEST_F(MusicPanel, SwitchingSongsWhilePlayingPreviewsTheNewOne) {
    library({{"a", "X", "Y", 5}, {"b", "X", "Y", 5}});
    open();
    table()->SetSelectedRow(0);
    controller->TogglePlay();
    ASSERT_TRUE(controller->GetPlayer()->IsPlaying());
    // Selecting another row must swap the song and start it again without a second press of play.
    // The device is never pumped in this test, so the time expected is the start of the range.
    table()->SetSelectedRow(1);
    EXPECT_TRUE(controller->GetPlayer()->IsPlaying());
    EXPECT_DOUBLE_EQ(controller->GetPlayer()->GetCurrentTime(), 0.0);
    controller->TogglePlay();
    EXPECT_FALSE(controller->GetPlayer()->IsPlaying());
}

// The program in the background rests the preview; back, it goes on, with
// no start or stop told; the events stay unhandled for later handlers.
TEST_F(MusicPanel, DeactivationPausesThePreview) {
    library({{"a", "X", "Y", 5}});
    open();
    table()->SetSelectedRow(0);
    controller->TogglePlay();
    iTunesSoundPlayer* player = controller->GetPlayer();
    int notices = 0;
    auto& center = plat::NotificationCenter::defaultCenter();
    std::vector<plat::NotificationCenter::Token> tokens;
    // Observes this player only, as the sender is part of the registration.
    for (const char* name : {iTunesSoundPlayer::SoundDidStart, iTunesSoundPlayer::SoundDidStop})
        tokens.push_back(center.addObserver(name, static_cast<const void*>(player),
                                            [&](const plat::Notification&) { ++notices; }));
    // Both halves expect IsPlaying to stay true: pausing is a state within playing, which is why
    // no stop is told.
    for (auto [kind, paused] : {std::pair{plat::kAppKindDeactivated, true}, std::pair{plat::kAppKindActivated, false}}) {
        plat::CarbonEvent event(plat::kClassApplication, kind);
        plat::events().applicationTarget().send(event);
        EXPECT_EQ(player->IsPaused(), paused);
        EXPECT_TRUE(player->IsPlaying());
    }
    EXPECT_EQ(notices, 0);
    // The notification center outlives the test, and the observers refer to a local counter, so
    // they must be removed before it goes out of scope.
    for (auto t : tokens) center.removeObserver(t);
}

TEST_F(MusicPanel, ADisabledLibraryBoxKeepsTheIncomingValue) {
    library({{"a", "X", "Y", 3}});
    open(options({{kTuneDisableAddToLibraryKey, flag(true)}, {kTuneAddToLibraryKey, flag(true)}}));
    XControl* box = controller->GetAddToLibraryBox();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->IsEnabled());
    // The box shows 0 although the incoming option is true, so storing the box's value would lose
    // the option. The check after StoreUIState proves that a disabled box is not written back.
    EXPECT_EQ(box->GetValue(), 0);
    controller->StoreUIState();
    EXPECT_TRUE(model->GetAddToLibrary());
    // The key that disables the box is gone from the options once the state is stored.
    EXPECT_FALSE(model->GetOptionsObjectForKey(kTuneDisableAddToLibraryKey));
}

// The two labels bold and flush right, the time small and centred, the
// time's text following the preview.
TEST_F(MusicPanel, TheLabelsAndTheTimeTextAreRestyled) {
    library({{"a", "X", "Y", 5}});
    open();
    using S = plat::ControlFontStyle;
    // For these two labels the face is 1 for bold and the justification -1 for flush right. The
    // flags matter as much as the values, since they say which fields of the style apply.
    for (int id : {7, 8}) {
        const S& style = controller->GetLabel(id)->MacControl()->fontStyle();
        EXPECT_EQ(style.flags, S::kFont | S::kFace | S::kJustification) << id;
        EXPECT_EQ(style.font, 0) << id;
        EXPECT_EQ(style.face, 1) << id;
        EXPECT_EQ(style.justification, -1) << id;
    }
    const S& time = controller->GetTimeText()->MacControl()->fontStyle();
    // No face flag here, so the face stays 0 and only the font and the centring are set.
    EXPECT_EQ(time.flags, S::kFont | S::kJustification);
    EXPECT_EQ(time.font, -2);
    EXPECT_EQ(time.face, 0);
    EXPECT_EQ(time.justification, 1);

    const std::string before = controller->GetTimeText()->MacControl()->title();
    table()->SetSelectedRow(0);
    controller->TogglePlay();
    // 150 steps of 10000 microseconds make 1.5 seconds of sound, well inside the 5-second song, so
    // the preview is still playing when its time is read.
    for (int i = 0; i < 150; ++i) {
        deviceClock.advance(plat::Clock::Micros{10000});
        device.pump();
    }
    // The main loop's clock has not moved, so its timer has not fired; the tick is made by hand to
    // bring the new time to the text.
    controller->GetPlayer()->TimerTick();
    EXPECT_NE(controller->GetTimeText()->MacControl()->title(), before);
    controller->TogglePlay();
}
