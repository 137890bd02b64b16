/*
 * Checks a window that covers the main display and hides the menu bar while it is active. The
 * tests call the window's handlers directly with made-up event records and then ask the window
 * manager whether the bar is visible. With a menu set and the option on, a press in the top pixel
 * row reveals the bar, and the next press, a key or a menu command hides it again. The bar is
 * shared by the whole process, so the set-up shows it before a test starts.
 */
#include "framework/dialogs/wkxDisplayWindow.h"
#include "framework/menus/wkxMenu.h"
#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/EventManager.h"

namespace {

// A menu bar object that loads nothing.
struct EmptyMenu : wkxMenu {
    EmptyMenu() : wkxMenu(PopupTag{}) {}
};

struct Display : WindowFixture {
    std::unique_ptr<EmptyMenu> menu;
    void SetUp() override {
        WindowFixture::SetUp();
        menu = std::make_unique<EmptyMenu>();
        wkxShowMenuBar();
    }
    // The windows were handed a raw pointer to the menu, so it goes after the base teardown.
    void TearDown() override {
        WindowFixture::TearDown();
        menu.reset();
    }
    // The caller deletes the window. drain() lets the events caused by showing it run, so that it
    // is active on return.
    wkxDisplayWindow* make(bool withMenu = true) {
        auto* w = new wkxDisplayWindow("Daubery");
        if (withMenu) w->setMenuBar(menu.get());
        w->showAndSelect();
        drain();
        return w;
    }
    // Skips the event queue and the hit test, so a press in row 0 arrives even while
    // containsPoint() leaves that row out.
    void pressAt(wkxDisplayWindow* w, int16_t h, int16_t v) {
        w->contentMouseDown(record(plat::kMouseDown, h, v), false);
    }
    static bool barVisible() { return plat::windowManager().isMenuBarVisible(); }
};

TEST_F(Display, CoversTheMainScreenAndHidesTheBarWhileActive) {
    wkxDisplayWindow* w = make();
    const plat::EventManager::DisplayInfo screen = plat::events().mainDisplay();
    EXPECT_EQ(w->windowRef()->contentBounds(), (plat::Rect{0, 0, screen.width, screen.height}));
    EXPECT_TRUE(w->isActive());
    EXPECT_FALSE(barVisible());
    w->deactivate();
    EXPECT_TRUE(barVisible());
    w->activate();
    EXPECT_FALSE(barVisible());
    EXPECT_EQ(w->displayOptions(), 3u);
    // Deleted while active and with the bar hidden: the destructor has to bring the bar back.
    delete w;
    EXPECT_TRUE(barVisible());
}

TEST_F(Display, ATopRowPressRevealsTheBarAndTheNextPressHidesIt) {
    wkxDisplayWindow* w = make();
    pressAt(w, 100, 0);
    EXPECT_TRUE(w->menuBarIsRevealed());
    EXPECT_TRUE(barVisible());
    pressAt(w, 100, 50);
    EXPECT_FALSE(w->menuBarIsRevealed());
    EXPECT_FALSE(barVisible());
    // A key ends a reveal too.
    pressAt(w, 10, 0);
    w->keyDownEvent(record(plat::kKeyDown, 0, 0));
    EXPECT_FALSE(barVisible());
    // Without the option the top row is ordinary content.
    w->setDisplayOptions(0);
    pressAt(w, 100, 0);
    EXPECT_FALSE(barVisible());
    EXPECT_TRUE(w->containsPoint({100, 0}));
    w->setDisplayOptions(3);
    // With the option on, exactly one row is left out of the content: v 0 is outside and v 1
    // inside.
    EXPECT_FALSE(w->containsPoint({100, 0}));
    EXPECT_TRUE(w->containsPoint({100, 1}));
    delete w;
}

TEST_F(Display, TheTopRowShowsTheRevealCursorOnlyWithTheOption) {
    wkxDisplayWindow* w = make();
    plat::SystemCursor shape;
    w->mouseMovedInWindow(record(plat::kNullEvent, 50, 0));
    EXPECT_TRUE(wkxDisplayWindow::revealCursorShowing());
    EXPECT_FALSE(plat::cursors().systemShape(&shape)); // a picture, not a shape
    w->mouseMovedInWindow(record(plat::kNullEvent, 50, 80));
    EXPECT_FALSE(wkxDisplayWindow::revealCursorShowing());
    // Fatal, because shape is read next and the earlier call, which answered false, need not have
    // set it.
    ASSERT_TRUE(plat::cursors().systemShape(&shape));
    EXPECT_EQ(shape, plat::SystemCursor::Arrow);
    w->setDisplayOptions(0);
    w->mouseMovedInWindow(record(plat::kNullEvent, 50, 0));
    EXPECT_FALSE(wkxDisplayWindow::revealCursorShowing());
    // Samples of the picture: 0x7FFE fills a 16-pixel row except for its two ends, 0x0180 sets
    // just the middle columns 7 and 8, and the hot spot is at column 7.
    EXPECT_EQ(w->revealCursor().data[1], 0x7FFE);
    EXPECT_EQ(w->revealCursor().mask[8], 0x0180);
    EXPECT_EQ(w->revealCursor().hotSpot.x, 7);
    delete w;
}

TEST_F(Display, WithoutAMenuNothingIsRevealedAndSuspendHidesTheWindow) {
    wkxDisplayWindow* w = make(false);
    pressAt(w, 100, 0);
    EXPECT_FALSE(barVisible());
    // Suspending hides the window and notes that it did; restoring clears the note.
    w->saveForSuspend();
    EXPECT_TRUE(w->hiddenWhileInactive());
    EXPECT_FALSE(w->isVisible());
    w->restoreAfterSuspend();
    EXPECT_FALSE(w->hiddenWhileInactive());
    delete w;
}

// Notes the hooks that a change of the display calls.
struct NotedDisplay : wkxDisplayWindow {
    std::vector<std::string> heard;
    NotedDisplay() : wkxDisplayWindow("Daubery") {}
    void resized() override { heard.push_back("resized"); }
    void displayConfigChanged(uint16_t depth, uint16_t width, uint16_t height) override {
        heard.push_back("config " + std::to_string(depth) + " " + std::to_string(width) + " " +
                        std::to_string(height));
    }
};

// A new display size: the window covers it from (0, 0), the menu bar keeps
// its visibility, then resized and displayConfigChanged in that order.
TEST_F(Display, ADisplayChangeCoversTheNewSizeAndKeepsTheBarAsItWas) {
    auto* w = new NotedDisplay;
    w->setMenuBar(menu.get());
    w->showAndSelect();
    drain();
    // The active window has already hidden the bar for the first round; the second shows it by
    // hand. That round repeats the same size, and both hooks are still expected.
    for (const bool barShown : {false, true}) {
        SCOPED_TRACE(barShown);
        if (barShown) wkxShowMenuBar();
        w->heard.clear();
        w->displayChanged(32, 300, 200);
        EXPECT_EQ(w->windowRef()->contentBounds(), (plat::Rect{0, 0, 300, 200}));
        EXPECT_EQ(barVisible(), barShown);
        EXPECT_EQ(w->heard, (std::vector<std::string>{"resized", "config 32 300 200"}));
    }
    // A menu command ends a reveal whether or not there was one.
    w->menuCommand(0);
    EXPECT_FALSE(barVisible());
    EXPECT_FALSE(w->menuBarIsRevealed());
    delete w;
}

} // namespace
