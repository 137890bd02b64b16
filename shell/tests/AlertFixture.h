/*
 * Builds a small running program around each test and takes it apart again. SetUp installs
 * process-wide settings and TearDown removes the ones that refer to the fixture before its members
 * are destroyed, so a derived fixture calls the base SetUp first and the base TearDown last. The
 * input helpers only queue events at virtual times; the events arrive once the code under test
 * runs a loop. What that code did is then read from the recorded messages, menus, notices and
 * sound counts.
 */
#pragma once
// What the tests of the skinned windows share: a bundle of their own with
// the program's interface description, texts and button pictures and a
// skin of 8 x 8 tiles (tests/fixtures/skin), the bundle's fonts, a headless
// display that plays input at clock times, the sound layer on the null
// device with its clicks counted, the alert seams recorded and the system
// notice answered.

#include "shell/alerts/RAlertFrontEnd.h"
#include "shell/alerts/RAlertSeams.h"
#include "shell/controls/PushButton.h"
#include "shell/alerts/VDriverAlert.h"
#include "shell/controls/ToolboxObjectManager.h"

#include "audio/RAppleSpeechHandler.h"
#include "audio/audioLayer.h"
#include "vdriver/audioObj.h"
#include "framework/memory/memory.h"
#include "platform/audio/null_device.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/SystemNotice.h"
#include "platform/fs/BundlePaths.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/speech/Speech.h"
#include "platform/text/FontLibrary.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/WindowServer.h"

#include <chrono>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Pictorion::testing {

namespace fs = std::filesystem;

// The sound layer's services with every play counted.
class CountingSounds final : public AudioObjectServices {
  public:
    // Keeps only a reference, so the services passed in must outlive this object. Every call is
    // forwarded with its arguments unchanged; only play and newFromFile look at the result on its
    // way back.
    explicit CountingSounds(AudioObjectServices& real) : real_(real) {}
    int plays = 0;
    int filesOpened = 0;
    audioObject* newFromMemory(memObject* c, int16_t m, const int32_t* p) override {
        return real_.newFromMemory(c, m, p);
    }
    audioObject* newFromResource(resObject r, int32_t b, int16_t m, const int32_t* p) override {
        return real_.newFromResource(r, b, m, p);
    }
    audioObject* newFromFile(const char* path, int16_t m, const int32_t* p) override {
        audioObject* s = real_.newFromFile(path, m, p);
        // A failed open gives null and adds nothing, so this counts the sound objects made from
        // files, not the attempts.
        filesOpened += s != nullptr;
        return s;
    }
    uint16_t getState(audioObject* s) override { return real_.getState(s); }
    int32_t open(audioObject* s, int32_t o) override { return real_.open(s, o); }
    int32_t setPosition(audioObject* s, uint32_t ms) override { return real_.setPosition(s, ms); }
    int32_t play(audioObject* s, audioCompletion c, void* v) override {
        const int32_t err = real_.play(s, c, v);
        // Only a play that answers 0 counts; any other result is passed on and leaves the count
        // alone.
        plays += err == 0;
        return err;
    }
    int32_t stop(audioObject* s) override { return real_.stop(s); }
    int32_t close(audioObject* s) override { return real_.close(s); }
    int32_t dispose(audioObject* s) override { return real_.dispose(s); }
    void setVolume(audioObject* s, int32_t v) override { real_.setVolume(s, v); }
    audioPlayer* getPlayer(audioObject* s) override { return real_.getPlayer(s); }
    int32_t playerSetPosition(audioPlayer* p, const int32_t* pos) override {
        return real_.playerSetPosition(p, pos);
    }
    bool deviceIsHogged() override { return real_.deviceIsHogged(); }
    const char* deviceHogName() override { return real_.deviceHogName(); }

  private:
    AudioObjectServices& real_;
};

// The picture resource 128: only its frame.
class PictureSource final : public plat::ResourceSource {
  public:
    std::optional<std::vector<uint8_t>> get(uint32_t type, int16_t id) const override {
        // No value means there is no such resource. A test can bring this about for picture 128
        // too by resetting `frame`.
        if (type != plat::osType("PICT") || id != 128 || !frame) return std::nullopt;
        // Bottom and right are written high byte first: 300 becomes 1 and 44, 150 becomes 0 and
        // 150. Top and left are written as zeros whatever `frame` holds, so a test's frame has to
        // start at 0, 0.
        return std::vector<uint8_t>{0, 13, 0, 0, 0, 0, uint8_t(frame->bottom >> 8),
                                    uint8_t(frame->bottom), uint8_t(frame->right >> 8),
                                    uint8_t(frame->right), 0x11, 0x01, 0xFF};
    }
    std::optional<plat::Rect> frame = plat::Rect{0, 0, 300, 150};
};

// The alert seams and the notice answerer hold callbacks that capture this object, and the
// resource source and the sound services point at its members. These settings are process-wide, so
// only one fixture can be set up at a time.
class AlertFixture : public ::testing::Test {
  protected:
    static constexpr int kScreenWidth = 800, kScreenHeight = 600;

    void SetUp() override {
        // Comes first because the watchdog at the end is added to this run loop and takes its
        // firing time from the same clock.
        plat::RunLoop::resetMain(clock);
        plat::resetEvents();
        plat::resetWindowServer(kScreenWidth, kScreenHeight);
        plat::setStageWindow(nullptr);
        makeBundle();
        auto fonts = plat::FontLibrary::create(
            {{(fs::path(DAUBERY_BUNDLE) / "Contents/Resources/Fonts").string()}, false});
        ASSERT_NE(fonts, nullptr);
        plat::FontLibrary::setShared(fonts);
        auto display = std::make_unique<plat::HeadlessDisplay>();
        // The next line gives the display away. This plain pointer stays for scripting input and
        // is good only until TearDown installs no display.
        screen = display.get();
        plat::installDisplay(std::move(display));
        ASSERT_TRUE(screen->open(kScreenWidth, kScreenHeight, "alerts"));
        plat::setResourceSource(&pictures);
        ASSERT_EQ(memInit(), 0);
        // The null device gets the virtual clock, the same one that times the scripted input.
        ASSERT_EQ(audioLayerStartupWith(std::make_unique<plat::NullAudioDevice>(*clock)), 0);
        // The pointer answered here becomes the object the counters forward to and is dereferenced
        // at once, so the sound layer has to be started first. The second call below then puts the
        // counters in front of it.
        sounds = std::make_unique<CountingSounds>(*audioSetServices(nullptr));
        previousSounds = nullptr;
        audioSetServices(sounds.get());
        // The click sound is loaded once for every button. Forgetting it makes this test's first
        // click load it again through the counters, whichever tests ran before.
        PushButton::ForgetClickSound();
        InstallShellAlerts();
        // The reset has to precede the assignments below, which it would otherwise undo.
        ResetAlertSeams();
        AlertSeams().tellApplication = [this](uint32_t m, int16_t v) {
            told.push_back({m, v});
        };
        AlertSeams().setModalMenus = [this](bool up) { menus.push_back(up); };
        AlertSeams().speechAvailable = [] { return false; };
        plat::setNoticeAnswerer([this](const plat::Notice& n) {
            notices.push_back(n);
            // Read when a notice comes up, not when the answerer is installed, so a test may
            // change `noticeAnswer` between notices.
            return noticeAnswer;
        });
        // A modal window that nobody answers is a failure, not a hang. The
        // virtual clock jumps to this timer whenever the loop idles, so it
        // also waits a minute of real time: a worker thread (the copy
        // dialog's) may still be busy on a loaded machine.
        watchdog = std::make_shared<plat::RunLoopTimer>(
            clock->now() + std::chrono::seconds(60), std::chrono::seconds(60),
            [realStart = std::chrono::steady_clock::now()](plat::RunLoopTimer&) {
                // The real minute runs from SetUp, where `realStart` is taken, not from the
                // opening of the window. A firing that comes too early just returns, and the timer
                // comes round again after another virtual minute.
                if (std::chrono::steady_clock::now() - realStart < std::chrono::seconds(60))
                    return;
                if (plat::WindowRef w = plat::windowServer().modalWindow()) {
                    ADD_FAILURE() << "a modal window was left unanswered";
                    // Ending the loop lets the blocked alert return, so the test finishes with its
                    // failure recorded.
                    plat::quitAppModalLoopForWindow(w);
                }
            });
        // The common modes let the timer fire inside a modal loop as well, which is the case it is
        // there for.
        plat::RunLoop::main().addTimer(watchdog, plat::kCommonModes);
    }
    void TearDown() override {
        // Stopped first, so that it cannot fire while the rest is being taken apart.
        watchdog->invalidate();
        SetAlertService(nullptr);
        plat::setModalLoopHook(nullptr);
        PushButton::ForgetClickSound();
        PushButton::SetLabelMeasure(nullptr);
        plat::setNoticeAnswerer(nullptr);
        ResetAlertSeams();
        SetSpeechHandler(nullptr);
        // The counters leave the sound layer before it shuts down; the object itself lives until
        // the fixture is destroyed.
        audioSetServices(nullptr);
        audioLayerShutdown();
        plat::setResourceSource(nullptr);
        plat::installDisplay(nullptr);
        plat::FontLibrary::setShared(nullptr);
        plat::Bundle::setMainForTesting({});
        plat::setMainBundleForTesting("");
    }

    // The bundle: the program's description, texts and buttons, the test
    // skin.
    void makeBundle() {
        bundle = folder.path() / "Alerts.app";
        resources = bundle / "Contents" / "Resources";
        const fs::path built = fs::path(DAUBERY_BUNDLE) / "Contents" / "Resources";
        // Also makes Contents and Resources on the way, which the copies below need.
        fs::create_directories(resources / "AlertBgImages");
        fs::copy_file(fs::path(DAUBERY_BUNDLE) / "Contents" / "Info.plist",
                      bundle / "Contents" / "Info.plist");
        // Without the recursive option this copies the files directly in the folder and leaves out
        // any subfolders.
        fs::copy(built / "en.lproj", resources / "en.lproj");
        for (const char* file : {"Pictorion.plist", "Logo.tiff", "About_logo.tiff"})
            fs::copy_file(built / file, resources / file);
        fs::copy(built / "AlertBgImages" / "Buttons", resources / "AlertBgImages" / "Buttons");
        fs::copy_file(built / "AlertBgImages" / "ButtonSound.aiff",
                      resources / "AlertBgImages" / "ButtonSound.aiff");
        installSkin(false);
        // Two separate settings name the main bundle, so both are pointed at the copy, and
        // TearDown resets both.
        plat::Bundle::setMainForTesting(bundle);
        plat::setMainBundleForTesting(bundle.string());
    }
    // The program's own skin (its windows are the size of the design), or
    // the tiles of 8 x 8 (its windows take their size from the layout).
    void installSkin(bool real) {
        const fs::path from = real ? fs::path(DAUBERY_BUNDLE) / "Contents/Resources/AlertBgImages"
                                   : fs::path(DAUBERY_TEST_FIXTURES) / "skin";
        // makeBundle has already put a set of tiles in place, so a later call finds the files
        // there; without the overwrite option copy_file would throw.
        for (const char* tile : kSkinFiles)
            fs::copy_file(from / tile, resources / "AlertBgImages" / tile,
                          fs::copy_options::overwrite_existing);
    }

    // Input played from the clock's now on, one step every 50 ms.
    void play(const plat::InputEvent& in) {
        // Advances before scripting, so the first event after startScript comes 50 ms later, not
        // at once.
        next += std::chrono::milliseconds(50);
        screen->script(next, in);
    }
    void key(uint8_t code, uint8_t character, uint16_t modifiers = 0) {
        plat::InputEvent in;
        in.kind = plat::InputEvent::Kind::KeyDown;
        in.keyCode = code;
        in.charCode = character;
        in.modifiers = modifiers;
        play(in);
        in.kind = plat::InputEvent::Kind::KeyUp;
        play(in);
    }
    void mouse(plat::InputEvent::Kind kind, plat::Point global) {
        plat::InputEvent in;
        in.kind = kind;
        in.where = global;
        play(in);
    }
    void moveTo(plat::Point global) { mouse(plat::InputEvent::Kind::MouseMoved, global); }
    // Takes three steps: right after startScript at time 0 the move comes at 50 ms, the press at
    // 100 and the release at 150. The move brings the pointer over the spot before the button goes
    // down.
    void click(plat::Point global) {
        moveTo(global);
        mouse(plat::InputEvent::Kind::MouseDown, global);
        mouse(plat::InputEvent::Kind::MouseUp, global);
    }
    // Needed again whenever the clock has run on since the last input; otherwise new events would
    // be given times that have already passed.
    void startScript() { next = clock->now(); }
    // The middle of a control, in screen coordinates.
    static plat::Point middleOf(plat::HIControlRef c) {
        // Control bounds are relative to the window's content. With the content at top 100, left
        // 200 and a control from 10 to 30 down and 20 to 100 across, the answer is v 120, h 260.
        const plat::Rect& b = c->bounds();
        const plat::Rect& w = c->window()->contentBounds();
        return {int16_t(w.top + (b.top + b.bottom) / 2), int16_t(w.left + (b.left + b.right) / 2)};
    }
    // Runs `inside` once the modal loop of the next alert has started.
    void whenModal(std::function<void()> inside) {
        // Goes by time alone: it fires 20 ms from now, so call it just before the alert opens.
        // That is ahead of the first scripted event at 50 ms if startScript was called at the same
        // moment.
        auto timer = std::make_shared<plat::RunLoopTimer>(
            clock->now() + std::chrono::milliseconds(20), plat::Clock::Micros{0},
            [inside](plat::RunLoopTimer&) { inside(); });
        plat::RunLoop::main().addTimer(timer, plat::kCommonModes);
    }

    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    plat::Clock::Micros next{0};
    plat::testing::TempFolder folder;
    fs::path bundle, resources;
    plat::HeadlessDisplay* screen = nullptr;
    PictureSource pictures;
    std::unique_ptr<CountingSounds> sounds;
    AudioObjectServices* previousSounds = nullptr;
    std::vector<std::pair<uint32_t, int16_t>> told;
    std::vector<bool> menus;
    std::vector<plat::Notice> notices;
    plat::NoticeAnswer noticeAnswer;
    std::shared_ptr<plat::RunLoopTimer> watchdog;
};

} // namespace Pictorion::testing
