/*
 * Decodes keyboard events into key records and keeps the system UI mode for the platform. Decoding
 * reads a lookup table built at compile time from the pair list, then lets a second list override
 * the result when the event carries the function-key character. The mode functions share
 * file-level state: the setters store values without calling the platform, and the apply functions
 * later pass on either the stored pair or fixed fallbacks, as modeOff decides.
 */
#include "framework/keys/wkxKeyInfo.h"
#include "framework/events/wkxToolbox.h"

#include "platform/toolbox/WindowManager.h"

#include <array>

namespace {

struct KeyPair {
    uint8_t virtualCode;
    uint8_t code;
};

// Virtual key code: framework key code. Letters and digits map to their
// characters, other keys to fixed numbers.
constexpr KeyPair kKeyTable[] = {
    {0x00, 65},  {0x01, 83},  {0x02, 68},  {0x03, 70},  {0x04, 72},  {0x05, 71},  {0x06, 90},
    {0x07, 88},  {0x08, 67},  {0x09, 86},  {0x0B, 66},  {0x0C, 81},  {0x0D, 87},  {0x0E, 69},
    {0x0F, 82},  {0x10, 89},  {0x11, 84},  {0x12, 49},  {0x13, 50},  {0x14, 51},  {0x15, 52},
    {0x16, 54},  {0x17, 53},  {0x19, 57},  {0x1A, 55},  {0x1C, 56},  {0x1D, 48},  {0x1F, 79},
    {0x20, 85},  {0x22, 73},  {0x23, 80},  {0x24, 13},  {0x25, 76},  {0x26, 74},  {0x28, 75},
    {0x2D, 78},  {0x2E, 77},  {0x30, 9},   {0x31, 32},  {0x33, 8},   {0x35, 27},  {0x37, 2},
    {0x38, 4},   {0x3A, 8},   {0x3B, 1},   {0x41, 110}, {0x43, 106}, {0x45, 107}, {0x4B, 111},
    {0x4C, 13},  {0x4E, 109}, {0x52, 96},  {0x53, 97},  {0x54, 98},  {0x55, 99},  {0x56, 100},
    {0x57, 101}, {0x58, 102}, {0x59, 103}, {0x5B, 104}, {0x5C, 105}, {0x60, 116}, {0x61, 117},
    {0x62, 118}, {0x63, 114}, {0x64, 119}, {0x65, 120}, {0x67, 122}, {0x69, 124}, {0x6B, 125},
    {0x6D, 121}, {0x6F, 123}, {0x71, 126}, {0x72, 45},  {0x73, 36},  {0x74, 33},  {0x75, 46},
    {0x77, 35},  {0x78, 113}, {0x79, 34},  {0x7A, 112}, {0x7B, 37},  {0x7C, 39},  {0x7D, 40},
    {0x7E, 38},
};

// With the function-key character: virtual key code of F1 to F15.
constexpr KeyPair kFunctionKeyTable[] = {
    {122, 112}, {120, 113}, {99, 114},  {118, 115}, {96, 116},  {97, 117},  {98, 118},  {100, 119},
    {101, 120}, {109, 121}, {103, 122}, {111, 123}, {105, 124}, {107, 125}, {113, 126},
};

// Entries are filled with kwkxKeyNone first, so that an unlisted virtual code does not read as 0.
// If a virtual code were listed twice, the later pair would win.
constexpr std::array<uint8_t, 256> makeLookup() {
    std::array<uint8_t, 256> t{};
    for (auto& v : t)
        v = kwkxKeyNone;
    for (const KeyPair& p : kKeyTable)
        t[p.virtualCode] = p.code;
    return t;
}
constexpr std::array<uint8_t, 256> kLookup = makeLookup();

// System UI mode: off until a mode with options is set.
bool modeOff = true;
// The stored pair survives wkxEnableSystemUIMode(false), so enabling again applies the last values
// set.
uint32_t storedMode = 0;
uint32_t storedOptions = 0;
bool dockAutoHide = true;
bool lockedMode = false;

} // namespace

uint8_t wkxKeyCodeFromVirtual(uint8_t virtualKeyCode) {
    return kLookup[virtualKeyCode];
}

void wkxDecodeKey(wkxKeyInfo* key, const plat::EventRecord& event) {
    if (!key) return;
    // Clearing comes before the event test, so a record that is not a key event ends with keyCode
    // 0, not kwkxKeyNone.
    key->clear();
    if (event.what != plat::kKeyDown && event.what != plat::kKeyUp && event.what != plat::kAutoKey)
        return;
    // The low byte of the message is the character and the next one the virtual code: 0x7A10 gives
    // character 0x10 and virtual code 122, which becomes key code 112.
    const uint8_t character = uint8_t(event.message & 0xFF);
    const uint8_t virtualCode = uint8_t((event.message >> 8) & 0xFF);
    key->keyCode = wkxKeyCodeFromVirtual(virtualCode);
    // Virtual code 118 is listed only in the function-key table, so it becomes 115 with this
    // character and kwkxKeyNone without it.
    if (character == kwkxFunctionKeyChar)
        for (const KeyPair& p : kFunctionKeyTable)
            if (p.virtualCode == virtualCode) key->keyCode = p.code;

    uint8_t mods = 0;
    if (event.modifiers & plat::kCmdKey) mods |= kwkxModCommand;
    if (event.modifiers & plat::kShiftKey) mods |= kwkxModShift;
    if (event.modifiers & plat::kOptionKey) mods |= kwkxModOption;
    if (event.modifiers & plat::kControlKey) mods |= kwkxModControl;
    key->modifiers = mods;

    // Command keys carry no character; control keys only their control
    // character from the 7-bit range.
    if (mods & kwkxModControl) {
        // Control is tested before command, so control and command together still keep a control
        // character such as 0x03.
        key->character = character < 0x80 ? character : 0;
    } else {
        key->character = (mods & kwkxModCommand) ? 0 : character;
    }
}

void wkxSetSystemUIMode(uint32_t mode, uint32_t options) {
    storedMode = mode;
    storedOptions = options;
    // Both values must be nonzero to switch the mode on. Otherwise the pair is stored but modeOff
    // stays as it was, so a mode already on goes on with the new values.
    if (mode != 0 && options != 0) modeOff = false;
}

void wkxEnableSystemUIMode(bool on) {
    modeOff = !on;
}
bool wkxIsSystemUIModeEnabled() {
    return !modeOff;
}
bool wkxSystemUIModeOff() {
    return modeOff;
}

void wkxApplySystemUIMode() {
    if (!modeOff) plat::setSystemUIMode(storedMode, storedOptions);
}

// The stored mode is ignored here; only its options are used, and only while the mode is on.
void wkxApplyAllHiddenMode() {
    plat::setSystemUIMode(3, modeOff ? 0 : storedOptions);
}

// Differs from wkxApplyNormalMode only in the fallback: mode 1 here, mode 0 there. While a stored
// mode is on, both apply the same pair.
void wkxApplySuppressedMode() {
    if (!modeOff) {
        plat::setSystemUIMode(storedMode, storedOptions);
    } else {
        plat::setSystemUIMode(1, 0);
    }
}

void wkxApplyNormalMode() {
    if (!modeOff) {
        plat::setSystemUIMode(storedMode, storedOptions);
    } else {
        plat::setSystemUIMode(0, 0);
    }
}

void wkxApplyDockAutoHide(bool on) {
    // This system is newer than the one whose dock had its own switch: the
    // system UI mode does the hiding.
    if (on) {
        plat::WindowManager& wm = plat::windowManager();
        // Read before the mode is applied, so the test below sees the menu bar as the caller left
        // it.
        const bool menuBarVisible = wm.isMenuBarVisible();
        wkxApplySuppressedMode();
        if (!menuBarVisible) wm.hideMenuBar();
    } else {
        wkxApplyNormalMode();
    }
    dockAutoHide = on;
}

bool wkxIsDockAutoHide() {
    return dockAutoHide;
}

void wkxResetSystemUIMode() {
    modeOff = true;
    storedMode = storedOptions = 0;
    dockAutoHide = true;
    lockedMode = false;
    plat::setSystemUIMode(0, 0);
}

void wkxSetLockedMode(bool locked) {
    lockedMode = locked;
}

int16_t wkxIsUnlocked() {
    return lockedMode ? 0 : 1;
}
