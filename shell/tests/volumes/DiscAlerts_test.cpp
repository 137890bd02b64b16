/*
 * Checks how the program notices its disc and how an alert asking for it reacts. A scripted mount
 * becomes a volume event; the mount observer compares the volume's name, offers the root to
 * whoever has asked for it and posts a notification, on which a waiting alert closes itself. The
 * fixture puts all this on a headless toolbox with a virtual clock. Mounts and keys are queued as
 * timers before an alert runs, because the alert's modal loop holds the test until something ends
 * it.
 */
#include "shell/alerts/RAlertFrontEnd.h"
#include "shell/volumes/RDauberyVolumeMountObserver.h"
#include "shell/volumes/VDriverAlertWaitNotification.h"

#include "documents/content/ContentServices.h"
#include "documents/folders/PathVariables.h"
#include "documents/folders/Paths.h"
#include "documents/tests/DocumentsFixture.h"

#include "archive/objects/ArchiveResources.h"
#include "framework/tests/windows/WindowTestSetup.h"
#include "framework/text/RParamText.h"
#include "frameworks/widgetry/StaticText.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/SystemNotice.h"
#include "platform/fs/Volumes.h"
#include "platform/text/FontLibrary.h"
#include "platform/toolbox/VolumeEvents.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace Pictorion;
using namespace std::chrono_literals;

TEST(DiscNames, ABeginningOfTheDiscsNameOrTheNameWithMore) {
    // A name passes when it agrees with "Daubery Studio" over the length of the shorter of the
    // two: "Dau" is compared on 3 characters, "Daubery Studio 2" on the disc's 14. Case and spaces
    // count. An empty name would agree on 0 characters, yet it is refused.
    struct Case {
        const char* name;
        bool disc;
    } const cases[] = {
        {"Daubery Studio", true},
        {"Daubery", true},
        {"Daubery Studio 2", true},
        {"Dau", true},
        {"D", true},
        {"Studio", false},
        {"", false},
        {"daubery", false},
        {"Daubery  Studio", false},
        {"Daubery Stud1o", false},
        {"Daubery Studio Second Edition", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RDauberyVolumeMountObserver::IsDiscName(c.name), c.disc) << c.name;
}

// The headless toolbox with the application's resource file, window server
// and an open headless display, over a temporary bundle (with the
// program's interface description, texts and skin) and home folder; the
// program's alerts, volumes scripted.
class DiscAlerts : public DocumentsFixture {
  protected:
    void SetUp() override {
        // The virtual clock goes in before the rest is set up, so the times given to later() are
        // program time and no test really waits for them.
        resetHeadlessToolbox(clock);
        DocumentsFixture::SetUp();
        resources = ArchiveResources::ReadFile(fileSpec(DAUBERY_APP_ARCHIVE, fileEncodingPOSIX));
        ASSERT_NE(resources, nullptr);
        // The toolbox gets a bare pointer, so `resources` has to stay alive until TearDown sets
        // the source back to null.
        plat::setResourceSource(resources.get());
        plat::resetWindowServer(800, 600);
        app = std::make_unique<WindowTestApplication>();
        const fs::path built = fs::path(DAUBERY_BUNDLE) / "Contents/Resources";
        // The member `resources` of this class hides the base's folder of the same name, so the
        // folder has to be reached through DocumentsFixture.
        const fs::path own = DocumentsFixture::resources;
        fs::copy(built / "en.lproj", own / "en.lproj");
        fs::copy(built / "AlertBgImages", own / "AlertBgImages", fs::copy_options::recursive);
        fs::copy_file(built / "Pictorion.plist", own / "Pictorion.plist");
        fonts = plat::FontLibrary::create({{(built / "Fonts").string()}, false});
        ASSERT_NE(fonts, nullptr);
        plat::FontLibrary::setShared(fonts);
        auto display = std::make_unique<plat::HeadlessDisplay>();
        // Kept because the next step gives the display away, and it is opened only after it has
        // been installed.
        plat::HeadlessDisplay* screen = display.get();
        plat::installDisplay(std::move(display));
        ASSERT_TRUE(screen->open(800, 600, "disc"));
        // The observer is one shared object behind Get. Resetting it here and in TearDown gives
        // each test a new one.
        RDauberyVolumeMountObserver::Reset();
        // The former service is kept so that TearDown can put it back; `alerts` is a member and
        // must not stay installed once the fixture is gone.
        previousAlerts = SetAlertService(&alerts);
        // System notices are recorded by title and answered at once, so no test stops at one.
        plat::setNoticeAnswerer([this](const plat::Notice& n) {
            notices.push_back(n.title);
            return plat::NoticeAnswer{};
        });
    }
    void TearDown() override {
        RDauberyVolumeMountObserver::Reset();
        // The offers set by the tests refer to local variables that are gone by now, so the offer
        // must be cleared before anything can mount again. The notice answerer, which holds this
        // fixture, is cleared for the same reason.
        RDauberyVolumeMountObserver::SetDiscOffer(nullptr);
        plat::stopVolumeWatcher();
        plat::clearScriptedMounts();
        plat::setNoticeAnswerer(nullptr);
        SetAlertService(previousAlerts);
        plat::installDisplay(nullptr);
        plat::FontLibrary::setShared(nullptr);
        // The application, window server and resource source are taken down before the base
        // fixture, on whose toolbox and folders they were built.
        app.reset();
        plat::resetWindowServer();
        plat::setWindowManager(nullptr);
        plat::setResourceSource(nullptr);
        DocumentsFixture::TearDown();
        wkxResetToolboxForTesting();
    }
    // A folder that stands for a volume, mounted after `after` of the
    // program's time.
    std::string volume(const std::string& name) const { return tree.path("Volumes/" + name); }
    void mountLater(const std::string& name, std::chrono::milliseconds after,
                    bool withLibraries = false) {
        // The folder is made at once and only the mount waits, so the timer finds it complete,
        // with the libraries if they were asked for.
        fs::create_directories(volume(name));
        if (withLibraries)
            fs::copy(std::string(DAUBERY_DISC_FIXTURE), volume(name), fs::copy_options::recursive);
        later(after, [this, name] {
            // Read before the mount, since the mount may close the alert. The test can then tell
            // that the alert really was up, and with which title.
            promptTitle = alertTitle();
            ASSERT_EQ(plat::scriptMount(volume(name)), 0);
        });
    }
    // Runs `step` on the main run loop after that much of the program's time.
    void later(std::chrono::milliseconds after, std::function<void()> step) {
        // The timer keeps its own copy of `step`, which runs long after this function has
        // returned.
        auto timer = std::make_shared<plat::RunLoopTimer>(plat::RunLoop::main().now() + after,
                                                          plat::Clock::Micros(0),
                                                          [step](plat::RunLoopTimer&) { step(); });
        // With the common modes the timer also fires inside an alert's modal loop, which is where
        // the mounts and keys are needed.
        plat::RunLoop::main().addTimer(timer, plat::kCommonModes);
    }
    // A key typed: its virtual key code and character.
    void typeLater(std::chrono::milliseconds after, uint8_t virtualCode, uint8_t character) {
        later(after, [this, virtualCode, character] {
            promptTitle = alertTitle();
            plat::InputEvent key;
            key.kind = plat::InputEvent::Kind::KeyDown;
            key.keyCode = virtualCode;
            key.charCode = character;
            plat::events().deliverInput(key);
            // The same event is sent again as the release, so no key is left held down for the
            // next case.
            key.kind = plat::InputEvent::Kind::KeyUp;
            plat::events().deliverInput(key);
        });
    }
    static int visibleWindows() {
        int count = 0;
        for (plat::Window* w : plat::windowServer().windows()) count += w->isVisible();
        return count;
    }
    // The title of the alert up; none when no alert is.
    static std::optional<std::string> alertTitle() {
        plat::WindowRef w = plat::windowServer().modalWindow();
        // No alert gives an empty optional, while an alert whose title control or text is not
        // found gives "(no title)", so a failed lookup is not taken for a missing alert.
        if (!w || !w->isVisible()) return std::nullopt;
        Widgetry::CustomControl* object = nullptr;
        if (plat::HIControlRef c = plat::findControlByID(w, {kSkinSignature, kTitleTextID}))
            Widgetry::GetObjectLink(*c, &object);
        auto* title = dynamic_cast<Widgetry::StaticText*>(object);
        return title && title->GetText() ? *title->GetText() : std::string("(no title)");
    }
    // Dispatches events until none is waiting. A test that mounts a volume with no alert up has no
    // loop running, so it must call this for the event to reach its handlers.
    void drain() {
        plat::EventRecord r;
        while (plat::events().waitNextEvent(plat::kEveryEvent, 1, &r))
            wkxDispatchEvent(r);
    }

    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    std::unique_ptr<ArchiveResources> resources;
    std::unique_ptr<WindowTestApplication> app;
    std::shared_ptr<plat::FontLibrary> fonts;
    RShellAlerts alerts;
    RAlertService* previousAlerts = nullptr;
    std::vector<std::string> notices;
    // Title of the alert that was up when the last timed mount or key came; empty if there was
    // none.
    std::optional<std::string> promptTitle;
};

// The disc's root is offered and announced; other volumes pass unseen, and
// every volume event goes on to the handlers below.
TEST_F(DiscAlerts, TheObserverOffersAndAnnouncesTheDisc) {
    int below = 0;
    // Installed before the first Get makes the observer, so this handler lies below it and is
    // reached only when the observer passes the event on. It listens for mounting alone, so the
    // unmount adds nothing to the count.
    plat::events().applicationTarget().install({{plat::kClassVolume, plat::kVolumeKindMounted}},
                                               [&](plat::EventHandlerCall&, plat::CarbonEvent&) {
                                                   ++below;
                                                   return plat::kEventNotHandled;
                                               });
    std::vector<std::string> offered;
    RDauberyVolumeMountObserver::SetDiscOffer(
        [&](const std::string& root) { offered.push_back(root); });
    std::vector<std::string> objects;
    plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
    // Declared after `objects`, so the registration is destroyed before the list that its callback
    // fills.
    plat::ObserverRegistration seen(
        center,
        center.addObserver(kVolumeMountedNotification, {}, [&](const plat::Notification& n) {
            if (auto* object = std::get_if<std::string>(&n.object)) objects.push_back(*object);
        }));
    RDauberyVolumeMountObserver* observer = RDauberyVolumeMountObserver::Get();
    EXPECT_EQ(RDauberyVolumeMountObserver::Get(), observer);
    EXPECT_TRUE(plat::volumeWatcherRunning());

    // "Studio" is not a beginning of the disc's name, the other two are: two offers and two
    // notifications, but three events below. Draining after each mount keeps them in this order.
    for (const char* name : {"Studio", "Daubery Studio", "Dau"}) {
        fs::create_directories(volume(name));
        ASSERT_EQ(plat::scriptMount(volume(name)), 0);
        drain();
    }
    ASSERT_EQ(plat::scriptUnmount(volume("Dau")), 0); // unmounting is passed over
    drain();
    EXPECT_EQ(offered, (std::vector<std::string>{volume("Daubery Studio"), volume("Dau")}));
    EXPECT_EQ(objects,
              (std::vector<std::string>{kVolumeMountObserverObject, kVolumeMountObserverObject}));
    EXPECT_EQ(below, 3);
}

// A waiting alert observes from its window's creation to its end.
TEST_F(DiscAlerts, AWaitingAlertObservesWhileItIsUp) {
    // Observes "Ping" instead of the base's own notification, and records what arrives before the
    // base handles it.
    struct Counting : VDriverAlertWaitNotification {
        using VDriverAlertWaitNotification::VDriverAlertWaitNotification;
        std::string GetNotificationName() override { return "Ping"; }
        bool NotificationReceived(const plat::Notification& n) override {
            names.push_back(n.name);
            return VDriverAlertWaitNotification::NotificationReceived(n);
        }
        std::vector<std::string> names;
    };
    plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
    const size_t before = center.observerCount();
    std::vector<std::string> names;
    {
        Counting alert("Title", "Message", nullptr, kAlertPictureID);
        // Of the three posts only the last is recorded: this one comes before the window exists,
        // and "Pong" is not the name observed.
        center.post("Ping");
        EXPECT_TRUE(alert.names.empty());
        ASSERT_EQ(alert.CreateAlertWindow(), 0);
        EXPECT_EQ(center.observerCount(), before + 1);
        center.post("Pong");
        center.post("Ping");
        // Copied out because the alert and its list end with this block, and the observer count
        // has to be read after that.
        names = alert.names;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ping"}));
    EXPECT_EQ(center.observerCount(), before);
}

// While the alert asking for the disc is up, mounting the disc closes it as
// if TRY AGAIN had been pressed.
TEST_F(DiscAlerts, TheDiscMountedWhileTheAlertIsUpClosesItWithTryAgain) {
    // Gives $appDiskName$ its text; it has to be in place before the alert is built and stay until
    // the alert ends.
    RParamText disc(kDiscNameParameter, plat::makeString(kDauberyDiscName), true);
    mountLater("Daubery Studio", 1000ms);
    // The part before the blank line becomes the title, which is how promptTitle can be compared
    // below. No key is queued, so only the mount can end the alert, and 8 is the answer that
    // Return gives for TRY AGAIN.
    const int16_t answer = VDriverRunAlert(
        tString("Please put in the $appDiskName$ disc.\n\nPut it in.", 0), 4116, 0, nullptr, 1, 1);
    EXPECT_EQ(answer, 8);
    EXPECT_EQ(promptTitle, "Please put in the Daubery Studio disc.");
    EXPECT_EQ(visibleWindows(), 0);
    EXPECT_TRUE(notices.empty());
}

TEST_F(DiscAlerts, AnotherVolumeLeavesTheAlertUp) {
    mountLater("Holiday Photos", 1000ms);
    // Had the mount at 1000 ms closed the alert, the answer would be 8. It is this key, two
    // seconds later, that ends it with 2.
    typeLater(3000ms, 0x35, 27); // Escape: QUIT
    EXPECT_EQ(VDriverRunAlert(tString("Disc?\n\nPlease.", 0), 4116, 0, nullptr, 1, 1), 2);
}

// Return presses TRY AGAIN, Escape the second button: QUIT (2) or Cancel (1).
TEST_F(DiscAlerts, TheButtonsByKeyboard) {
    struct Case {
        int16_t kind;
        uint8_t virtualCode, character;
        int16_t answer;
    } const cases[] = {
        {4116, 0x24, 13, 8},
        {4116, 0x35, 27, 2},
        {4117, 0x24, 13, 8},
        {4117, 0x35, 27, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.character));
        typeLater(500ms, c.virtualCode, c.character);
        EXPECT_EQ(VDriverRunAlert(tString("Disc?\n\nPlease.", 0), c.kind, 0, nullptr, 1, 1),
                  c.answer);
        EXPECT_EQ(promptTitle, "Disc?");
    }
}

// The start-up content check with no libraries installed: its prompt is up
// when a volume named "Daubery Studio" holding the libraries is mounted; the
// prompt closes by itself and the check passes, the disc held.
TEST_F(DiscAlerts, TheStartUpCheckPassesWhenTheDiscArrivesDuringItsPrompt) {
    std::ifstream in(DAUBERY_KIT_CONFIGURATION, std::ios::binary);
    std::stringstream configuration;
    configuration << in.rdbuf();
    tree.write("Test.app/Contents/Resources/DBSX.cfg", configuration.str());
    // The configuration has only now been written into the bundle, so the profile is shut down and
    // started again to read it.
    profileShutdown();
    profileStartup();
    ClearPathVariables();
    std::unique_ptr<Paths> paths = Paths::Create(false);
    // Joins the two sides: the observer recognises the disc, and `paths` takes its root as the
    // library volume.
    RDauberyVolumeMountObserver::SetDiscOffer(
        [&](const std::string& root) { paths->SetDiscLibraryVolume(root.c_str()); });
    // With libraries already installed the check could pass without any prompt, and the test would
    // show nothing.
    ASSERT_FALSE(paths->AreLibrariesInstalled(false));

    mountLater("Daubery Studio", 2000ms, true);
    EXPECT_EQ(paths->CheckContent(0, 1), 0);
    // A title shows that the prompt was up when the disc came. As no key is typed, nothing but the
    // mount can have closed it.
    EXPECT_TRUE(promptTitle.has_value());
    EXPECT_TRUE(paths->IsContentVolumeHeld());
    // With the disc held, the library path must lead into the mounted volume.
    EXPECT_EQ(
        std::string(
            paths->GetLibraryLocationPath(Paths::kStamps, Paths::kCommonLocation, true).path()),
        volume("Daubery Studio") + "/Library/Stamps");
    EXPECT_TRUE(notices.empty());
    paths.reset();
    ClearPathVariables();
}

} // namespace
