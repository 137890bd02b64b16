/*
 * Checks how key events become key records and how the system UI mode helpers choose what to
 * apply. The decoding cases build an event, decode it and compare key code, modifier bits and
 * character. The UI mode cases set a mode, call a helper and read the result back from the
 * platform. That mode is shared state, so the fixture resets it before and after each case.
 */
#include "framework/keys/wkxKeyInfo.h"

#include "platform/toolbox/WindowManager.h"

#include <gtest/gtest.h>

namespace {

// Packs the message as the decoder reads it: the character in the low byte and the virtual key
// code in the byte above.
plat::EventRecord keyEvent(uint16_t what, uint8_t virtualCode, uint8_t ch, uint16_t mods) {
    plat::EventRecord e;
    e.what = what;
    e.message = uint32_t(virtualCode) << 8 | ch;
    e.modifiers = mods;
    return e;
}

// The fields up to mods describe the event; the last three are the values expected from decoding
// it.
struct KeyCase {
    const char* name;
    uint16_t what;
    uint8_t virtualCode;
    uint8_t ch;
    uint16_t mods;
    uint8_t code, modBits, character;
};

TEST(KeyDecoding, Table) {
    // Modifier bits are 1 for control and 2 for command, with shift and option together giving 12.
    // Letters give their capital's code whatever the character is, so virtual code 0 is 65.
    // Command alone clears the character, while control keeps 0x01 but drops 0xC4. A key in no
    // table gives 255 and keeps its character.
    const KeyCase cases[] = {
        {"command-A", plat::kKeyDown, 0x00, 'a', plat::kCmdKey, 65, 2, 0},
        {"control-A", plat::kKeyDown, 0x00, 0x01, plat::kControlKey, 65, 1, 0x01},
        {"control with a high character", plat::kKeyDown, 0x00, 0xC4, plat::kControlKey, 65, 1, 0},
        {"control and command keep the character", plat::kKeyDown, 0x00, 0x01,
         plat::kControlKey | plat::kCmdKey, 65, 3, 0x01},
        {"shift-option-S", plat::kAutoKey, 0x01, 0xEA, plat::kShiftKey | plat::kOptionKey, 83, 12,
         0xEA},
        {"F4 through the function-key table", plat::kKeyDown, 0x76, 0x10, 0, 115, 0, 0x10},
        {"F1 is in both tables", plat::kKeyUp, 0x7A, 0x10, 0, 112, 0, 0x10},
        {"F5 without the function character", plat::kKeyDown, 0x60, 0, 0, 116, 0, 0},
        {"return", plat::kKeyDown, 0x24, 13, 0, 13, 0, 13},
        {"keypad enter", plat::kKeyDown, 0x4C, 3, 0, 13, 0, 3},
        {"left arrow", plat::kKeyDown, 0x7B, 0x1C, 0, 37, 0, 0x1C},
        {"an unlisted key", plat::kKeyDown, 0x0A, 'x', 0, 255, 0, 'x'},
    };
    for (const KeyCase& c : cases) {
        wkxKeyInfo k;
        wkxDecodeKey(&k, keyEvent(c.what, c.virtualCode, c.ch, c.mods));
        EXPECT_EQ(k.keyCode, c.code) << c.name;
        EXPECT_EQ(k.modifiers, c.modBits) << c.name;
        EXPECT_EQ(k.character, c.character) << c.name;
        EXPECT_EQ(k.zero, 0) << c.name;
    }
}

TEST(KeyDecoding, DigitsGiveTheirCharacterCodes) {
    // The position in the array is the digit. The virtual codes do not run in order: 5 is 0x17 but
    // 6 is 0x16.
    const uint8_t digitKeys[] = {0x1D, 0x12, 0x13, 0x14, 0x15, 0x17, 0x16, 0x1A, 0x1C, 0x19};
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(wkxKeyCodeFromVirtual(digitKeys[d]), 48 + d) << d;
}

TEST(KeyDecoding, OtherEventsClearTheRecord) {
    wkxKeyInfo k;
    // Old values are planted so that clearing shows. The event carries a letter and the command
    // key, so its type alone must cause the record to be cleared.
    k.keyCode = 9;
    k.character = 'q';
    plat::EventRecord press = keyEvent(plat::kMouseDown, 0x00, 'a', plat::kCmdKey);
    wkxDecodeKey(&k, press);
    EXPECT_EQ(k.keyCode, 0);
    EXPECT_EQ(k.modifiers, 0);
    EXPECT_EQ(k.character, 0);
}

struct UIMode : ::testing::Test {
    void SetUp() override { wkxResetSystemUIMode(); }
    void TearDown() override {
        wkxResetSystemUIMode();
        // The reset covers the mode, not the menu bar, which one case hides and which is therefore
        // shown again here.
        plat::windowManager().showMenuBar();
    }
    // Reads mode and options back from the platform, so a case checks what took effect and not
    // what was requested.
    std::pair<uint32_t, uint32_t> applied() {
        uint32_t m = 0, o = 0;
        plat::getSystemUIMode(&m, &o);
        return {m, o};
    }
};

TEST_F(UIMode, NeverSetTheHelpersUseModesThreeOneAndZero) {
    EXPECT_TRUE(wkxSystemUIModeOff());
    wkxApplyAllHiddenMode();
    EXPECT_EQ(applied(), std::make_pair(3u, 0u));
    wkxApplySuppressedMode();
    EXPECT_EQ(applied(), std::make_pair(1u, 0u));
    wkxApplyNormalMode();
    EXPECT_EQ(applied(), std::make_pair(0u, 0u));
}

TEST_F(UIMode, AModeWithOptionsSwitchesOnAndIsApplied) {
    wkxSetSystemUIMode(4, 0);
    EXPECT_FALSE(wkxIsSystemUIModeEnabled()) << "options 0 leave the switch off";
    wkxSetSystemUIMode(4, 8);
    EXPECT_TRUE(wkxIsSystemUIModeEnabled());
    // With the switch on, the suppressed helper uses the stored mode 4, while the all-hidden one
    // keeps its own mode 3 and takes just the options 8.
    wkxApplySuppressedMode();
    EXPECT_EQ(applied(), std::make_pair(4u, 8u));
    wkxApplyAllHiddenMode();
    EXPECT_EQ(applied(), std::make_pair(3u, 8u));
    // Once switched off, the stored mode and options no longer count, and the normal helper
    // applies 0 and 0.
    wkxEnableSystemUIMode(false);
    wkxApplyNormalMode();
    EXPECT_EQ(applied(), std::make_pair(0u, 0u));
}

TEST_F(UIMode, DockAutoHideKeepsAHiddenMenuBarHidden) {
    // Hidden beforehand, because applying a mode could bring the bar back; auto-hide has to leave
    // it as it found it.
    plat::windowManager().hideMenuBar();
    wkxApplyDockAutoHide(true);
    EXPECT_FALSE(plat::windowManager().isMenuBarVisible());
    EXPECT_EQ(applied(), std::make_pair(1u, 0u));
    wkxApplyDockAutoHide(false);
    EXPECT_FALSE(wkxIsDockAutoHide());
    EXPECT_EQ(applied(), std::make_pair(0u, 0u));
}

} // namespace
