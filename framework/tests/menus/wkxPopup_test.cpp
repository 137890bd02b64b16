/*
 * Builds a bar of nested popup menus from resources and checks how the popups are built, searched,
 * changed and copied. Resource items carry their command number, and sometimes a key, as backslash
 * marks in the text, and may name a submenu. The first three tests make the bar, take a popup from
 * wkxMenuBarMenus and reach the deeper ones through it; the last two make popups directly.
 * Commands address an item by number or by zero-based position, while the items of a menuRef count
 * from one.
 */
#include "framework/events/wkxXcept.h"
#include "framework/tests/menus/MenuTestSetup.h"

namespace {

struct Popups : MenuFixture {
    void SetUp() override {
        MenuFixture::SetUp();
        resources.menu(128, "Hello", {"About\\320"});
        resources.menu(140, "Paint",
                       {"Brush\\400\\!keyB", MenuResources::Item("Colours\\401", 200), "-",
                        "Eraser\\402\\!+keyE", "Brush too\\400"});
        resources.menu(200, "Colours",
                       {"Red\\410\\!keyR", "Blue\\402", MenuResources::Item("More\\411", 201)});
        // Menu 140 leads to 200, 200 to 201 and 201 back to 140, so building has to break a loop.
        resources.menu(201, "More",
                       {"Pink\\420", "Back\\403", MenuResources::Item("Loop\\421", 140)});
        resources.bar(128, {128, 140});
    }
};

TEST_F(Popups, SubmenusAreBuiltFromMarksDepthFirst) {
    wkxMenu bar(uint16_t(128));
    // The popups follow the order in which the bar lists them, {128, 140}, so index 1 is menu 140.
    wkxPopup* paint = wkxMenuBarMenus->popups[1];
    EXPECT_TRUE(paint->isKindOf(wkxPopupClass));
    EXPECT_TRUE(paint->isKindOf(wkxMenuClass));
    ASSERT_NE(paint->submenus(), nullptr);
    ASSERT_EQ(paint->submenus()->popups.size(), 1u);
    wkxPopup* colours = paint->submenus()->popups[0];
    EXPECT_EQ(colours->menuID(), 200);
    ASSERT_NE(colours->submenus(), nullptr);
    // The menu that names its ancestor again is not built a second time.
    EXPECT_EQ(colours->submenus()->popups[0]->submenus(), nullptr);
    EXPECT_TRUE(plat::menuBar().isHierarchical(colours->menuRef()));
    EXPECT_EQ(paint->findByMenuID(201), colours->submenus()->popups[0]);
    // 128 stands beside this popup in the bar, not below it, so a search from here must miss it.
    EXPECT_EQ(paint->findByMenuID(128), nullptr);
    EXPECT_TRUE(paint->hasSubmenu(wkxCommandByNumber(401)));
    EXPECT_FALSE(paint->hasSubmenu(wkxCommandByNumber(400)));
    // There are five items, yet 4 is expected: the last zero-based position, which fits the -1 of
    // a popup without a menu.
    EXPECT_EQ(paint->menuCount(), 4);
}

TEST_F(Popups, ItemsAreFoundByCommandPositionAndKey) {
    wkxMenu bar(uint16_t(128));
    wkxPopup* paint = wkxMenuBarMenus->popups[1];
    // Two items with one number: by number the first, by position either.
    EXPECT_STREQ(paint->itemFor(wkxCommandByNumber(400))->caption.c_str(), "Brush");
    EXPECT_STREQ(paint->itemFor(wkxCommandByPosition(4))->caption.c_str(), "Brush too");
    EXPECT_EQ(paint->itemFor(wkxCommandByPosition(5)), nullptr);
    // 402 is in the popup itself, before the submenu's 402.
    wkxMenuItem* item = nullptr;
    wkxPopup* holder = nullptr;
    ASSERT_TRUE(paint->findItem(wkxCommandByNumber(402), &item, &holder));
    EXPECT_EQ(holder, paint);
    EXPECT_EQ(item->position, 3);
    ASSERT_TRUE(paint->findItem(wkxCommandByNumber(420), &item, &holder));
    EXPECT_EQ(holder->menuID(), 201);
    EXPECT_FALSE(paint->findItem(wkxCommandByNumber(999), &item, &holder));

    wkxKeyInfo key;
    // 69 is E, whose item also asks for shift through the plus sign before keyE.
    key.keyCode = 69;
    key.modifiers = kwkxModCommand;
    EXPECT_EQ(paint->itemForKey(key), nullptr); // the shift bit is missing
    key.modifiers = kwkxModCommand | kwkxModShift;
    EXPECT_STREQ(paint->itemForKey(key)->caption.c_str(), "Eraser");
    // 82 is R, the key of Red in menu 200, so the search has to go down into the submenu.
    key.keyCode = 82;
    key.modifiers = kwkxModCommand;
    ASSERT_TRUE(paint->findItemByKey(key, &item, &holder));
    EXPECT_EQ(holder->menuID(), 200);
}

TEST_F(Popups, ItemStateGoesToTheMenuThatHoldsTheItem) {
    wkxMenu bar(uint16_t(128));
    wkxPopup* paint = wkxMenuBarMenus->popups[1];
    wkxPopup* colours = paint->submenus()->popups[0];
    paint->checkPopupItem(wkxCommandByNumber(410), kwkxCheckMark);
    // item(1) is Red in this menu but Brush in the parent, so a mark set by index on the wrong
    // menu would show up in the next check.
    EXPECT_EQ(colours->menuRef()->item(1)->mark, kwkxCheckMark);
    EXPECT_EQ(paint->menuRef()->item(1)->mark, 0);
    EXPECT_TRUE(paint->isChecked(wkxCommandByNumber(410)));
    paint->enablePopupItem(wkxCommandByNumber(410), false);
    EXPECT_FALSE(colours->menuRef()->item(1)->enabled);
    EXPECT_TRUE(paint->menuRef()->item(1)->enabled);
    EXPECT_FALSE(paint->isEnabled(wkxCommandByNumber(410)));
    EXPECT_FALSE(paint->isEnabled(wkxCommandByNumber(999)));
    // The separator keeps its text, the others show only their captions.
    EXPECT_EQ(paint->menuRef()->item(3)->text, "-");
    EXPECT_EQ(paint->menuRef()->item(2)->text, "Colours");
    EXPECT_TRUE(paint->isSeparator(wkxCommandByPosition(2)));
}

TEST_F(Popups, AddedItemsKeepTheirNamesLiterally) {
    wkxPopup own(plat::newMenu(150, "Own"));
    // In Menu Manager item strings a semicolon splits items and a slash sets a key, so a parsed
    // name would change the count and the key equivalent.
    own.addMenu(wkxCommandByPosition(0xFFFF), "Red; Blue (big) ^!/", 7);
    own.addMenu(wkxCommandByPosition(0), "Grün", 8);
    ASSERT_EQ(own.menuRef()->count(), 2);
    EXPECT_EQ(own.menuRef()->item(1)->text, "Grün");
    EXPECT_EQ(own.menuRef()->item(2)->text, "Red; Blue (big) ^!/");
    EXPECT_EQ(own.menuRef()->item(2)->keyEquivalent, 0);
    EXPECT_STREQ(own.itemTitle(wkxCommandByNumber(7)).c_str(), "Red; Blue (big) ^!/");
    // Marks are not read here: the item is still found as 8, not 9, and gains no key.
    own.setPopupItemText(wkxCommandByNumber(8), "Gelb\\9\\!keyY");
    EXPECT_EQ(own.menuRef()->item(1)->text, "Gelb\\9\\!keyY");
    EXPECT_EQ(own.itemFor(wkxCommandByNumber(8))->shortcut.keyCode, 0);

    auto* sub = new wkxPopup(plat::newMenu(151, "Sub"));
    own.insertMenu(wkxCommandByPosition(0xFFFF), 0, sub);
    EXPECT_EQ(own.findByMenuID(151), sub);
    // Copies share items and submenus; the data lives as long as a copy.
    std::unique_ptr<wkxPopup> copy = std::make_unique<wkxPopup>(own);
    EXPECT_EQ(&copy->items(), &own.items());
    EXPECT_EQ(copy->record(), own.record());
    std::unique_ptr<wkxMenuItem> taken = own.takeItem(wkxCommandByNumber(7));
    ASSERT_NE(taken, nullptr);
    // Taking 7 leaves only 8, in the copy too; the inserted submenu adds nothing to items().
    EXPECT_EQ(copy->items().size(), 1u);
}

TEST_F(Popups, ANullMenuThrows) {
    try {
        wkxPopup p(static_cast<plat::MenuRef>(nullptr));
        FAIL();
    } catch (const wkxXcept& e) {
        EXPECT_EQ(e.code(), 2);
    }
    wkxPopup empty;
    EXPECT_EQ(empty.menuRef(), nullptr);
    EXPECT_EQ(empty.menuCount(), -1);
}

} // namespace
