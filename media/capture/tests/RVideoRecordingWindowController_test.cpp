/*
 * Runs the video recording controller without its window and checks what it shows, enables,
 * records and leaves on disk. The fixture swaps in a virtual clock for the main run loop, fake
 * devices, a temporary folder and an importer that only notes paths, and puts the process-wide
 * ones back afterwards. Tests open a controller, press its buttons through the toggle methods and
 * let time pass with advance(), since nothing happens between presses otherwise. Recordings are
 * real movie files, so some tests read them back.
 */
#include "media/capture/RVideoRecordingWindowController.h"
#include "media/capture/tests/CaptureFakes.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/movie/Movie.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace Pictorion;
using Controller = RVideoRecordingWindowController;
using Box = Controller::Box;
namespace fs = std::filesystem;
constexpr auto kVideo = CaptureMediaType::video;
constexpr auto kSound = CaptureMediaType::sound;

// A window's controller without the window, on a virtual clock, with the
// test camera, a 440 Hz microphone and its temporary files in a folder of
// the test's own.
struct RecordingWindow : ::testing::Test {
    // Shared with the main run loop, so moving it here moves the time that the controller's timers
    // see.
    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    Pictorion::testing::FakeCaptureScope devices;
    fs::path folder = fs::temp_directory_path() / ("capture-window-" + std::to_string(::getpid()));
    // Empty stands for a TMPDIR that was not set, in which case TearDown unsets it again.
    std::string oldTemp;
    std::vector<std::string> imported;
    Controller::Importer previous;
    CaptureDeviceRef camera, microphone;

    void SetUp() override {
        // Comes before any controller is opened, so that its timers are made on the virtual clock.
        plat::RunLoop::resetMain(clock);
        fs::create_directories(folder);
        if (const char* t = std::getenv("TMPDIR")) oldTemp = t;
        // Sends the temporary movies to the test's own folder, where a file left behind can be
        // detected.
        setenv("TMPDIR", folder.c_str(), 1);
        setenv("DAUBERY_AUDIO_IN", "tone:440", 1);
        camera = devices.fake->add(kVideo, "lavfi:testsrc", "Test Camera");
        microphone = devices.fake->add(kSound, "default-input", "Microphone");
        // The guideline choice outlives a window, so a toggle in one test would otherwise change
        // what the next one starts with.
        Controller::ResetGuidelineState();
        // The importer is shared by all controllers and this one captures the fixture. TearDown
        // therefore has to put the previous one back before the fixture is destroyed.
        previous = Controller::SetImporter([this](const std::string& path) {
            EXPECT_TRUE(fs::exists(path)) << "the movie is there while it is imported";
            imported.push_back(path);
            return true;
        });
    }
    void TearDown() override {
        Controller::SetImporter(previous);
        unsetenv("DAUBERY_AUDIO_IN");
        if (oldTemp.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", oldTemp.c_str(), 1);
        fs::remove_all(folder);
        // Tests that run later in the same program get a main loop on real time again.
        plat::RunLoop::resetMain(std::make_shared<plat::SteadyClock>());
    }
    // Moves the clock on in the window's steps, firing what is due.
    void advance(int64_t ms) {
        // Time moves in steps of 20 ms, not one jump, so that repeating timers and frames come in
        // their order. A duration that is no multiple of 20 is rounded up: 50 moves the clock by
        // 60.
        for (int64_t done = 0; done < ms; done += 20) {
            clock->advance(std::chrono::milliseconds(20));
            plat::RunLoop::main().runUntil(plat::kDefaultMode, plat::RunLoop::main().now(), [] { return true; });
        }
    }
    std::unique_ptr<Controller> open() {
        auto c = std::make_unique<Controller>();
        // With no window to load, the call that its loading would make is made by hand.
        c->windowDidLoad();
        return c;
    }
    // Record, the countdown, `ms` of recording, Stop.
    void recordFor(Controller& c, int64_t ms) {
        c.toggleRecord();
        advance(4000);
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // later checks still run.
        ASSERT_TRUE(c.isFileRecording());
        advance(ms);
        c.toggleRecord();
        ASSERT_FALSE(c.isFileRecording());
    }
    static std::unique_ptr<plat::Movie> readBack(const std::string& path) {
        std::unique_ptr<plat::Movie> movie;
        // Opens the whole file as one range. Null means that it is not a readable movie; a file
        // that does not exist makes file_size throw instead.
        if (plat::Movie::openRange(path, 0, fs::file_size(path), {}, &movie) != 0) return nullptr;
        return movie;
    }
};

TEST_F(RecordingWindow, TheCameraShowsWhenTheWindowOpens) {
    auto c = open();
    EXPECT_EQ(c->boxContent(), Box::preview);
    EXPECT_TRUE(c->captureSessionRunning());
    EXPECT_TRUE(c->recordEnabled());
    EXPECT_FALSE(c->playbackEnabled());
    EXPECT_FALSE(c->importEnabled());
    EXPECT_TRUE(c->videoPopupEnabled());
    EXPECT_TRUE(c->audioPopupEnabled());
    ASSERT_EQ(c->videoMenu().items.size(), 1u);
    EXPECT_EQ(c->videoMenu().items[0].title, "Test Camera");
    EXPECT_EQ(c->audioMenu().items[0].title, "Microphone");
    // The guideline starts as the layout has it: on.
    EXPECT_TRUE(c->guidelineEnabled());
    EXPECT_TRUE(c->guidelineShown());
    EXPECT_EQ(Controller::GuidelineState(), 1);
    // Frames arrive through the run loop, so the box needs some time before it has a picture.
    advance(100);
    ASSERT_TRUE(c->boxPicture());
    EXPECT_EQ(c->boxPicture()->width(), 640);
    // The child's choice is kept for the next window.
    c->toggleCostumeFrameGuideline();
    EXPECT_FALSE(c->guidelineShown());
    // A new controller, opened while the first still exists, takes up the choice just made.
    EXPECT_EQ(open()->guidelineOn(), false);
}

TEST_F(RecordingWindow, WithoutACameraTheWindowSaysSo) {
    devices.fake->unplug(camera);
    auto c = open();
    EXPECT_EQ(c->boxContent(), Box::placeholder);
    EXPECT_EQ(c->boxPicture(), nullptr);
    EXPECT_EQ(c->placeholderText(), VideoRecordingText("NoCamera"));
    EXPECT_NE(c->placeholderText(), "");
    EXPECT_FALSE(c->recordEnabled());
    EXPECT_FALSE(c->videoPopupEnabled());
    EXPECT_FALSE(c->guidelineEnabled());
    EXPECT_FALSE(c->guidelineOn());
    ASSERT_EQ(c->videoMenu().items.size(), 1u);
    EXPECT_FALSE(c->videoMenu().items[0].enabled);
    // The press is made although the button is disabled: the method itself must refuse to start
    // without a camera.
    c->toggleRecord();
    EXPECT_FALSE(c->isRecording());
}

TEST_F(RecordingWindow, ACameraThatDoesNotOpenIsToldInTheBox) {
    devices.fake->unplug(camera);
    // The device is in the list but its source cannot be opened, so the message differs from the
    // one for no camera and the popup stays enabled for another choice.
    devices.fake->add(kVideo, "lavfi:nosuchsource", "Broken Camera");
    auto c = open();
    EXPECT_EQ(c->boxContent(), Box::placeholder);
    EXPECT_EQ(c->placeholderText(), VideoRecordingText("CameraDidNotOpen"));
    EXPECT_FALSE(c->recordEnabled());
    // The list still offers it.
    EXPECT_TRUE(c->videoPopupEnabled());
}

TEST_F(RecordingWindow, RecordingStartsFourSecondsAfterThePressWithThreeTwoOne) {
    auto c = open();
    c->toggleRecord();
    ASSERT_TRUE(c->countDown());
    // isRecording holds from the press, countdown included, while isFileRecording holds only once
    // the file is being written.
    EXPECT_TRUE(c->isRecording());
    EXPECT_FALSE(c->recordEnabled());
    EXPECT_FALSE(c->videoPopupEnabled());
    std::vector<int> lit;
    for (int second = 1; second <= 3; ++second) {
        advance(1000);
        lit.push_back(c->countDown()->litDigit());
        EXPECT_FALSE(c->isFileRecording()) << second;
    }
    EXPECT_EQ(lit, (std::vector<int>{3, 2, 1}));
    // Three seconds have passed in the loop. At 3.9 s nothing is recorded yet, and the last 100 ms
    // reach the start at 4 s.
    advance(900);
    EXPECT_FALSE(c->isFileRecording());
    advance(100);
    EXPECT_TRUE(c->isFileRecording());
    EXPECT_FALSE(c->countDown()->isRunning());
    EXPECT_TRUE(c->recordShowsStop());
    EXPECT_TRUE(c->recordEnabled());
    advance(2000);
    EXPECT_EQ(c->recordedSeconds(), 2);
}

TEST_F(RecordingWindow, ARecordingIsKeptWithoutItsLastHalfSecondAndPlays) {
    auto c = open();
    recordFor(*c, 3000);
    // 3000 ms less the last 500 leave 2500, which counts as 2 whole seconds. The tolerance allows
    // for the clock's steps and the length of a frame.
    EXPECT_NEAR(double(c->recordedMs()), 2500.0, 40.0);
    EXPECT_EQ(c->recordedSeconds(), 2);
    EXPECT_TRUE(c->playbackEnabled());
    EXPECT_TRUE(c->importEnabled());
    EXPECT_FALSE(c->recordShowsStop());
    auto movie = readBack(c->movieURL());
    ASSERT_TRUE(movie);
    EXPECT_NEAR(double(movie->durationMs()), 2500.0, 80.0);
    EXPECT_TRUE(movie->hasSound());
    // More than 55 frames in about 2.5 s means over 22 a second, so long gaps in the picture would
    // fail here.
    EXPECT_GT(movie->frameTimes().size(), 55u);
    // Play shows the recording, and its end brings the camera back.
    c->togglePlayback();
    EXPECT_EQ(c->boxContent(), Box::playback);
    EXPECT_TRUE(c->playbackShowsStop());
    advance(1000);
    EXPECT_EQ(c->playedSeconds(), 1);
    EXPECT_TRUE(c->boxPicture());
    // Together with the second above this makes 3 s, past the end of the 2.5 s recording.
    advance(2000);
    EXPECT_EQ(c->boxContent(), Box::preview);
}

TEST_F(RecordingWindow, AShortRecordingStaysWhole) {
    auto c = open();
    // 400 ms is less than the half second that is cut from longer recordings, and cutting it would
    // leave nothing.
    recordFor(*c, 400);
    EXPECT_NEAR(double(c->recordedMs()), 400.0, 40.0);
}

TEST_F(RecordingWindow, RecordDuringPlaybackStopsItAndCountsDown) {
    auto c = open();
    recordFor(*c, 2000);
    c->togglePlayback();
    ASSERT_EQ(c->boxContent(), Box::playback);
    c->toggleRecord();
    EXPECT_EQ(c->boxContent(), Box::preview);
    EXPECT_TRUE(c->countDown()->isRunning());
    // A recording exists, but it cannot be played while the countdown runs.
    EXPECT_FALSE(c->playbackEnabled());
}

TEST_F(RecordingWindow, UnpluggingTheCameraWhileRecordingFinishesIt) {
    auto c = open();
    c->toggleRecord();
    advance(4000 + 2000);
    ASSERT_TRUE(c->isFileRecording());
    devices.fake->unplug(camera);
    QTECaptureDeviceList::NoteConnectionChange();
    EXPECT_FALSE(c->isFileRecording());
    // Losing the camera ends the recording without discarding it, even though the box has gone
    // over to the message.
    EXPECT_TRUE(c->hasMovie());
    EXPECT_EQ(c->boxContent(), Box::placeholder);
    EXPECT_FALSE(c->recordEnabled());
    EXPECT_EQ(c->placeholderText(), VideoRecordingText("NoCamera"));
}

TEST_F(RecordingWindow, ChangingTheMicrophoneStopsTheCountDown) {
    // Added before the window opens, so the headset is the second microphone, index 1 in the
    // popup.
    devices.fake->add(kSound, "usb-mic", "Headset");
    auto c = open();
    c->toggleRecord();
    advance(1500);
    c->audioCaptureDeviceDidChange(1);
    EXPECT_FALSE(c->countDown()->isRunning());
    EXPECT_FALSE(c->isRecording());
    EXPECT_EQ(c->audioCaptureDevice()->localizedDisplayName(), "Headset");
    // By now 5.5 s have passed since the press, well beyond the 4 s start, so a countdown that was
    // still alive would have begun to record.
    advance(4000);
    EXPECT_FALSE(c->isFileRecording());
    EXPECT_TRUE(c->recordEnabled());
}

TEST_F(RecordingWindow, TwoRecordingsShareOneFile) {
    auto c = open();
    recordFor(*c, 1000);
    const std::string first = c->movieURL();
    recordFor(*c, 1500);
    EXPECT_EQ(c->movieURL(), first);
    EXPECT_EQ(fs::path(first).parent_path(), folder);
    EXPECT_EQ(fs::path(first).extension(), ".mov");
    auto movie = readBack(first);
    ASSERT_TRUE(movie);
    // The second recording replaces the first in the file: 1500 less 500 is 1000 ms. Had it been
    // appended to the first one's 500, the movie would last 1500.
    EXPECT_NEAR(double(movie->durationMs()), 1000.0, 80.0);
}

TEST_F(RecordingWindow, NinetySecondsEndByThemselves) {
    auto c = open();
    c->toggleRecord();
    advance(4000 + 89000);
    EXPECT_TRUE(c->isFileRecording());
    // Takes the recording from 89 s to 90.1 s, past the limit, without a press of Stop. The usual
    // half second is still cut, so 89500 ms are kept.
    advance(1100);
    EXPECT_FALSE(c->isFileRecording());
    EXPECT_NEAR(double(c->recordedMs()), 89500.0, 60.0);
    EXPECT_TRUE(c->importEnabled());
}

TEST_F(RecordingWindow, ImportPutsTheMovieOnThePageAndDeletesTheFile) {
    auto c = open();
    c->import();
    EXPECT_TRUE(imported.empty()) << "nothing to import yet";
    recordFor(*c, 1000);
    // The path is copied first because a successful import clears movieURL and deletes the file.
    const std::string file = c->movieURL();
    c->import();
    EXPECT_EQ(imported, (std::vector<std::string>{file}));
    EXPECT_EQ(c->finishedCode(), 1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(c->movieURL().empty());
}

TEST_F(RecordingWindow, CancelEndsWithNothingLeft) {
    auto c = open();
    recordFor(*c, 1000);
    const std::string file = c->movieURL();
    // Starts a second countdown while the first movie still exists, so cancel has both to clear
    // up.
    c->toggleRecord();
    advance(1000);
    c->cancel();
    EXPECT_EQ(c->finishedCode(), 0);
    EXPECT_FALSE(c->countDown()->isRunning());
    EXPECT_TRUE(imported.empty());
    EXPECT_FALSE(fs::exists(file));
    // The controller is destroyed before the folder is checked, so that anything it leaves behind
    // is seen. TearDown deletes the folder and would hide it.
    c.reset();
    EXPECT_TRUE(fs::is_empty(folder));
}

} // namespace
