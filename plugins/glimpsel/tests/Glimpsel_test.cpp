/*
 * Checks the panel from its plain rules and layouts, through the movie view on real files, up to
 * whole runs over a scripted navigation service. Tests that need files make them in a Folder of
 * their own. In GlimpselRun, SetUp installs the service and the options; a test then pushes its
 * steps before it calls runModal, and reads what the RecordingDelegate received through
 * readResult. The service is shared by the whole process, so TearDown takes it out again.
 */
#include "plugins/glimpsel/DBXMovieOpenPanel.h"
#include "plugins/glimpsel/DBXMoviePreview.h"
#include "plugins/glimpsel/Glimpsel.h"
#include "plugins/glimpsel/GlimpselText.h"

#include "platform/core/PropertyList.h"
#include "platform/fs/FileSystem.h"
#include "platform/movie/Movie.h"
#include "platform/navigation/ScriptedNav.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace glimpsel;
namespace fs = std::filesystem;

namespace {

struct RecordingDelegate : UPPanelDelegate {
    std::vector<std::string> calls;
    std::vector<plat::ValueRef> results;
    void panelConnected() override { calls.push_back("connected"); }
    void panelDisconnected() override { calls.push_back("disconnected"); }
    // A result is parsed on arrival and kept apart from `calls`, which therefore holds only
    // connects and disconnects.
    void panelDidEndWithData(const plat::Data& data) override {
        results.push_back(plat::readPropertyList(data).value);
    }
};

// The result number and the URL strings of a result.
std::pair<int64_t, std::vector<std::string>> readResult(const plat::ValueRef& result) {
    // ResultNumber gives 0, 1 or 2, so -1 marks a missing or unreadable number and cannot pass for
    // OK.
    std::pair<int64_t, std::vector<std::string>> out{-1, {}};
    if (!result) return out;
    if (auto code = result->get(kUPPanelResultKey)) out.first = code->asInteger().value_or(-1);
    if (auto urls = result->get(kUsersSelectionKey))
        for (size_t i = 0; i < urls->count(); ++i)
            out.second.push_back(urls->at(i)->asUTF8().value_or(""));
    return out;
}

// A folder of its own for a test, removed after it.
struct Folder {
    fs::path path;
    Folder() {
        // The process id and the test's name keep test programs running side by side apart. The
        // name is there only while a test runs, so a Folder cannot be a global; a second one in
        // the same test would get the same path and empty the first.
        path = fs::temp_directory_path() /
               ("glimpsel-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a broken-off run with the same process id may have left.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes = {'x'}) const {
        const fs::path p = path / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before the path is returned.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 std::streamsize(bytes.size()));
        return p.string();
    }
};

// A two-second movie of coloured pictures (its sound is played by the
// program's end-to-end run).
std::vector<uint8_t> twoSecondMovie() {
    std::vector<plat::SurfaceRef> frames;
    // 20 pictures at 10 a second make the two seconds. Red rises by 12 a picture to 228 and green
    // follows x to 159, so both stay within their byte.
    for (int i = 0; i < 20; ++i) {
        auto s = plat::Surface::create(160, 120, 32);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                s->setPixel(x, y, 0xFF000000u | uint32_t(i * 12) << 16 | uint32_t(x) << 8);
        frames.push_back(s);
    }
    std::vector<uint8_t> bytes;
    // An EXPECT, since a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(plat::writeMovie(frames, 10, plat::MovieCodec::MotionJpeg, &bytes), plat::kStatusOK);
    return bytes;
}

} // namespace

TEST(GlimpselResult, EndCodesBecomeResultNumbersWithTheURLsInOrder) {
    struct Case {
        int code;
        std::vector<std::string> urls;
        int64_t number;
    };
    const Case cases[] = {
        {0, {}, 2},                                                          // Cancel
        {1, {"file:///home/a/party.mov", "file:///home/a/b%20c.mov"}, 0},   // OK with two
        {7, {}, 1},                                                          // another end
    };
    for (const Case& c : cases) {
        // The bytes are read back as a property list, so the test depends on the values and their
        // order, not on the layout of the XML.
        const auto read = readResult(plat::readPropertyList(ResultData(c.code, c.urls)).value);
        EXPECT_EQ(read.first, c.number) << c.code;
        EXPECT_EQ(read.second, c.urls) << c.code;
    }
    EXPECT_EQ(FileURLString("/home/a/b c.mov"), "file:///home/a/b%20c.mov");
}

TEST(GlimpselRules, MovieNamesByExtensionOrByKind) {
    struct Case {
        const char* name;
        const char* kind;
        bool movie;
    };
    // The rows with an extension show that it decides alone, whatever the kind. ".mov" has only a
    // leading dot, so it counts as a name without an extension, and its empty kind makes it no
    // movie.
    const Case cases[] = {
        {"movie.MOV", "", true},         {"party.mov", "", true},
        {"clip", kQuickTimeMovieKind, true}, {"clip", "", false},
        {"movie.mp4", kQuickTimeMovieKind, false}, {"movie.mp4", "", false},
        {".mov", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsMovieName(c.name, c.kind), c.movie) << c.name;
}

TEST(GlimpselRules, StoredTypeMooVMakesAQuickTimeMovie) {
    Folder folder;
    const std::string clip = folder.file("clip");
    // With neither an extension nor a stored type, the name gives FileKind nothing to go by; the
    // same file changes its kind below through the type alone.
    EXPECT_EQ(FileKind(clip), "");
    plat::FinderInfo info;
    info.type = 0x4D6F6F56u; // 'MooV'
    ASSERT_EQ(plat::writeFinderInfo(clip, info), 0);
    EXPECT_EQ(FileKind(clip), kQuickTimeMovieKind);
}

TEST(GlimpselRules, FilterShowsFoldersSavedSearchesAndReadableFiles) {
    Folder folder;
    fs::create_directory(folder.path / "Holidays");
    const std::string readable = folder.file("notes.txt");
    // Both links lead nowhere, so only their names differ: "Old.savedSearch" is accepted by its
    // extension before access is asked, while "broken.mov" gets as far as access and fails.
    fs::create_symlink(folder.path / "gone", folder.path / "broken.mov");
    fs::create_symlink(folder.path / "gone", folder.path / "Old.savedSearch");
    EXPECT_TRUE(ShouldShowFilename(std::nullopt));
    EXPECT_TRUE(ShouldShowFilename((folder.path / "Holidays").string()));
    EXPECT_TRUE(ShouldShowFilename(readable));
    EXPECT_TRUE(ShouldShowFilename((folder.path / "Old.savedSearch").string()));
    EXPECT_FALSE(ShouldShowFilename((folder.path / "broken.mov").string()));
}

TEST(GlimpselRules, OnlyCommandWithADigitIsSwallowed) {
    struct Case {
        uint8_t key;
        uint16_t modifiers;
        char32_t character;
        bool swallowed;
    };
    // After the three digits that are taken, each row spoils one condition: another digit, an
    // added Shift or Option, no Command, or an arrow's key code with the character still '2'.
    const Case cases[] = {
        {19, plat::kCmdKey, U'2', true},
        {18, plat::kCmdKey, U'1', true},
        {20, plat::kCmdKey, U'3', true},
        {21, plat::kCmdKey, U'4', false},
        {19, plat::kCmdKey | plat::kShiftKey, U'2', false},
        {19, plat::kCmdKey | plat::kOptionKey, U'2', false},
        {19, 0, U'2', false},
        {124, plat::kCmdKey, U'2', false}, // an arrow key
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwallowsKeyEquivalent(c.key, c.modifiers, c.character), c.swallowed)
            << int(c.key) << " " << c.modifiers;
}

TEST(GlimpselText, DurationsRoundUpAndSwitchToHoursAtAnHour) {
    EXPECT_EQ(FormatMovieDuration(3599.2), "01'00");
    EXPECT_EQ(FormatMovieDuration(125), "02'05");
    // 7320 seconds are 2 hours and 2 minutes; below an hour the same two places hold minutes and
    // seconds, as 125 shows.
    EXPECT_EQ(FormatMovieDuration(7320), "02'02");
    EXPECT_EQ(FormatMovieDuration(1.9), "00'02");
    EXPECT_EQ(FormatMovieDuration(0), "00'00");
}

TEST(GlimpselText, SizesInTheirUnitOverTheByteCount) {
    // Returns the key as its own translation, so the expected texts contain the keys themselves.
    const Localize units = [](const std::string& key) { return key; };
    // 1263616 / 1024 / 1024 is about 1.205, shown with one decimal.
    EXPECT_EQ(FormatSizeText(1263616, units), "1.2 MB\n(1,263,616 bytes)");
    EXPECT_EQ(FormatSizeText(2048, units), "2 KB\n(2,048 bytes)");
    EXPECT_EQ(FormatSizeText(1048575, units), "1,024 KB\n(1,048,575 bytes)");
    // The cast is needed because 3 << 30 does not fit in a 32-bit int.
    EXPECT_EQ(FormatSizeText(uint64_t(3) << 30, units), "3.00 GB\n(3,221,225,472 bytes)");
}

TEST(GlimpselLayout, MovieViewAtMagnificationOneInAWidePreview) {
    // 352 less the two margins of 16 is 320, the natural width, so nothing is scaled. The natural
    // height of 256 is a picture of 240 and the bar of 16.
    const PreviewFrames f = LayoutPreview(352, 600, 320, 256, 0, 600);
    EXPECT_DOUBLE_EQ(f.magnification, 1.0);
    EXPECT_EQ(f.movieX, 16);
    EXPECT_EQ(f.movieW, 320);
    EXPECT_EQ(f.movieH, 256);
    EXPECT_EQ(FormatDimensions(320, 256), "320 x 240");
    // The information takes what is left under the movie.
    EXPECT_EQ(f.infoY, 16 + 256 + 2);
    EXPECT_EQ(f.infoH, 600 - 256 - 18);
}

TEST(GlimpselLayout, WithoutNaturalWidthThereIsRoomForAFourByThreePicture) {
    // A natural height of 16 is the bar alone; the picture's place is 0.75 * 320 = 240 high.
    const PreviewFrames f = LayoutPreview(352, 600, 0, 16, 0, 600);
    EXPECT_EQ(f.movieW, 320);
    EXPECT_EQ(f.movieH, 16 + 240 + 1);
}

// Both cases need 256 + 100 + 32 = 388. That is more than 300, so the preview becomes 388 high; it
// is less than 600, so the column's 700 is taken and not the preview's own 600.
TEST(GlimpselLayout, NeededInformationHeightGrowsThePreviewOrTakesTheColumn) {
    // Needed more than there is: the preview grows to it.
    EXPECT_EQ(LayoutPreview(352, 300, 320, 256, 100, 500).previewHeight, 256 + 100 + 32);
    // Less: the column's height.
    EXPECT_EQ(LayoutPreview(352, 600, 320, 256, 100, 700).previewHeight, 700);
}

TEST(GlimpselLayout, LongValuesWrapAndTheNameGetsALineMore) {
    // Every character 6 wide, every line 10 high.
    const Measure measure = [](const std::string& s) {
        return std::pair<int, int>{int(s.size()) * 6, 10};
    };
    const std::vector<std::string> labels{"Name:", "Kind:", "Size:", "Made:", "Changed:"};
    // 8 * 6 = 48 for the widest label; 200 - 48 - 4 = 148 for the values.
    const std::string longName(60, 'n'); // 360 wide: three lines
    int needed = 0;
    // The two empty captions still get rows, each 10 high by this measure, which is why seven rows
    // come back.
    const auto rows = LayoutInformation(200, "00'02", "160 x 120", labels,
                                        {longName, "Movie", "2 KB", "", ""}, "Duration",
                                        "Dimensions", measure, &needed);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].y, 0);
    // "Duration" is 8 characters like the widest caption label, so this value happens to start in
    // the captions' column.
    EXPECT_EQ(rows[0].valueX, 8 * 6 + 4);
    EXPECT_EQ(rows[1].y, 12);
    EXPECT_EQ(rows[2].y, 12 + 10 + 16);           // the name under the dimensions
    EXPECT_EQ(rows[2].valueHeight, 4 * 10);       // three lines get four
    EXPECT_EQ(rows[2].labelX, 48 - 5 * 6);        // labels right-aligned
    EXPECT_EQ(rows[3].y, rows[2].y + 40 + 2);
    EXPECT_EQ(rows[3].valueHeight, 10);
    // The rows from the name on start at 38, 80, 92, 104 and 116, so the needed height is 128.
    EXPECT_EQ(needed, rows[6].y + 10 + 2);
}

TEST(GlimpselScroll, OnlyTheLastWaitingRequestIsShownOnceTheScrollEnds) {
    PreviewRequests<std::string> requests;
    EXPECT_EQ(requests.request("a.mov"), std::optional<std::string>("a.mov"));
    requests.willScroll();
    // "b.mov" is put in the waiting place and then overwritten by "c.mov", so it is never shown.
    EXPECT_EQ(requests.request("b.mov"), std::nullopt);
    EXPECT_EQ(requests.request("c.mov"), std::nullopt);
    EXPECT_EQ(requests.didScroll(), std::optional<std::string>("c.mov"));
    EXPECT_EQ(requests.didScroll(), std::nullopt); // once
    requests.willScroll();
    EXPECT_EQ(requests.didScroll(), std::nullopt); // a scroll with nothing waiting
}

TEST(GlimpselMovieView, AMovieWithPicturesOpensASoundOnlyFileDoesNot) {
    Folder folder;
    const std::string party = folder.file("party.mov", twoSecondMovie());
    DBXMovieView view;
    ASSERT_TRUE(view.setMovieWithPath(party));
    EXPECT_EQ(view.naturalWidth(), 160);
    // The view's height is the picture's 120 and the controller bar.
    EXPECT_EQ(view.naturalHeight(), 120 + kControllerBarHeight);
    EXPECT_EQ(FormatMovieDuration(view.durationSeconds()), "00'02");
    ASSERT_TRUE(view.picture());
    EXPECT_EQ(view.picture()->width(), 160);
    // A tone alone in a movie's name: nothing to show.
    std::vector<uint8_t> wav;
    const auto text = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
    // Writes the low byte first, as the numbers in a WAV header are stored.
    const auto word = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) wav.push_back(uint8_t(v >> (8 * i)));
    };
    // A tenth of a second at 44100 samples a second. Each sample is one 16-bit channel, hence 2
    // bytes a frame, 88200 bytes a second, and a RIFF size of 36 header bytes and the data.
    const uint32_t frames = 4410;
    text("RIFF"), word(36 + frames * 2, 4), text("WAVE"), text("fmt "), word(16, 4), word(1, 2),
        word(1, 2), word(44100, 4), word(88200, 4), word(2, 2), word(16, 2), text("data"),
        word(frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) word(uint16_t(int16_t(8000 * std::sin(i * 0.06))), 2);
    // The view still holds the first movie here, so the next check also shows that a failed load
    // leaves no earlier movie behind.
    EXPECT_FALSE(view.setMovieWithPath(folder.file("tune.mov", wav)));
    EXPECT_FALSE(view.hasMovie());
    EXPECT_FALSE(view.setMovieWithPath((folder.path / "missing.mov").string()));
}

TEST(GlimpselPanel, DiffersFromThePanelBaseAsItShould) {
    Glimpsel panel;
    EXPECT_EQ(panel.windowLevel(), kGlimpselNormalWindowLevel);
    auto first = plat::Value::dictionary({{"OpenPanelTitleKey", plat::Value::string("One")}});
    auto second = plat::Value::dictionary({{"OpenPanelTitleKey", plat::Value::string("Two")}});
    panel.setPanelOptions(first);
    panel.setPanelOptions(second);
    // The second dictionary replaces the first as a whole; options are not merged.
    EXPECT_EQ(panel.panelOptions(), second);
    EXPECT_EQ(panel.panelSetup().title, "Two");
    panel.setWindowLayer(7);
    EXPECT_EQ(panel.windowLevel(), 7);
    // Declared after the panel and so destroyed before it; by then the notice below has made the
    // panel let go of its pointer.
    RecordingDelegate d;
    panel.setDelegate(&d);
    panel.terminate(); // does nothing: no result, the delegate kept
    panel.hideWindow();
    panel.showWindow();
    EXPECT_TRUE(d.results.empty());
    EXPECT_EQ(panel.delegate(), &d);
    // The delegate-invalid notice drops it without a word.
    plat::NotificationCenter::defaultCenter().post(kUPPanelDelegateInvalidNotification);
    EXPECT_EQ(panel.delegate(), nullptr);
    // No "disconnected" was recorded: the notice clears the pointer without calling the delegate.
    EXPECT_EQ(d.calls, (std::vector<std::string>{"connected"}));
}

TEST(GlimpselPanel, OptionsOfTheWrongKindAreLeftOut) {
    Glimpsel panel;
    panel.setPanelOptions(plat::Value::dictionary(
        {{"FileTypesKey",
          plat::Value::array({plat::Value::string("mov"), plat::Value::integer(3)})},
         {"RunForDirectoryKey", plat::Value::string("file:///home/a/Videos")},
         {"DefaultButtonTitleKey", plat::Value::integer(1)}}));
    const auto setup = panel.panelSetup();
    EXPECT_EQ(setup.types, (std::vector<std::string>{"mov"}));
    EXPECT_EQ(setup.directory, "/home/a/Videos");
    EXPECT_EQ(setup.prompt, "");
    // Without a dictionary panelSetup returns its defaults at once.
    panel.setPanelOptions(nullptr);
    EXPECT_TRUE(panel.panelSetup().types.empty());
}

// The panel run over the scripted dialogs: what it lists, and what it sends.
class GlimpselRun : public ::testing::Test {
  protected:
    void SetUp() override {
        nav_ = std::make_shared<plat::ScriptedNavService>();
        // Installed before a run starts, so that the dialog is played from the pushed steps.
        plat::setNavService(nav_);
        fs::create_directory(folder_.path / "Holidays");
        party_ = folder_.file("party.mov", twoSecondMovie());
        folder_.file("notes.txt");
        // "clip" has no extension and is a movie only by the type stored below, so the runs cover
        // both ways of being one.
        const std::string clip = folder_.file("clip");
        plat::FinderInfo info;
        info.type = 0x4D6F6F56u;
        plat::writeFinderInfo(clip, info);
        panel_.setDelegate(&delegate_);
        // The type is given in capitals while the file is "party.mov", which must be listed all
        // the same.
        panel_.setPanelOptions(plat::Value::dictionary(
            {{"FileTypesKey", plat::Value::array({plat::Value::string("MOV")})},
             {"RunForDirectoryKey", plat::Value::string(folder_.path.string())},
             {"OpenPanelTitleKey", plat::Value::string("Daubery: Add a movie")},
             {"DefaultButtonTitleKey", plat::Value::string("Add")}}));
    }
    void TearDown() override {
        // The panel lets go of the delegate before the members are destroyed, and the next test
        // does not find this one's service.
        panel_.setDelegate(nullptr);
        plat::setNavService(nullptr);
    }

    Folder folder_;
    std::shared_ptr<plat::ScriptedNavService> nav_;
    // Members are destroyed in reverse order, so the delegate and the folder outlive the panel
    // that uses them.
    RecordingDelegate delegate_;
    Glimpsel panel_;
    std::string party_;
};

TEST_F(GlimpselRun, OKSendsTheChosenMovie) {
    nav_->push({plat::NavStep::select({"party.mov"}), plat::NavStep::accept()});
    panel_.runModal();
    ASSERT_EQ(delegate_.results.size(), 1u);
    const auto read = readResult(delegate_.results.front());
    EXPECT_EQ(read.first, 0);
    // Built with FileURLString because the temporary folder's path may hold characters that need
    // escaping.
    EXPECT_EQ(read.second, (std::vector<std::string>{FileURLString(party_)}));
    const auto& record = *nav_->records().front();
    EXPECT_EQ(record.options.windowTitle, "Daubery: Add a movie");
    EXPECT_EQ(record.options.actionButtonLabel, "Add");
    EXPECT_EQ(record.controlLists, (std::vector<int16_t>{kMoviePreviewItems}));
    // Folders, the movie and the file stored as a movie; not the notes.
    EXPECT_EQ(record.hidden, (std::vector<std::string>{"notes.txt"}));
}

TEST_F(GlimpselRun, CancelSendsNothingChosen) {
    // A movie is selected before the cancel, so the empty selection must come from the cancel
    // itself.
    nav_->push({plat::NavStep::select({"party.mov"}), plat::NavStep::cancel()});
    panel_.runModal();
    ASSERT_EQ(delegate_.results.size(), 1u);
    const auto read = readResult(delegate_.results.front());
    EXPECT_EQ(read.first, 2);
    EXPECT_TRUE(read.second.empty());
}

// The panel takes Command-1 to -3 with a beep; other keys stay the dialog's.
TEST_F(GlimpselRun, CommandWithADigitIsTakenWithABeepInThePanel) {
    const auto down = [](uint8_t keyCode, char c, uint16_t modifiers) {
        plat::EventRecord e;
        e.what = plat::kKeyDown;
        // The key code goes into the second byte and the character into the lowest: 0x13 with '2'
        // (0x32) gives 0x1332.
        e.message = uint32_t(keyCode) << 8 | uint8_t(c);
        e.modifiers = modifiers;
        return plat::NavStep::key(e);
    };
    // The beep count belongs to the whole process, so only its growth during the run is compared.
    const int beepsBefore = plat::events().beepCount();
    // 0x7B is 123, an arrow key, and is left to the dialog even with Command. The closing cancel
    // ends the run.
    nav_->push({down(0x13, '2', plat::kCmdKey), down(0x13, '2', plat::kCmdKey | plat::kShiftKey),
                down(0x7B, '2', plat::kCmdKey), down(0x13, '2', 0), down(0x12, '1', plat::kCmdKey),
                plat::NavStep::cancel()});
    panel_.runModal();
    EXPECT_EQ(nav_->records().front()->keysTaken,
              (std::vector<bool>{true, false, false, false, true}));
    // One beep for each of the two keys taken.
    EXPECT_EQ(plat::events().beepCount() - beepsBefore, 2);
}

TEST(GlimpselOpenPanel, AMovieSelectedWhileScrollingWaitsForTheEnd) {
    Folder folder;
    const std::string a = folder.file("a.mov"), b = folder.file("b.mov"),
                      text = folder.file("c.txt");
    DBXMovieOpenPanel panel;
    panel.selectionChanged(a);
    EXPECT_EQ(panel.shownPath(), a);
    panel.selectionChanged(text); // not a movie: nothing shown
    EXPECT_EQ(panel.shownPath(), "");
    panel.browserWillScroll();
    // Both selections come during the scroll: nothing is shown until it ends, and then only the
    // later one.
    panel.selectionChanged(a);
    panel.selectionChanged(b);
    EXPECT_EQ(panel.shownPath(), "");
    panel.browserDidScroll();
    EXPECT_EQ(panel.shownPath(), b);
}
