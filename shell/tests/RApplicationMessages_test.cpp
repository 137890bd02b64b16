// The application's messages and screen switches over screens that log
// what they are told: the routes of the message table, the log-in with and
// without its dialog, modal states, stopping sounds and the switch table.

#include "shell/tests/AppFixture.h"
#include "shell/window/RDisplayWindow.h"

#include "framework/events/wkxEventLoop.h"
#include "framework/global/globals.h"
#include "vdriver/sound/vdSound.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;
using Pictorion::test::ServicesTest;
using Lines = std::vector<std::string>;

class MessagesTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        AppSeams().accountUserName = [this] { return account; };
        AppSeams().helpNotice = [this](RMessage& m) { help.push_back(m.messageId); };
        AppSeams().rebuildOpenRecent = [this](const std::string& user, int16_t mode) {
            recent.push_back(user + " " + std::to_string(mode));
        };
        SetHoverSuspension(0);
    }
    void send(uint32_t id, void* data = nullptr, int16_t value = 0) {
        RMessage m(id, data, value);
        app->ListenToMessage(m, value);
    }
    static void* target(uint32_t message) { return reinterpret_cast<void*>(uintptr_t(message)); }

    std::string account = "Zoé";
    std::vector<uint32_t> help;
    std::vector<std::string> recent;
};

// Ids without a route of their own go to the picker, then to the easel
// (also when the picker's handling made the easel current); the easel alone
// otherwise.
TEST_F(MessagesTest, TheDefaultRouteIsThePickerThenTheEasel) {
    send(7777); // no screen: nobody hears it
    ASSERT_EQ(app->SwitchModule(kMsgGoToPaintZone), 0);
    screens.take();
    send(7777, nullptr, 3);
    send(kMsgShowSplash, nullptr, 4); // a default-route id of the table
    EXPECT_EQ(screens.take(), (Lines{"Easel 7777 3", "Easel 5571 4"}));

    ASSERT_EQ(app->SwitchModule(kMsgGoToPicker), 0);
    screens.take();
    picker->onMessage = [this](RMessage& m) {
        if (m.messageId == 7777) app->SwitchModule(kMsgGoToPaintZone);
    };
    send(7777, nullptr, 5);
    EXPECT_EQ(screens.take(),
              (Lines{"Picker 7777 5", "Picker gone", "Easel made", "Easel open", "Easel 7777 5"}));
}

// Without the slide-show builder its stand-in is never entered: the easel
// stays, and a start with a slide show opens the paint zone instead.
TEST_F(MessagesTest, WithoutTheBuilderTheSlideShowIsNotEntered) {
    AppSeams().slideShowBuilder = false;
    send(kMsgLoginRequest, target(kMsgGoToPicker));
    EXPECT_EQ(app->GetCurrentModuleKind(), RModuleKind::Easel);
    EXPECT_NE(app->GetCurrentPageRef(), nullptr);
    screens.take();
    send(kMsgGoToPicker);
    EXPECT_EQ(app->GetCurrentModuleKind(), RModuleKind::Easel);
    EXPECT_EQ(picker, nullptr);
    EXPECT_EQ(screens.take(), Lines{});
}

// Without a log-in dialog the computer's account logs in; the reply goes
// to the target with its value, here a new picture in the paint zone.
TEST_F(MessagesTest, ALogInWithoutTheDialogTakesTheAccount) {
    send(kMsgLoginRequest, target(kMsgGoToPaintZone));
    EXPECT_TRUE(app->IsLoggedIn());
    EXPECT_EQ(AppSeams().portfolioUserName(), "Zoé");
    ASSERT_NE(app->GetCurrentPageRef(), nullptr);
    EXPECT_EQ(app->GetCurrentModuleKind(), RModuleKind::Easel);
    const Lines lines = screens.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Easel 6605 0");
    EXPECT_EQ(help, (std::vector<uint32_t>{kMsgLoggedIn}));
    ASSERT_NE(app->GetAppState(), nullptr);

    // The reply carries no dialog: the target is sent with the reply's value.
    send(kMsgLoginRequest, target(7000));
    EXPECT_EQ(screens.take(), (Lines{"Easel 7000 1704"}));
    send(kMsgLoginReply, nullptr, 42);
    EXPECT_EQ(screens.take(), (Lines{"Easel 7000 42"}));
}

TEST_F(MessagesTest, AnAccountNameThatCannotBeAFolderQuits) {
    for (const char* name : {".hidden", "a/b", "..", ""}) {
        notices.clear();
        account = name;
        auto fresh = std::make_unique<RApplication>(tString("Daubery", 0));
        std::swap(app, fresh);
        fresh.reset();
        send(kMsgLoginRequest, target(kMsgGoToPaintZone));
        EXPECT_FALSE(app->IsLoggedIn()) << name;
        EXPECT_EQ(notices.size(), 1u) << name;
        EXPECT_EQ(wkxLoopState(), kwkxLoopQuitting) << name;
        EXPECT_EQ(app->GetCurrentModule(), nullptr);
    }
}

// With the dialog: Quit quits; a user logged in goes on to the target; any
// other button with its extra word tells the easel.
TEST_F(MessagesTest, TheLogInDialogsAnswers) {
    int opened = 0;
    int16_t button = kLoginButtonQuit, extra = 0;
    AppSeams().openLoginDialog = [&](uint32_t reply, int16_t) {
        EXPECT_EQ(reply, kMsgLoginReply);
        ++opened;
        return true;
    };
    AppSeams().takeLoginAnswer = [&](void*, int16_t* e) {
        *e = extra;
        return button;
    };
    int dialog = 0;
    send(kMsgLoginRequest, target(kMsgGoToPaintZone));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(app->IsLoggedIn());
    send(kMsgLoginReply, &dialog);
    EXPECT_EQ(wkxLoopState(), kwkxLoopQuitting);
    EXPECT_EQ(app->GetCurrentModule(), nullptr);

    app = std::make_unique<RApplication>(tString("Daubery", 0));
    button = kLoginButtonLoggedIn;
    send(kMsgLoginRequest, target(kMsgGoToPaintZone));
    send(kMsgLoginReply, &dialog);
    EXPECT_TRUE(app->IsLoggedIn());
    EXPECT_EQ(app->GetCurrentModuleKind(), RModuleKind::Easel);
    EXPECT_EQ(screens.take().back(), "Easel 6605 0");

    button = 1400;
    extra = 1;
    send(kMsgLoginRequest, target(7000));
    send(kMsgLoginReply, &dialog);
    EXPECT_EQ(screens.take(), (Lines{"Easel 232 1400", "Easel 7000 1400"}));
}

// A modal state pauses the hover and the easel's tools; however many
// began, one end resets the count.
TEST_F(MessagesTest, ModalStatesAndTheHoverSuspension) {
    send(kMsgModalBegins, nullptr, 1);
    send(kMsgModalBegins, nullptr, 1);
    send(kMsgModalBegins, nullptr, 0);
    EXPECT_EQ(GetHoverSuspension(), 2);
    send(kMsgModalEnds);
    EXPECT_EQ(GetHoverSuspension(), 0);

    ASSERT_EQ(app->SwitchModule(kMsgGoToPaintZone), 0);
    easel->cutAndMove = true;
    screens.take();
    send(kMsgModalBegins, nullptr, 1);
    EXPECT_EQ(screens.take(), (Lines{"panel 6644", "Easel 5589 0",
                                     "Easel " + std::to_string(fourCC("tclk")) + " 0"}));
    send(kMsgModalEnds);
    EXPECT_EQ(screens.take(),
              (Lines{"cut shape cancelled", "Easel " + std::to_string(fourCC("tulk")) + " 0"}));
}

// The stage's channels, for the stop: one queued sound.
struct OneChannelDriver : vdSoundDriver {
    vdSoundChannelTable table;
    bool SoundOn() const override { return true; }
    bool UpdatesFrozen() const override { return false; }
    uint16_t VolumeLevel() const override { return 32; }
    uint32_t StageClock() const override { return 0; }
    void SetMusicStarted(bool) override {}
    vdSoundChannelTable* Channels() override { return &table; }
    bool FindResource(resObject*, uint32_t, uint16_t) override { return false; }
    bool ResourceValid(const resObject&) override { return false; }
    uint32_t ResourceSize(const resObject&) override { return 0; }
    memObject* ResourceData(const resObject&) override { return nullptr; }
    void ReleaseResource(resObject*) override {}
};

TEST_F(MessagesTest, StopSoundsStopsEveryChannelWithOrWithoutAScreen) {
    OneChannelDriver driver;
    vdSoundDriver* previous = vdSetSoundDriver(&driver);
    int16_t status = 0;
    vdSoundChannel& c = driver.table.channels[3];
    c.state = kvdChannelQueued;
    c.owner = 9;
    c.soundId = 31503;
    c.statusWord = &status;
    EXPECT_EQ(app->GetCurrentModule(), nullptr);
    send(5586);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(c.state, kvdChannelFree);
    vdSetSoundDriver(previous);
}

TEST_F(MessagesTest, RoutesOfTheTable) {
    // Help notices go to the help manager alone.
    ASSERT_EQ(app->SwitchModule(kMsgGoToPaintZone), 0);
    screens.take();
    for (uint32_t id : {5579u, 5581u, 5582u, 5596u})
        send(id);
    EXPECT_EQ(help, (std::vector<uint32_t>{5579, 5581, 5582, 5596}));
    EXPECT_TRUE(screens.take().empty());
    // 5569 reaches the screen with a null second argument, 5574 as it came.
    send(kMsgModuleNotice, nullptr, 7);
    send(kMsgLibraryChanged, nullptr, 8);
    EXPECT_EQ(screens.take(), (Lines{"Easel 5569 0", "Easel 5574 8"}));
    // The slide show plays with the request's value.
    send(kMsgPlaySlideShow, nullptr, 2);
    EXPECT_EQ(screens.take(),
              (Lines{"Easel gone", "SlideShow made", "SlideShow open", "SlideShow 3577 2"}));
    // 5598 and 5599 go to the easel and on to it.
    send(kMsgOpenSlideInPaintZone, nullptr, 6);
    EXPECT_EQ(screens.take(),
              (Lines{"SlideShow gone", "Easel made", "Easel open", "Easel 5598 6"}));
}

// The paint zone with a new picture: without one the user is told and the
// program quits; a switch that fails quits too.
TEST_F(MessagesTest, FailuresOnTheWayToThePaintZoneQuit) {
    AppSeams().newUntitledPage = [] { return RPageRef(); };
    send(kMsgGoToPaintZone);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("cannot paint"), std::string::npos) << notices[0];
    EXPECT_EQ(wkxLoopState(), kwkxLoopQuitting);
    EXPECT_EQ(app->GetCurrentModule(), nullptr);

    ResetAppSeams();
    app = std::make_unique<RApplication>(tString("Daubery", 0));
    AppSeams().makeEasel = [this] {
        auto e = std::make_unique<test::FakeEaselScreen>(screens);
        e->openResult = 1;
        return std::unique_ptr<RModule>(std::move(e));
    };
    send(kMsgOpenSlideInPaintZone);
    EXPECT_EQ(wkxLoopState(), kwkxLoopQuitting);
    EXPECT_EQ(screens.take(), (Lines{"Easel made", "Easel open"}));
}

// The screens a switch makes, their Open Recent mode, and the old one going
// before the new one is made.
TEST_F(MessagesTest, TheSwitchTable) {
    send(kMsgLoginRequest, target(kMsgGoToPaintZone));
    recent.clear();
    screens.take();
    struct Case {
        uint32_t message;
        RModuleKind kind;
        const char* made;
        int16_t mode;
    } cases[] = {{kMsgGoToPicker, RModuleKind::Picker, "Picker made", 1},
                 {kMsgGoToPaintZone, RModuleKind::Easel, "Easel made", 0},
                 {kMsgPlaySlideShow, RModuleKind::Player, "SlideShow made", 2},
                 {kMsgShowSplash, RModuleKind::Splash, "Splash made", 2},
                 {7777, RModuleKind::Splash, nullptr, 2},
                 {kMsgShowSlideInPaintZone, RModuleKind::Easel, "Easel made", 0}};
    std::string previous = "Easel";
    for (const Case& c : cases) {
        EXPECT_EQ(app->SwitchModule(c.message), 0) << c.message;
        EXPECT_EQ(app->GetCurrentModuleKind(), c.kind) << c.message;
        EXPECT_EQ(app->OpenRecentMode(), c.mode) << c.message;
        EXPECT_EQ(recent, (std::vector<std::string>{"Zoé " + std::to_string(c.mode)}));
        recent.clear();
        const Lines lines = screens.take();
        if (c.made) {
            ASSERT_GE(lines.size(), 2u) << c.message;
            EXPECT_EQ(lines[0], previous + " gone");
            EXPECT_EQ(lines[1], c.made);
            previous = std::string(c.made).substr(0, std::string(c.made).find(' '));
        } else {
            EXPECT_EQ(lines, (Lines{"Splash open"}));
        }
    }
    // A log-in while the picker is current rebuilds the menus for mode 2.
    app->SwitchModule(kMsgGoToPicker);
    recent.clear();
    app->ResetUserState();
    EXPECT_EQ(recent, (std::vector<std::string>{"Zoé 2"}));
}

} // namespace
