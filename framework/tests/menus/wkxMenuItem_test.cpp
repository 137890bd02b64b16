/*
 * Checks the two parsers for menu item texts by tables: one turns a shortcut such as "!keyF1" into
 * a key code and modifiers, the other splits a whole item text into caption, command number and
 * shortcut.
 */
#include "framework/menus/wkxMenuItem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct ShortcutCase {
    const char* text;
    uint8_t key;
    uint8_t modifiers;
};

TEST(Shortcuts, MarksAndKeyNamesGiveKeyCodesAndModifiers) {
    // In "^+keyF12" the two marks set Control and Shift, and the name gives 123. Names of
    // modifiers add up in the same way before the final key.
    const ShortcutCase cases[] = {
        {"!keyESCAPE", 27, kwkxModCommand},
        {"^+keyF12", 123, kwkxModControl | kwkxModShift},
        {"keyNUM5", 101, 0},
        {"!keyF10", 121, kwkxModCommand}, // the longest name: not F1 then 0
        {"!keyF1", 112, kwkxModCommand},
        {"?keyDOWN", 40, kwkxModOption},
        {"!N", 'N', kwkxModCommand},
        {"!keyA", 65, kwkxModCommand},
        {"keyCOMMANDkeySHIFTkeyZ", 90, kwkxModCommand | kwkxModShift},
        {"!AB", 'B', kwkxModCommand},    // a later key replaces the earlier one
        {"!keyzz+", 0, kwkxModCommand},  // an unknown name ends the shortcut
        {"!keyBOX", 88, kwkxModCommand}, // keyB, then O, then X
        {"!key", 'y', kwkxModCommand},   // too short for a name: only the k goes
        {"keySPACE!", 32, kwkxModCommand},
        {"keyDELETE", 46, 0},
        {"keyRETURN", 13, 0},
        {"keyenter", 0, 0}, // names are case-sensitive
        {"", 0, 0},
    };
    for (const ShortcutCase& c : cases) {
        const wkxKeyInfo k = wkxParseShortcut(c.text);
        EXPECT_EQ(k.keyCode, c.key) << c.text;
        EXPECT_EQ(k.modifiers, c.modifiers) << c.text;
        // These two stay 0 even for a plain letter such as "!N", which is found in keyCode.
        EXPECT_EQ(k.character, 0) << c.text;
        EXPECT_EQ(k.zero, 0) << c.text;
    }
}

struct ItemCase {
    const char* text;
    const char* caption;
    uint16_t command;
    uint8_t key;
    uint8_t modifiers;
};

TEST(MenuItems, ItemTextsGiveCaptionCommandAndShortcut) {
    // Each doubled backslash is a single one in the text. "Open\301\!keyO" splits there into the
    // caption Open, command 301 and a shortcut with key 79, the letter O.
    const ItemCase cases[] = {
        {"Open\\301\\!keyO", "Open", 301, 79, kwkxModCommand},
        {"Plain", "Plain", 0, 0, 0},
        {"Numbered\\42", "Numbered", 42, 0, 0},
        {"-", "-", 0, 0, 0},
        {"-\\12\\!A", "-\\12\\!A", 0, 0, 0}, // a separator keeps its whole text
        {"Pinsel ü\\7", "Pinsel ü", 7, 0, 0},
        {"Odd ;^!(/ name\\5", "Odd ;^!(/ name", 5, 0, 0},
        {"\\9", "", 9, 0, 0},
    };
    for (const ItemCase& c : cases) {
        auto item = wkxParseMenuItem(c.text, 3);
        EXPECT_STREQ(item->caption.c_str(), c.caption) << c.text;
        EXPECT_EQ(item->command, c.command) << c.text;
        EXPECT_EQ(item->shortcut.keyCode, c.key) << c.text;
        EXPECT_EQ(item->shortcut.modifiers, c.modifiers) << c.text;
        // The position is the caller's 3, handed through whatever the text holds.
        EXPECT_EQ(item->position, 3);
    }
}

} // namespace
