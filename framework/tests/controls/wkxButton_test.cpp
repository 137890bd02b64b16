/*
 * Drives push, check and radio buttons with simulated presses and checks the notices that reach
 * their window, the highlight of the underlying toolbox control and the drawn result. The fixture
 * queues the movement and the release before it calls click(), which follows the pointer until the
 * release. The window logs a notice together with the button's value and highlight at that moment,
 * so the expected strings also fix the order of the state changes.
 */
#include "daubery_build/SourcePath.h"
#include "framework/controls/wkxButton.h"
#include "framework/controls/wkxControlFactory.h"
#include "framework/events/wkxXcept.h"
#include "framework/tests/controls/PointerTestSetup.h"

#include "framework/controls/wkxScrollBar.h"
#include "platform/display/tests/GoldenImage.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/Theme.h"

#include <filesystem>

namespace {

std::string golden(const char* name) {
    // Looks beside this source file, not in the working directory.
    return (daubery_build::sourcePathOf(__FILE__).parent_path() / "golden" / name).string();
}

// Logs notices with the state of the notifying button at that moment.
struct ButtonWindow : ProbeWindow {
    using ProbeWindow::ProbeWindow;
    // The button is looked up by the id in the notice, so controls sharing this window need
    // different ids. The cast is unchecked: whatever sends a notice here must be a wkxButton.
    int16_t handleControlNotice(wkxControlNotice& n) override {
        std::string s = "notice " + std::to_string(n.code);
        if (wkxControl* c = findControl(n.id)) {
            auto* b = static_cast<wkxButton*>(c);
            s += " value " + std::to_string(b->getValue());
            s += " hilite " + std::to_string(b->standardControl()->control()->hilite());
        }
        log->push_back(s);
        return 0;
    }
};

struct Buttons : PointerFixture {
    ButtonWindow* window = nullptr;
    void SetUp() override {
        PointerFixture::SetUp();
        window = new ButtonWindow("w", &log);
        window->createWindow({20, 40, 220, 200}, nullptr, kwkxInFront);
        window->show();
        log.clear();
    }
    // A click at a local point of the window, released at another.
    void click(wkxControl* c, int16_t h, int16_t v, int16_t upH, int16_t upV) {
        // Adds the window's origin (20, 40) from SetUp: local (20, 20) becomes screen (40, 60).
        // The move and the release are due after 20 and 40 ms and must be queued before click(),
        // which would otherwise have no release to wait for.
        press(int16_t(h + 20), int16_t(v + 40));
        input(plat::InputEvent::Kind::MouseMoved, int16_t(upH + 20), int16_t(upV + 40), 20);
        input(plat::InputEvent::Kind::MouseUp, int16_t(upH + 20), int16_t(upV + 40), 40);
        c->click(record(plat::kMouseDown, int16_t(h + 20), int16_t(v + 40)), 0);
    }
};

TEST_F(Buttons, APressReleasedInsideSendsDownPressedUp) {
    wkxPushButton push(window, 1, {10, 10, 90, 30}, "Go");
    click(&push, 20, 20, 30, 22);
    EXPECT_EQ(log, (Log{"notice 0 value 0 hilite 0", "notice 1000 value 0 hilite 0",
                        "notice 2 value 0 hilite 0"}));
    log.clear();
    click(&push, 20, 20, 150, 120); // released outside
    EXPECT_EQ(log, (Log{"notice 0 value 0 hilite 0"}));
    EXPECT_EQ(push.standardControl()->control()->hilite(), 0);
}

TEST_F(Buttons, ThePressedPartIsLitOnlyWhileThePointerIsOverIt) {
    wkxPushButton push(window, 1, {10, 10, 90, 30}, "Go");
    std::vector<int16_t> seen;
    auto look = [&](int atMs) {
        // Reads the highlight from inside click(), which is still tracking when the timers fire.
        // The callbacks refer to locals of the test, so their times have to lie before the release
        // at 500 ms.
        plat::RunLoop::main().addTimer(
            std::make_shared<plat::RunLoopTimer>(
                clock->now() + std::chrono::milliseconds(atMs), plat::Clock::Micros{0},
                [&](plat::RunLoopTimer&) {
                    seen.push_back(push.standardControl()->control()->hilite());
                }),
            plat::kDefaultMode);
    };
    press(40, 60);
    input(plat::InputEvent::Kind::MouseMoved, 200, 150, 100); // off the button
    input(plat::InputEvent::Kind::MouseMoved, 45, 62, 300);   // back on it
    input(plat::InputEvent::Kind::MouseUp, 45, 62, 500);
    look(50);
    look(250);
    look(450);
    push.click(record(plat::kMouseDown, 40, 60), 0);
    // At 50 ms the pointer is on the button (10), at 250 ms it has been off since 100 ms (0), and
    // at 450 ms it has been back since 300 ms (10).
    EXPECT_EQ(seen, (std::vector<int16_t>{10, 0, 10}));
    EXPECT_EQ(push.standardControl()->control()->hilite(), 0);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Buttons, ARadioButtonIsOnBeforeItsPressReportsAndACheckBoxStaysAsItIs) {
    wkxRadioButton radio(window, 2, {10, 40, 120, 56}, "Big");
    wkxCheckButton check(window, 3, {10, 60, 120, 76}, "Loud");
    click(&radio, 14, 48, 14, 48);
    // A radio button turns itself on between codes 0 and 1000, so a handler of 1000 already reads
    // the new value.
    EXPECT_EQ(log, (Log{"notice 0 value 0 hilite 0", "notice 1000 value 1 hilite 0",
                        "notice 2 value 1 hilite 0"}));
    log.clear();
    click(&check, 14, 68, 14, 68);
    // A click leaves the check box at 0; its owner has to set the new value.
    EXPECT_EQ(check.getValue(), 0);
    check.setValue(1);
    EXPECT_EQ(check.getValue(), 1);
    EXPECT_EQ(check.getMaximum(), 1);
}

TEST_F(Buttons, AKeyboardPressLightsTheButtonFiveTicksAndSendsOnlyPressed) {
    wkxPushButton push(window, 1, {10, 10, 90, 30}, "OK");
    const auto start = clock->now();
    push.press();
    // Five ticks of a sixtieth of a second are 5 * 1000000 / 60 = 83333 microseconds. The notice
    // finds the highlight back at 0, so it is sent once the button is dark again.
    EXPECT_GE(clock->now() - start, std::chrono::microseconds(5 * 1000000 / 60));
    EXPECT_EQ(log, (Log{"notice 1000 value 0 hilite 0"}));
}

TEST_F(Buttons, DisablingGreysTheControlAndStopsPresses) {
    wkxPushButton push(window, 1, {10, 10, 90, 30}, "Go");
    push.setEnabled(0);
    EXPECT_EQ(push.standardControl()->control()->hilite(), 255);
    click(&push, 20, 20, 20, 20);
    // The press is still reported with code 0, but no 1000 or 2 follows.
    EXPECT_EQ(log, (Log{"notice 0 value 0 hilite 255"}));
    push.setEnabled(1);
    EXPECT_EQ(push.standardControl()->control()->hilite(), 0);
}

TEST_F(Buttons, TheDefaultMovesFromOneButtonToAnother) {
    wkxControlFactory makeDefault = wkxFindControlFactory("WKXDEFAULTBUTTON");
    ASSERT_NE(makeDefault, nullptr);
    auto* first = static_cast<wkxPushButton*>(makeDefault(window, 1, {10, 10, 90, 30}, "One"));
    EXPECT_TRUE(first->standardControl()->control()->isDefault());
    auto* second = static_cast<wkxPushButton*>(makeDefault(window, 2, {10, 50, 90, 70}, "Two"));
    // Making the second button the default clears the state of the first, in the toolbox control
    // as well as in isDefault().
    EXPECT_FALSE(first->standardControl()->control()->isDefault());
    EXPECT_EQ(first->isDefault(), 0);
    EXPECT_TRUE(second->standardControl()->control()->isDefault());

    // The 'dflt' data reads back only with a room given.
    uint8_t flag = 9;
    // On the way in, size gives the room; with 0 nothing is written and flag keeps its 9.
    size_t size = 0;
    second->standardControl()->getData(plat::kControlPushButtonDefaultTag, 1, &flag, &size);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(flag, 9);
    size = 1;
    second->standardControl()->getData(plat::kControlPushButtonDefaultTag, 1, &flag, &size);
    EXPECT_EQ(flag, 1);
    size = 4;
    // A tag the control doesn't answer sets size to 0, although there was room for 4 bytes.
    second->standardControl()->getData(0x61626364, 1, &flag, &size);
    EXPECT_EQ(size, 0u);
    // The ring is drawn outside the button in the theme's colour.
    second->draw({});
    // (8, 48) lies two pixels up and left of the second button's corner (10, 50); (8, 8) is the
    // same spot beside the first, where no ring may remain.
    EXPECT_EQ(window->port()->getPixel(8, 48), plat::theme::kDefaultRing);
    EXPECT_EQ(window->port()->getPixel(8, 8), plat::theme::kContent);
    delete first;
    delete second;
}

TEST_F(Buttons, FactoriesTitlesAndBounds) {
    for (const char* name : {"wkxPushButton", "wkxcheckbutton", "WKXRADIOBUTTON", "wkxScrollBar"})
        EXPECT_NE(wkxFindControlFactory(name), nullptr) << name;
    wkxControl* c = wkxFindControlFactory("wkxCheckButton")(window, 4, {10, 10, 120, 26}, "Größe");
    EXPECT_TRUE(c->isKindOf(wkxCheckButtonClass));
    EXPECT_TRUE(c->isKindOf(wkxButtonClass));
    EXPECT_FALSE(c->isKindOf(wkxPushButtonClass));
    EXPECT_STREQ(c->getText().c_str(), "Größe");
    // Counts characters, not the 7 bytes of the UTF-8 text.
    EXPECT_EQ(c->getTextLength(), 5);
    EXPECT_EQ(window->findControl(4), c);
    c->setBounds({30, 40}, {150, 60});
    EXPECT_EQ(c->getBounds(), (dcRect{30, 40, 150, 60}));
    c->setVisible(0);
    EXPECT_EQ(c->isVisible(), 0);
    c->setText(nullptr);
    EXPECT_STREQ(c->getText().c_str(), "Größe");
    delete c;
    EXPECT_EQ(window->findControl(4), nullptr);
    // Without a toolbox window no control is made.
    wkxWindow bare(nullptr);
    // The constructor throws, and the half-made button must not stay in the window's list.
    EXPECT_THROW(wkxPushButton(&bare, 9, {0, 0, 10, 10}, "x"), wkxXcept);
    EXPECT_TRUE(bare.controls().empty());
}

TEST_F(Buttons, TheThemeDrawsEachKindAndState) {
    wkxControl* ok = wkxMakeDefaultButton(window, 1, {14, 10, 94, 34}, "OK");
    wkxPushButton other(window, 2, {110, 10, 190, 34}, "Later");
    other.setEnabled(0);
    wkxCheckButton on(window, 3, {10, 50, 150, 66}, "Sounds");
    on.setValue(1);
    wkxCheckButton off(window, 4, {10, 72, 150, 88}, "Quiet");
    wkxRadioButton radio(window, 5, {10, 94, 150, 110}, "Big brush");
    radio.setValue(1);
    wkxScrollBar bar(window, 6, {170, 50, 186, 150}, "");
    bar.setMaximum(10);
    bar.setValue(4);
    wkxScrollBar across(window, 7, {10, 130, 150, 146}, "");
    plat::windowServer().compose();
    // Compares the whole screen, so a change to the bounds, titles or states above needs a new
    // picture.
    EXPECT_TRUE(plat::testing::matchesGolden(plat::windowServer().screen(), golden("buttons.png")));
    delete ok;
}

} // namespace
