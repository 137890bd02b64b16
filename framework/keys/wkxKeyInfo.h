#pragma once
// Keyboard decoding into the framework's own key codes, and the system UI
// mode helpers used when the menu bar is hidden or shown.

#include "platform/toolbox/Events.h"

#include <cstdint>

// The framework's key codes for keys without a character of their own.
enum : uint8_t {
    kwkxKeyNone = 255,
    kwkxKeyControl = 1,
    kwkxKeyCommand = 2,
    kwkxKeyShift = 4,
    kwkxKeyBackspace = 8, // also the option key
    kwkxKeyTab = 9,
    kwkxKeyReturn = 13,
    kwkxKeyEscape = 27,
    kwkxKeySpace = 32,
    kwkxKeyPageUp = 33,
    kwkxKeyPageDown = 34,
    kwkxKeyEnd = 35,
    kwkxKeyHome = 36,
    kwkxKeyLeft = 37,
    kwkxKeyUp = 38,
    kwkxKeyRight = 39,
    kwkxKeyDown = 40,
    kwkxKeyHelp = 45,
    kwkxKeyDelete = 46,
    kwkxKeyF1 = 112,
};

// Modifier bits of a key record.
enum : uint8_t {
    kwkxModControl = 1,
    kwkxModCommand = 2,
    kwkxModShift = 4,
    kwkxModOption = 8,
};

// The function-key character of key events.
constexpr uint8_t kwkxFunctionKeyChar = 0x10;

struct wkxKeyInfo {
    uint8_t keyCode = 0; // kwkxKeyNone for keys outside the table
    uint8_t modifiers = 0;
    uint8_t character = 0;
    uint8_t zero = 0;
    void clear() { keyCode = modifiers = character = zero = 0; }
};
static_assert(sizeof(wkxKeyInfo) == 4);

// The framework key code of a virtual key code (kwkxKeyNone when unlisted).
uint8_t wkxKeyCodeFromVirtual(uint8_t virtualKeyCode);
// Fills the key record from a key-down, key-up or auto-key record; any other
// record clears it.
void wkxDecodeKey(wkxKeyInfo* key, const plat::EventRecord& event);

// System UI mode: stored by the application, applied when the menu bar is
// hidden or shown.
void wkxSetSystemUIMode(uint32_t mode, uint32_t options);
void wkxEnableSystemUIMode(bool on);
bool wkxIsSystemUIModeEnabled();
bool wkxSystemUIModeOff();
void wkxApplySystemUIMode();
void wkxApplyAllHiddenMode();
void wkxApplySuppressedMode();
void wkxApplyNormalMode();
// Dock auto-hiding: on suppresses the system's interface and hides the menu
// bar when it was hidden already; off returns to the normal mode.
void wkxApplyDockAutoHide(bool on);
bool wkxIsDockAutoHide();
// Back to the state before any mode was set (tests).
void wkxResetSystemUIMode();
// The locked mode: set while small-kids mode holds the child in the
// program; wkxIsUnlocked answers 1 when it is not in force.
void wkxSetLockedMode(bool locked);
int16_t wkxIsUnlocked();
