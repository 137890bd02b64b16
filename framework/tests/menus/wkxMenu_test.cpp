/*
 * Runs the menu classes against made-up resources on a headless window server. Loading a wkxMenu
 * fills two places, the shared list wkxMenuBarMenus and the toolbox menu bar, and many tests
 * change a menu through the wkxMenu and then look at both. Mouse input is scripted with times
 * before tracking starts, because the tracking call returns only when the menu is done. Windows
 * and event handlers write to logs, which are compared whole, so the order of hooks and commands
 * counts as well as their presence.
 */
#include "daubery_build/SourcePath.h"
#include "framework/cursors/dcCursor.h"
#include "framework/events/wkxLoopServices.h"
#include "framework/events/wkxXcept.h"
#include "framework/tests/menus/MenuTestSetup.h"
#include "framework/windows/wkxMenuServices.h"

#include "platform/display/tests/GoldenImage.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/AppleEvent.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/EventManager.h"

#include <cstring>
#include <filesystem>

namespace {

// Starts from this source file's own path, so the images are found whatever the working directory
// is.
std::string golden(const char* name) {
    return (daubery_build::sourcePathOf(__FILE__).parent_path() / "golden" / name).string();
}

// A window that logs its menu hooks and commands.
struct MenuWindow : ProbeWindow {
    using ProbeWindow::ProbeWindow;
    void menuWillTrack() override { note("willTrack"); }
    void menuDidTrack() override { note("didTrack"); }
    void doCommand(uint16_t c) override { note("command " + std::to_string(c)); }
};

struct MenuBarTest : MenuFixture {
    // The base comes first because it installs the resource source; the menus are then added to
    // it, and a test can still replace them before it makes its wkxMenu.
    void SetUp() override {
        MenuFixture::SetUp();
        resources.menu(128, "Hello", {"About\\320", "Sounds\\322\\!keyS", "-", "Help\\323"});
        resources.menu(
            129, "File",
            {"New\\300\\!keyN", "Open\\301\\!keyO", "Close\\302", "-", "Quit\\330\\!keyQ"});
        // Command 302 stands in the File menu too, but only this one has Command-W. The tests use
        // that to tell a search by number, which stops at File, from a search by key.
        resources.menu(130, "Paint", {"Brush\\400\\!keyB", "Shapes\\401", "Close\\302\\!keyW"});
        // Bar 128 and menu 128 do not clash, since the table's key holds the type as well as the
        // id.
        resources.bar(128, {128, 129, 130}, "Main");
        wkxInstallMenuServices();
    }
    void TearDown() override {
        wkxSetMenuServices(nullptr);
        MenuFixture::TearDown();
    }
    // Counts the waiting mouse-down events by removing them, so a call also empties the queue of
    // them. The click test uses it both ways.
    static size_t mouseDownsQueued() {
        return plat::events().flushCarbonEvents([](const plat::CarbonEvent& e) {
            return e.eventClass() == plat::kClassMouse && e.kind() == plat::kMouseKindDown;
        });
    }
    // Gives the menu a window to send its commands to. The name "w" is what stands before the dot
    // in the logged lines.
    MenuWindow* window(wkxMenu* menu) {
        auto* w = new MenuWindow("w", &log);
        w->createWindow({20, 40, 200, 160}, nullptr, kwkxInFront);
        w->setMenuBar(menu);
        return w;
    }
};

TEST_F(MenuBarTest, LoadsTheMenusOfTheBarIntoTheListAndTheToolboxBar) {
    // The cast chooses the constructor that takes a resource id, as against the one that takes a
    // name.
    wkxMenu bar(uint16_t(128));
    ASSERT_NE(wkxMenuBarMenus, nullptr);
    EXPECT_EQ(wkxMenuBarMenus->firstMenuID, 128);
    ASSERT_EQ(wkxMenuBarMenus->popups.size(), 3u);
    // Three menus give 2, in step with the positions 0 and 1 that are valid beside kwkxFirstMenu.
    // It is not the size of the list.
    EXPECT_EQ(bar.menuCount(), 2);
    EXPECT_TRUE(bar.isKindOf(wkxMenuClass));
    EXPECT_FALSE(bar.isKindOf(wkxPopupClass));
    const std::vector<plat::MenuRef>& inBar = plat::menuBar().menus();
    ASSERT_EQ(inBar.size(), 3u);
    EXPECT_EQ(inBar[1]->title(), "File");
    // Captions only in the system menus; the second lost its last two items
    // there but keeps them in its item list.
    EXPECT_EQ(inBar[1]->item(1)->text, "New");
    EXPECT_EQ(inBar[1]->count(), 3);
    EXPECT_EQ(wkxMenuBarMenus->popups[1]->items().size(), 5u);
    // Element 1 is the File menu and item 4, counted from 0, is Quit. The command is still found
    // though the system menu no longer holds that item.
    EXPECT_EQ(bar.itemCommand(1, 4), 330);
    // Every menu but the first disables its title with its items.
    EXPECT_EQ(inBar[0]->attributes() & plat::kMenuAttrAutoDisable, 0u);
    EXPECT_NE(inBar[2]->attributes() & plat::kMenuAttrAutoDisable, 0u);
    // An index counted from 0: the four items of Hello give 3, and the three of Paint at position
    // 1 give 2.
    EXPECT_EQ(bar.lastItemIndex(wkxCommandByPosition(kwkxFirstMenu)), 3);
    EXPECT_EQ(bar.lastItemIndex(wkxCommandByPosition(1)), 2);
}

TEST_F(MenuBarTest, ByNameTooAndTheListGoesWithTheLastReference) {
    {
        // The name is needed only for the bar; its three menus are still looked up by id.
        wkxMenu bar("Main");
        EXPECT_NE(wkxMenuBarMenus, nullptr);
    }
    // Leaving the block destroyed the one wkxMenu, which empties the list and the toolbox bar
    // together.
    EXPECT_EQ(wkxMenuBarMenus, nullptr);
    EXPECT_TRUE(plat::menuBar().menus().empty());
}

TEST_F(MenuBarTest, MissingResourcesThrowAndLeaveNoList) {
    try {
        wkxMenu bar(uint16_t(200));
        FAIL();
    } catch (const wkxXcept& e) {
        // A missing bar gives -1, while a bar that names a missing menu gives 4 further down.
        EXPECT_EQ(e.code(), -1);
    }
    EXPECT_EQ(wkxMenuBarMenus, nullptr);
    // Menu 128 exists and 131 does not, so loading fails after a good first entry. No half-filled
    // list may be left behind.
    resources.bar(201, {128, 131});
    try {
        wkxMenu bar(uint16_t(201));
        FAIL();
    } catch (const wkxXcept& e) {
        EXPECT_EQ(e.code(), 4);
    }
    EXPECT_EQ(wkxMenuBarMenus, nullptr);
    resources.table[{plat::kMenuBarResourceType, 202}] = {0, 3, 0, 128}; // count beyond its data
    EXPECT_THROW(wkxMenu(uint16_t(202)), wkxXcept);
}

TEST_F(MenuBarTest, CommandsByNumberAndByPosition) {
    wkxMenu bar(uint16_t(128));
    wkxMenuItem* item = nullptr;
    wkxPopup* popup = nullptr;
    // By number: the first item with the number, the earlier menu for a
    // number used twice.
    ASSERT_NE(bar.find(wkxCommandByNumber(302), &item, &popup), nullptr);
    EXPECT_EQ(popup, wkxMenuBarMenus->popups[1]);
    EXPECT_EQ(item->position, 2);
    EXPECT_STREQ(bar.itemTitle(wkxCommandByNumber(401)).c_str(), "Shapes");
    // By position: the menu at element m + 1, 0xFFFF the first.
    EXPECT_EQ(bar.find(wkxCommandByPosition(0), &item, &popup), wkxMenuBarMenus->popups[1]);
    // The item was set by the search before. A position means a whole menu, so the search
    // overwrites it with null.
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(bar.find(wkxCommandByPosition(kwkxFirstMenu), nullptr, nullptr),
              wkxMenuBarMenus->popups[0]);
    // Position 2 would be element 3, one past the three menus. The null arguments show that a
    // caller may leave out what it does not want.
    EXPECT_EQ(bar.find(wkxCommandByPosition(2), nullptr, nullptr), nullptr);
    EXPECT_TRUE(bar.isEnabled(wkxCommandByPosition(1)));
    EXPECT_TRUE(bar.itemTitle(wkxCommandByPosition(1)).isEmpty());
    // Nothing found changes nothing and answers nothing.
    EXPECT_FALSE(bar.exists(wkxCommandByNumber(999)));
    EXPECT_FALSE(bar.isEnabled(wkxCommandByNumber(999)));
    // An unknown number is passed over without an exception.
    bar.checkItem(wkxCommandByNumber(999), kwkxCheckMark, true);
    EXPECT_TRUE(bar.isSeparator(wkxCommandByPosition(0)) == false);

    bar.checkItem(wkxCommandByNumber(401), kwkxCheckMark, true);
    EXPECT_TRUE(bar.isChecked(wkxCommandByNumber(401)));
    // The mark has to reach the system menu, whose items count from 1: Shapes is item 2 there.
    EXPECT_EQ(plat::menuBar().menus()[2]->item(2)->mark, kwkxCheckMark);
    bar.enableItem(wkxCommandByNumber(400), false, true);
    EXPECT_FALSE(bar.isEnabled(wkxCommandByNumber(400)));
    bar.enableItem(wkxCommandByPosition(1), false, true); // the Paint menu itself
    EXPECT_FALSE(plat::menuBar().menus()[2]->isEnabled());
}

TEST_F(MenuBarTest, EnabledStateIsReadAtEveryPosition) {
    std::vector<MenuResources::Item> items;
    // Makes commands 500 to 539. The disabled positions 30, 31 and 35 lie on both sides of the
    // point where a 32-bit mask would run out.
    for (int i = 0; i < 40; ++i)
        items.push_back({"Item\\" + std::to_string(500 + i), 0, i != 30 && i != 31 && i != 35});
    resources.menu(131, "Long", items);
    resources.bar(129, {128, 131});
    wkxMenu bar(uint16_t(129));
    for (int i = 28; i < 40; ++i)
        EXPECT_EQ(bar.isEnabled(wkxCommandByNumber(uint16_t(500 + i))),
                  i != 30 && i != 31 && i != 35)
            << "position " << i;
    // The popup answers for itself as well, without going through the bar: 535 is position 35 and
    // disabled, 536 is its enabled neighbour.
    EXPECT_FALSE(wkxMenuBarMenus->popups[1]->isEnabled(wkxCommandByNumber(535)));
    EXPECT_TRUE(wkxMenuBarMenus->popups[1]->isEnabled(wkxCommandByNumber(536)));
}

TEST_F(MenuBarTest, ShortcutsReachTheWindowOnlyForEnabledItems) {
    wkxMenu bar(uint16_t(128));
    MenuWindow* w = window(&bar);
    auto key = [&](uint8_t virtualCode, uint16_t mods) {
        plat::EventRecord r = record(plat::kKeyDown, 0, 0, mods);
        // The key's code goes into the second byte and the character byte stays 0, so these
        // shortcuts have to be matched by key code alone.
        r.message = uint32_t(virtualCode) << 8;
        return w->menuKey(r);
    };
    EXPECT_EQ(key(0x2D, plat::kCmdKey), 1); // N
    EXPECT_EQ(key(0x0D, plat::kCmdKey), 1); // W: the second Close
    bar.enableItem(wkxCommandByNumber(300), false, false);
    // The key still answers 1, so it counts as taken, but the log at the end holds only the first
    // command 300.
    EXPECT_EQ(key(0x2D, plat::kCmdKey), 1);
    EXPECT_EQ(key(0x2D, plat::kCmdKey | plat::kShiftKey), 0); // modifiers must agree
    // Five key presses leave two lines: N while it was enabled, and W. The disabled N and the one
    // with Shift added nothing.
    EXPECT_EQ(log, (Log{"w.command 300", "w.command 302"}));
}

// The application target's command events, logged; `answer` is what the
// handler says to the process events.
struct CommandLog {
    std::vector<std::string> events;
    plat::OSStatus answer = plat::kNoErr;
    plat::EventHandlerRef handler;
    // The handler keeps a pointer to this object, so the destructor has to remove it before the
    // object goes.
    CommandLog() {
        handler = plat::events().applicationTarget().install(
            {{plat::kClassCommand, plat::kCommandKindProcess},
             {plat::kClassCommand, plat::kCommandKindUpdateStatus}},
            [this](plat::EventHandlerCall&, plat::CarbonEvent& e) {
                plat::HICommand c;
                e.get(plat::kParamDirectObject, &c);
                // Takes the four letters out of the command identifier from the highest byte down
                // and ends them with a zero, so they can be logged as text.
                const char code[5] = {char(c.commandID >> 24), char(c.commandID >> 16),
                                      char(c.commandID >> 8), char(c.commandID), 0};
                const bool process = e.kind() == plat::kCommandKindProcess;
                events.push_back(std::string(process ? "process " : "status ") + code);
                // Only process events get the answer a test has set; status events are always
                // reported as handled.
                return process ? answer : plat::kNoErr;
            });
    }
    ~CommandLog() { plat::EventTarget::remove(handler); }
};

// An item with a command identifier is sent its update-status event before
// the menus open and its process event when chosen; the window receives the
// item's command only when nobody handled that.
TEST_F(MenuBarTest, ItemsWithACommandIdentifierGoByTheirCommandEvents) {
    wkxMenu bar(uint16_t(128));
    MenuWindow* w = window(&bar);
    // The identifier set by command number must also show on the system item, which is what the
    // events are made from.
    bar.setItemCommandID(wkxCommandByNumber(400), plat::osType("brsh"));
    EXPECT_EQ(bar.itemCommandID(wkxCommandByNumber(400)), plat::osType("brsh"));
    EXPECT_EQ(plat::menuBar().menus()[2]->item(1)->commandID, plat::osType("brsh"));
    CommandLog commands;
    const std::vector<plat::MenuBar::Title> titles = plat::menuBar().titles();
    // Title 0 is the application menu, so Paint, the third menu of the bar, is at 3. The middle of
    // the title is a point sure to hit it.
    const int16_t paintX = int16_t((titles[3].left + titles[3].right) / 2);
    const plat::Rect brush = plat::layoutMenu(*titles[3].menu, titles[3].left, 20).items[0];
    // Scripts the move for 30 ms and the release for 60 ms, and only then starts the press. The
    // call at the end tracks the menu to its close, so nothing could be fed in after it.
    auto choose = [&] {
        press(paintX, 10);
        input(plat::InputEvent::Kind::MouseMoved, int16_t(brush.left + 5), int16_t(brush.top + 3),
              30);
        input(plat::InputEvent::Kind::MouseUp, int16_t(brush.left + 5), int16_t(brush.top + 3), 60);
        wkxMenuBarPress(record(plat::kMouseDown, paintX, 10));
    };
    choose();
    // The status events for pref and quit belong to the application menu, which is updated along
    // with the bar's own menus.
    EXPECT_EQ(commands.events, (std::vector<std::string>{"status pref", "status quit",
                                                         "status brsh", "process brsh"}));
    EXPECT_EQ(log, (Log{"w.willTrack", "w.didTrack"}));

    commands.events.clear();
    log.clear();
    // Now the handler declines the process event, so the command falls through to the window,
    // between the two hooks.
    commands.answer = plat::kEventNotHandled;
    choose();
    EXPECT_EQ(commands.events.back(), "process brsh");
    EXPECT_EQ(log, (Log{"w.willTrack", "w.command 400", "w.didTrack"}));

    // Its shortcut goes the same way: the state first, then the command.
    commands.events.clear();
    log.clear();
    commands.answer = plat::kNoErr;
    plat::EventRecord r = record(plat::kKeyDown, 0, 0, plat::kCmdKey);
    r.message = uint32_t(0x0B) << 8 | 'b'; // B
    EXPECT_EQ(w->menuKey(r), 1);
    EXPECT_EQ(commands.events, (std::vector<std::string>{"status brsh", "process brsh"}));
    EXPECT_TRUE(log.empty());
    // Disabled, the key is taken and nothing is carried out.
    commands.events.clear();
    // Switched off by identifier in the toolbox bar and not through the wkxMenu, which
    // nevertheless sees it in the check that follows.
    plat::menuBar().enableCommand(plat::osType("brsh"), false);
    EXPECT_FALSE(bar.isEnabled(wkxCommandByNumber(400)));
    EXPECT_EQ(w->menuKey(r), 1);
    // The state is still asked for, since a handler could change it; the process event does not
    // follow.
    EXPECT_EQ(commands.events, (std::vector<std::string>{"status brsh"}));
    EXPECT_TRUE(log.empty());
}

// The application menu's key equivalents: Command-Q posts the quit event
// while Quit is enabled, and does nothing while it is not.
TEST_F(MenuBarTest, TheQuitKeyPostsTheQuitEventOnlyWhileQuitIsEnabled) {
    resources.bar(129, {128, 130}); // no item of its own takes Command-Q
    wkxMenu bar(uint16_t(129));
    MenuWindow* w = window(&bar);
    CommandLog commands;
    plat::EventRecord r = record(plat::kKeyDown, 0, 0, plat::kCmdKey);
    r.message = uint32_t(0x0C) << 8 | 'q';
    plat::EventRecord ignored;
    // Empties the queue first, so that the event found after the key press is the one it posted.
    while (plat::events().waitNextEvent(0xFFFF, 0, &ignored)) {}
    EXPECT_EQ(w->menuKey(r), 1);
    // Quit's state is asked for before the key acts, as with the items of the bar.
    EXPECT_EQ(commands.events, (std::vector<std::string>{"status quit"}));
    plat::EventRecord posted;
    ASSERT_TRUE(plat::events().waitNextEvent(plat::kHighLevelEventMask, 0, &posted));
    // EXPECT_EQ takes its arguments by reference, and a reference cannot be bound to a packed
    // field, hence the copy.
    const uint32_t eventClass = posted.message; // a packed field
    EXPECT_EQ(eventClass, plat::kCoreEventClass);

    plat::menuBar().enableCommand(plat::kHICommandQuit, false);
    // Still 1: the key is taken although no event is posted.
    EXPECT_EQ(w->menuKey(r), 1);
    EXPECT_FALSE(plat::events().waitNextEvent(plat::kHighLevelEventMask, 0, &posted));
    // Without Command the key is no menu key.
    r.modifiers = 0;
    EXPECT_EQ(w->menuKey(r), 0);
    EXPECT_TRUE(log.empty());
}

// A key equivalent set on an item chooses it: Command with the modifiers.
TEST_F(MenuBarTest, AKeyEquivalentSetOnAnItemChoosesIt) {
    wkxMenu bar(uint16_t(128));
    MenuWindow* w = window(&bar);
    // Shapes has no shortcut in its text, so whatever the key does here comes from this call.
    bar.setItemKey(wkxCommandByNumber(401), 'h', plat::kMenuShiftModifier);
    EXPECT_EQ(plat::menuBar().menus()[2]->item(2)->keyEquivalent, 'h');
    plat::EventRecord r = record(plat::kKeyDown, 0, 0, plat::kCmdKey | plat::kShiftKey);
    // The event carries a capital H while the item has a small h. The letters match without regard
    // to case, and Shift is checked as a modifier: without it the same key answers 0.
    r.message = uint32_t(0x04) << 8 | 'H';
    EXPECT_EQ(w->menuKey(r), 1);
    r.modifiers = plat::kCmdKey;
    EXPECT_EQ(w->menuKey(r), 0);
    EXPECT_EQ(log, (Log{"w.command 401"}));
}

TEST_F(MenuBarTest, ItemTextsAreSetLiterally) {
    wkxMenu bar(uint16_t(128));
    // Classic item strings give characters such as ; ( ^ ! / a meaning of their own. Here they
    // must stay text: the key equivalent remains 0 and the count remains 3, so nothing was split
    // or read as a mark.
    bar.setItemText(wkxCommandByNumber(300), "Neu; (leer) ^!/ \xE2\x9C\xBF", true);
    EXPECT_STREQ(bar.itemTitle(wkxCommandByNumber(300)).c_str(), "Neu; (leer) ^!/ \xE2\x9C\xBF");
    EXPECT_EQ(plat::menuBar().menus()[1]->item(1)->text, "Neu; (leer) ^!/ \xE2\x9C\xBF");
    EXPECT_EQ(plat::menuBar().menus()[1]->item(1)->keyEquivalent, 0);
    EXPECT_EQ(plat::menuBar().menus()[1]->count(), 3);
    // The text-only form leaves the caption.
    bar.setItemTextCF(wkxCommandByNumber(301), tString("Öffnen", 0), false);
    EXPECT_STREQ(bar.itemTitle(wkxCommandByNumber(301)).c_str(), "Open");
    EXPECT_EQ(plat::menuBar().menus()[1]->item(2)->text, "Öffnen");
}

TEST_F(MenuBarTest, MenusAreAddedInsertedAndRemoved) {
    wkxMenu bar(uint16_t(128));
    bar.addMenu(wkxCommandByPosition(kwkxFirstMenu), "Extra");
    ASSERT_EQ(wkxMenuBarMenus->popups.size(), 4u);
    EXPECT_EQ(wkxMenuBarMenus->popups[3]->menuRef()->title(), "Extra");
    // The sum is 65666, which the 16-bit cast brings down to 130.
    EXPECT_EQ(wkxMenuBarMenus->popups[3]->menuID(), int16_t(128 + 3 + 0xFFFF));
    EXPECT_EQ(plat::menuBar().menus().size(), 3u); // not in the bar
    auto* own = new wkxPopup(plat::newMenu(140, "Mine"));
    // Position 0 is element 1, so the new menu goes in front of File in the list and in the bar.
    // The list holds it from here until removeMenuAt hands it back as a unique_ptr.
    bar.insertMenu(wkxCommandByPosition(0), 0, own);
    EXPECT_EQ(wkxMenuBarMenus->popups[1], own);
    EXPECT_EQ(plat::menuBar().menus()[1]->title(), "Mine");

    // The upper half of the number is the element plus one: 2 means element 1. Below, 9 lies past
    // the end of the list and 0 stands for no element, and both answer null.
    std::unique_ptr<wkxPopup> taken = bar.removeMenuAt(0x20000); // element 1
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->menuID(), 140);
    EXPECT_EQ(plat::menuBar().menus()[1]->title(), "File");
    EXPECT_EQ(bar.removeMenuAt(0x90000), nullptr);
    EXPECT_EQ(bar.removeMenuAt(0), nullptr);

    bar.removeItem(wkxCommandByNumber(301));
    EXPECT_FALSE(bar.exists(wkxCommandByNumber(301)));
    // Open is gone from the system menu as well, so Close has moved up from item 3 to item 2.
    EXPECT_EQ(plat::menuBar().menus()[1]->item(2)->text, "Close");
    // By position a whole menu goes. The bar drops from three to 2 and the list from four to 3, as
    // Extra is in the list only.
    bar.removeItem(wkxCommandByPosition(1)); // the Paint menu
    EXPECT_EQ(plat::menuBar().menus().size(), 2u);
    EXPECT_EQ(wkxMenuBarMenus->popups.size(), 3u);
}

TEST_F(MenuBarTest, MenuResultsTurnIntoCommands) {
    wkxMenu bar(uint16_t(128));
    uint16_t command = 0;
    // A menu result pairs the menu's id with an item counted from 1, so item 2 of menu 130 is
    // Shapes, command 401.
    EXPECT_EQ(bar.commandForMenuResult(plat::menuResult(130, 2), &command),
              wkxMenuBarMenus->popups[2]);
    EXPECT_EQ(command, 401);
    // The two items the system menu lost still count.
    bar.commandForMenuResult(plat::menuResult(129, 5), &command);
    EXPECT_EQ(command, 330);
    // Paint has three items, so item 9 has no command and gives 0xFFFF. A result of 0, meaning
    // nothing was chosen, gives the same number and no popup.
    bar.commandForMenuResult(plat::menuResult(130, 9), &command);
    EXPECT_EQ(command, 0xFFFF);
    EXPECT_EQ(bar.commandForMenuResult(0, &command), nullptr);
    EXPECT_EQ(command, 0xFFFF);
    EXPECT_EQ(bar.commandForMenuResult(plat::menuResult(77, 1), &command), nullptr);
}

TEST_F(MenuBarTest, APressInTheBarChoosesAnItemByMouse) {
    wkxMenu bar(uint16_t(128));
    MenuWindow* w = window(&bar);
    const std::vector<plat::MenuBar::Title> titles = plat::menuBar().titles();
    ASSERT_EQ(titles.size(), 4u); // the application menu, then the three
    const int16_t fileX = int16_t((titles[2].left + titles[2].right) / 2);
    // Laid out with its top at 20, the height of the bar, so the rectangles are where the menu
    // will appear on the screen. Item 1 here, counted from 0, is Open.
    const plat::MenuLayout layout = plat::layoutMenu(*titles[2].menu, titles[2].left, 20);
    const plat::Rect open = layout.items[1];
    press(fileX, 10);
    input(plat::InputEvent::Kind::MouseMoved, int16_t(open.left + 5), int16_t(open.top + 3), 30);
    input(plat::InputEvent::Kind::MouseUp, int16_t(open.left + 5), int16_t(open.top + 3), 60);
    // Answers the window that received the command, which the click test below uses to tell a
    // choice from a cancelled menu.
    EXPECT_EQ(wkxMenuBarPress(record(plat::kMouseDown, fileX, 10)), w);
    EXPECT_EQ(log, (Log{"w.willTrack", "w.command 301", "w.didTrack"}));
    EXPECT_EQ(plat::menuBar().hilitedMenu(), 0);
    EXPECT_EQ(plat::windowServer().windowCount(), 1u); // the pulled-down menu is gone
}

// A click on a title (pressed and released there) leaves its menu down; the
// next press chooses as a held one does, or closes it and is used up.
TEST_F(MenuBarTest, AClickOnATitleLeavesItsMenuDownUntilTheNextPress) {
    wkxMenu bar(uint16_t(128));
    MenuWindow* w = window(&bar);
    const std::vector<plat::MenuBar::Title> titles = plat::menuBar().titles();
    const int16_t fileX = int16_t((titles[2].left + titles[2].right) / 2);
    const int16_t paintX = int16_t((titles[3].left + titles[3].right) / 2);
    const plat::Rect open = plat::layoutMenu(*titles[2].menu, titles[2].left, 20).items[1];
    const plat::Rect brush = plat::layoutMenu(*titles[3].menu, titles[3].left, 20).items[0];
    using Kind = plat::InputEvent::Kind;
    struct Input {
        Kind kind;
        int16_t h, v;
        // A gap of 0 puts an input at the same moment as the one before it.
        int gap = 100; // ms after the one before
    };
    const Input onOpen{Kind::MouseMoved, int16_t(open.left + 5), int16_t(open.top + 3)};
    const Input onBrush{Kind::MouseMoved, int16_t(brush.left + 5), int16_t(brush.top + 3)};
    // Moves to the point first and then presses and releases there, each step 100 ms after the
    // last.
    const auto clickAt = [](const Input& at) {
        return std::vector<Input>{at, {Kind::MouseDown, at.h, at.v}, {Kind::MouseUp, at.h, at.v}};
    };
    const struct {
        const char* what;
        std::vector<Input> after;
        Log wanted;
    } cases[] = {
        {"a click on an item chooses it", clickAt(onOpen),
         {"w.willTrack", "w.command 301", "w.didTrack"}},
        {"a click too quick for the pointer's state, seen in the queue",
         {onOpen, {Kind::MouseDown, onOpen.h, onOpen.v}, {Kind::MouseUp, onOpen.h, onOpen.v, 0}},
         {"w.willTrack", "w.command 301", "w.didTrack"}},
        {"moved to another title, its item chosen",
         {{Kind::MouseMoved, paintX, 10}, onBrush, {Kind::MouseDown, onBrush.h, onBrush.v},
          {Kind::MouseUp, onBrush.h, onBrush.v}},
         {"w.willTrack", "w.command 400", "w.didTrack"}},
        {"pressed on an item, released outside",
         {onOpen, {Kind::MouseDown, onOpen.h, onOpen.v}, {Kind::MouseMoved, 300, 200},
          {Kind::MouseUp, 300, 200}},
         {"w.willTrack", "w.didTrack"}},
        {"a click outside closes it", clickAt({Kind::MouseMoved, 300, 200}),
         {"w.willTrack", "w.didTrack"}},
        {"a click on its title again closes it", clickAt({Kind::MouseMoved, fileX, 10}),
         {"w.willTrack", "w.didTrack"}},
        {"Escape closes it", {{Kind::KeyDown, 0, 0}}, {"w.willTrack", "w.didTrack"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        press(fileX, 10);
        // The event loop hands the press to the bar: it is not queued then.
        mouseDownsQueued();
        // The release on the title itself, 30 ms after the press, is what makes this a click and
        // leaves the menu down.
        input(Kind::MouseUp, fileX, 10, 30);
        int at = 0;
        for (const Input& i : c.after) {
            // Adds up the gaps, since the script wants times counted from now: a move, a press and
            // a release with the usual gap fall at 100, 200 and 300 ms.
            at += i.gap;
            if (i.kind == Kind::KeyDown) {
                plat::InputEvent key;
                key.kind = Kind::KeyDown;
                // The key code of Escape. Keys go to the display's script directly, as the helper
                // for input takes pointer positions.
                key.keyCode = 0x35;
                display->script(clock->now() + std::chrono::milliseconds(at), key);
            } else {
                input(i.kind, i.h, i.v, at);
            }
        }
        // A choice logs three lines, the command standing between the two hooks; a menu closed
        // without one logs two.
        const bool chosen = c.wanted.size() == 3;
        EXPECT_EQ(wkxMenuBarPress(record(plat::kMouseDown, fileX, 10)), chosen ? w : nullptr);
        EXPECT_EQ(log, c.wanted);
        EXPECT_EQ(plat::menuBar().hilitedMenu(), 0);
        EXPECT_EQ(plat::windowServer().windowCount(), 1u) << "the menus are gone";
        EXPECT_EQ(mouseDownsQueued(), 0u) << "the menu's press does not reach the window";
        // Lets go of Escape, so that it does not count as held down in the case after it. Where no
        // key was pressed this does no harm.
        plat::InputEvent up;
        up.kind = Kind::KeyUp;
        up.keyCode = 0x35;
        plat::events().deliverInput(up);
    }
}

TEST_F(MenuBarTest, AMenuCommandReachesTheWindowThroughTheEventLoop) {
    wkxMenuLoopServices services;
    // The object is local to the test, so it has to be taken out again before the test ends.
    wkxSetLoopServices(&services);
    // The one loop-services object takes the cursor changes too.
    services.setCursor(dcCursorNumber(dcCursorWatch), kwkxCursorSwapOptions);
    EXPECT_EQ(dcGetCursor(), dcCursorNumber(dcCursorWatch));
    EXPECT_FALSE(services.arrowIsCurrent());
    services.resetCursor();
    EXPECT_TRUE(services.arrowIsCurrent());
    wkxMenu bar(uint16_t(128));
    window(&bar);
    const std::vector<plat::MenuBar::Title> titles = plat::menuBar().titles();
    const plat::MenuLayout paint = plat::layoutMenu(*titles[3].menu, titles[3].left, 20);
    const int16_t x = int16_t(titles[3].left + 4);
    press(x, 8);
    input(plat::InputEvent::Kind::MouseUp, int16_t(paint.items[0].left + 4),
          int16_t(paint.items[0].top + 4), 30);
    // Nothing calls wkxMenuBarPress here: the event loop takes the press out of the queue and has
    // to bring it to the bar itself.
    drain();
    wkxSetLoopServices(nullptr);
    EXPECT_EQ(log, (Log{"w.willTrack", "w.command 400", "w.didTrack"}));
    // A command disabled for a modal window is disabled wherever it stands.
    plat::menuBar().applicationMenu()->item(1)->enabled = true;
    // Item 1 was switched on just before, so its check would show if the call disabled more than
    // Quit.
    services.disableMenuCommand(plat::kHICommandQuit);
    EXPECT_FALSE(plat::menuBar().applicationMenu()->item(2)->enabled);
    EXPECT_TRUE(plat::menuBar().applicationMenu()->item(1)->enabled);
}

TEST_F(MenuBarTest, ADisabledItemCannotBeChosenAndQuitPostsTheQuitEvent) {
    wkxMenu bar(uint16_t(128));
    window(&bar);
    bar.enableItem(wkxCommandByNumber(301), false, true);
    const std::vector<plat::MenuBar::Title> titles = plat::menuBar().titles();
    const plat::MenuLayout file = plat::layoutMenu(*titles[2].menu, titles[2].left, 20);
    const int16_t fileX = int16_t(titles[2].left + 4);
    press(fileX, 10);
    input(plat::InputEvent::Kind::MouseUp, int16_t(file.items[1].left + 4),
          int16_t(file.items[1].top + 4), 30);
    // Calls the toolbox directly. A release over the disabled Open answers 0, the same as no
    // choice.
    EXPECT_EQ(plat::menuSelect(plat::Point{10, fileX}), 0);

    const plat::MenuLayout app = plat::layoutMenu(*titles[0].menu, titles[0].left, 20);
    const int16_t appX = int16_t(titles[0].left + 4);
    press(appX, 10);
    input(plat::InputEvent::Kind::MouseUp, int16_t(app.items[1].left + 4),
          int16_t(app.items[1].top + 4), 30);
    // Quit is enabled and is chosen, yet the answer is 0 again: the choice arrives as an event in
    // the queue, which the lines below take out.
    EXPECT_EQ(plat::menuSelect(plat::Point{10, appX}), 0);
    plat::EventRecord r;
    ASSERT_TRUE(plat::events().waitNextEvent(plat::eventMaskOf(plat::kHighLevelEvent), 0, &r));
    EXPECT_EQ(uint32_t(r.message), 0x61657674u); // 'aevt'; a copy, as the record is packed
}

TEST_F(MenuBarTest, TheApplicationMenuIsAdopted) {
    // Replaces the menu made in SetUp, so it has to come before the wkxMenu is created.
    resources.menu(128, "Hello", {"About\\320", "Sounds\\322", "-", "Help\\323"});
    wkxMenu bar(uint16_t(128));
    // Turns four items into seven: Preferences comes in after About with a separator on either
    // side of it, and the old separator stays before Help.
    bar.adoptApplicationMenu();
    // Preferences moves after About; separators keep the item numbers of the
    // system menu and the list's positions the same.
    const plat::MenuRef first = wkxMenuBarMenus->popups[0]->menuRef();
    std::vector<std::string> texts;
    for (uint16_t i = 1; i <= first->count(); ++i)
        texts.push_back(first->item(i)->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"About", "-", "Preferences\u2026", "-", "Sounds",
                                               "-", "Help"}));
    const wkxMenuItemList& items = wkxMenuBarMenus->popups[0]->items();
    // Same length and same order in both, so item number i + 1 of the system menu always belongs
    // to position i of the list.
    ASSERT_EQ(items.size(), texts.size());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->caption.c_str(), texts[i]);
    EXPECT_EQ(first->item(3)->commandID, plat::kHICommandPreferences);
    // A command number has 16 bits, so it keeps the lower half of the identifier 'pref', the
    // letters e (0x65) and f (0x66).
    EXPECT_EQ(items[2]->command, 0x6566);
    const plat::MenuRef app = plat::menuBar().applicationMenu();
    // Preferences has left the application menu, and Quit alone remains there as item 1.
    ASSERT_EQ(app->count(), 1);
    EXPECT_EQ(app->item(1)->commandID, plat::kHICommandQuit);
}

TEST_F(MenuBarTest, VisibilityFollowsHideAndShow) {
    EXPECT_TRUE(wkxIsMenuBarVisible());
    wkxHideMenuBar();
    EXPECT_FALSE(wkxIsMenuBarVisible());
    wkxShowMenuBar();
    EXPECT_TRUE(wkxIsMenuBarVisible());
    // The tests above lay out their pulled-down menus from this same height.
    EXPECT_EQ(wkxMenuBarHeight(), 20);
}

TEST_F(MenuBarTest, TheBarAndAPulledDownMenuLookAsTheThemeDrawsThem) {
    resources.menu(200, "Sizes", {"Small\\411"});
    // Replaces Paint with rows that differ in what has to be drawn: a shortcut, a separator, items
    // with a mark, and a disabled item.
    resources.menu(130, "Paint",
                   {"Brush\\400\\!keyB", MenuResources::Item("Sizes\\401", 200), "-",
                    MenuResources::Item("Shapes\\402", 18),
                    MenuResources::Item("Eraser\\403", 0, false)});
    wkxMenu bar(uint16_t(128));
    // Highlighted before the screen is composed, so that the picture of the bar shows the Paint
    // title in that state.
    plat::hiliteMenu(130);
    plat::windowServer().compose();
    EXPECT_TRUE(plat::testing::matchesGolden(plat::windowServer().screen(), golden("bar.png")));
    plat::MenuRef paint = plat::menuBar().menuWithID(130);
    // Laid out at the origin, so that the frame's width and height are just the size the offscreen
    // port needs.
    const plat::MenuLayout layout = plat::layoutMenu(*paint, 0, 0);
    auto port =
        plat::GraphicsPort::createOffscreen(layout.frame.width(), layout.frame.height(), 32);
    plat::drawMenu(*paint, *port, 1);
    EXPECT_TRUE(plat::testing::matchesGolden(port->surface(), golden("menu.png")));
}

} // namespace
