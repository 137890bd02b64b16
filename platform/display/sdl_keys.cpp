/*
 * Translates SDL's keyboard input into the program's key codes, characters and modifier bits. The
 * key code comes from the key's position through a table, while the character comes from SDL's
 * keycode, which already follows the keyboard layout. The modifiers have to be converted first,
 * since the character lookup tests the program's bits and not SDL's. Ctrl acts as the command key
 * and the GUI key as control, both in the table and in the bits, so the two must be changed
 * together.
 */
#include "platform/display/sdl_keys.h"
#include "platform/toolbox/Events.h"

#include <array>

namespace plat::sdl {

namespace {

// Rows may stand in any order, and two scan codes may share a code, as left and right Shift do. If
// a scan code were listed twice, the later row would win.
struct Pair {
    SDL_Scancode scancode;
    uint8_t code;
};

// Scan codes name key positions, as the virtual key codes do.
constexpr Pair kKeys[] = {
    {SDL_SCANCODE_A, 0x00},
    {SDL_SCANCODE_S, 0x01},
    {SDL_SCANCODE_D, 0x02},
    {SDL_SCANCODE_F, 0x03},
    {SDL_SCANCODE_H, 0x04},
    {SDL_SCANCODE_G, 0x05},
    {SDL_SCANCODE_Z, 0x06},
    {SDL_SCANCODE_X, 0x07},
    {SDL_SCANCODE_C, 0x08},
    {SDL_SCANCODE_V, 0x09},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x0A},
    {SDL_SCANCODE_B, 0x0B},
    {SDL_SCANCODE_Q, 0x0C},
    {SDL_SCANCODE_W, 0x0D},
    {SDL_SCANCODE_E, 0x0E},
    {SDL_SCANCODE_R, 0x0F},
    {SDL_SCANCODE_Y, 0x10},
    {SDL_SCANCODE_T, 0x11},
    {SDL_SCANCODE_1, 0x12},
    {SDL_SCANCODE_2, 0x13},
    {SDL_SCANCODE_3, 0x14},
    {SDL_SCANCODE_4, 0x15},
    {SDL_SCANCODE_6, 0x16},
    {SDL_SCANCODE_5, 0x17},
    {SDL_SCANCODE_EQUALS, 0x18},
    {SDL_SCANCODE_9, 0x19},
    {SDL_SCANCODE_7, 0x1A},
    {SDL_SCANCODE_MINUS, 0x1B},
    {SDL_SCANCODE_8, 0x1C},
    {SDL_SCANCODE_0, 0x1D},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1E},
    {SDL_SCANCODE_O, 0x1F},
    {SDL_SCANCODE_U, 0x20},
    {SDL_SCANCODE_LEFTBRACKET, 0x21},
    {SDL_SCANCODE_I, 0x22},
    {SDL_SCANCODE_P, 0x23},
    {SDL_SCANCODE_RETURN, 0x24},
    {SDL_SCANCODE_L, 0x25},
    {SDL_SCANCODE_J, 0x26},
    {SDL_SCANCODE_APOSTROPHE, 0x27},
    {SDL_SCANCODE_K, 0x28},
    {SDL_SCANCODE_SEMICOLON, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2A},
    {SDL_SCANCODE_COMMA, 0x2B},
    {SDL_SCANCODE_SLASH, 0x2C},
    {SDL_SCANCODE_N, 0x2D},
    {SDL_SCANCODE_M, 0x2E},
    {SDL_SCANCODE_PERIOD, 0x2F},
    {SDL_SCANCODE_TAB, 0x30},
    {SDL_SCANCODE_SPACE, 0x31},
    {SDL_SCANCODE_GRAVE, 0x32},
    {SDL_SCANCODE_BACKSPACE, 0x33},
    {SDL_SCANCODE_ESCAPE, 0x35},
    {SDL_SCANCODE_LCTRL, kVKCommand},
    {SDL_SCANCODE_RCTRL, kVKCommand},
    {SDL_SCANCODE_LSHIFT, kVKShift},
    {SDL_SCANCODE_RSHIFT, kVKShift},
    {SDL_SCANCODE_CAPSLOCK, kVKCapsLock},
    {SDL_SCANCODE_LALT, kVKOption},
    {SDL_SCANCODE_RALT, kVKOption},
    {SDL_SCANCODE_LGUI, kVKControl},
    {SDL_SCANCODE_RGUI, kVKControl},
    {SDL_SCANCODE_F17, 0x40},
    {SDL_SCANCODE_KP_PERIOD, 0x41},
    {SDL_SCANCODE_KP_MULTIPLY, 0x43},
    {SDL_SCANCODE_KP_PLUS, 0x45},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x47},
    {SDL_SCANCODE_KP_DIVIDE, 0x4B},
    {SDL_SCANCODE_KP_ENTER, 0x4C},
    {SDL_SCANCODE_KP_MINUS, 0x4E},
    {SDL_SCANCODE_F18, 0x4F},
    {SDL_SCANCODE_F19, 0x50},
    {SDL_SCANCODE_KP_EQUALS, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_1, 0x53},
    {SDL_SCANCODE_KP_2, 0x54},
    {SDL_SCANCODE_KP_3, 0x55},
    {SDL_SCANCODE_KP_4, 0x56},
    {SDL_SCANCODE_KP_5, 0x57},
    {SDL_SCANCODE_KP_6, 0x58},
    {SDL_SCANCODE_KP_7, 0x59},
    {SDL_SCANCODE_F20, 0x5A},
    {SDL_SCANCODE_KP_8, 0x5B},
    {SDL_SCANCODE_KP_9, 0x5C},
    {SDL_SCANCODE_F5, 0x60},
    {SDL_SCANCODE_F6, 0x61},
    {SDL_SCANCODE_F7, 0x62},
    {SDL_SCANCODE_F3, 0x63},
    {SDL_SCANCODE_F8, 0x64},
    {SDL_SCANCODE_F9, 0x65},
    {SDL_SCANCODE_F11, 0x67},
    {SDL_SCANCODE_F13, 0x69},
    {SDL_SCANCODE_F16, 0x6A},
    {SDL_SCANCODE_F14, 0x6B},
    {SDL_SCANCODE_F10, 0x6D},
    {SDL_SCANCODE_F12, 0x6F},
    {SDL_SCANCODE_F15, 0x71},
    {SDL_SCANCODE_INSERT, 0x72},
    {SDL_SCANCODE_HOME, 0x73},
    {SDL_SCANCODE_PAGEUP, 0x74},
    {SDL_SCANCODE_DELETE, 0x75},
    {SDL_SCANCODE_F4, 0x76},
    {SDL_SCANCODE_END, 0x77},
    {SDL_SCANCODE_F2, 0x78},
    {SDL_SCANCODE_PAGEDOWN, 0x79},
    {SDL_SCANCODE_F1, 0x7A},
    {SDL_SCANCODE_LEFT, 0x7B},
    {SDL_SCANCODE_RIGHT, 0x7C},
    {SDL_SCANCODE_DOWN, 0x7D},
    {SDL_SCANCODE_UP, 0x7E},
};

// Spreads the pairs into an array indexed by scan code, so that a lookup is a single read and not
// a search.
std::array<uint8_t, SDL_NUM_SCANCODES> makeTable() {
    std::array<uint8_t, SDL_NUM_SCANCODES> t;
    // 0xFF marks a key without a code; 0 could not, being the code of the A key.
    t.fill(0xFF);
    for (const Pair& p : kKeys)
        t[p.scancode] = p.code;
    return t;
}

} // namespace

uint8_t virtualKeyCode(SDL_Scancode scancode) {
    // Built at the first call and kept for the later ones.
    static const auto table = makeTable();
    const int index = int(scancode);
    // A value outside the table gets the same 0xFF as an unlisted key; the display drops such a
    // key unless its text follows.
    if (index < 0 || index >= SDL_NUM_SCANCODES) return 0xFF;
    return table[size_t(index)];
}

// Gives a key's character from its keycode alone; on a key press the display prefers the typed
// text when that is a single ASCII character. The named keys are settled before the modifiers are
// looked at, so Shift-Tab is still 9.
uint8_t keyCharacter(SDL_Keycode sym, uint16_t mods) {
    switch (sym) {
    case SDLK_RETURN:
        return 13;
    case SDLK_KP_ENTER:
        return 3;
    case SDLK_TAB:
        return 9;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_ESCAPE:
        return 27;
    // Needs its own case, as do Return, Tab, Backspace and Escape: their keycodes lie outside the
    // printable range tested below and would give 0.
    case SDLK_DELETE:
        return 127;
    case SDLK_LEFT:
        return 28;
    case SDLK_RIGHT:
        return 29;
    case SDLK_UP:
        return 30;
    case SDLK_DOWN:
        return 31;
    case SDLK_HOME:
        return 1;
    case SDLK_END:
        return 4;
    case SDLK_PAGEUP:
        return 11;
    case SDLK_PAGEDOWN:
        return 12;
    case SDLK_INSERT:
        return 5; // help
    default:
        break;
    }
    // Two ranges, because SDL's keycodes for F13 and up do not follow on from F12. All of them
    // give 0x10, so the character does not tell one function key from another.
    if ((sym >= SDLK_F1 && sym <= SDLK_F12) || (sym >= SDLK_F13 && sym <= SDLK_F24)) return 0x10;
    // Keys such as the keypad digits have keycodes far above ASCII and end here with 0, as do
    // letters beyond ASCII, such as é at 0xE9.
    if (sym < 0x20 || sym >= 0x7F) return 0;
    uint8_t ch = uint8_t(sym);
    if (ch >= 'a' && ch <= 'z') {
        // Control is tested before Shift and Caps Lock and wins over them: 'c' gives 99 - 97 + 1 =
        // 3 with or without Shift.
        if (mods & kControlKey) return uint8_t(ch - 'a' + 1);
        // Shift and Caps Lock together still give a capital; they do not cancel out.
        if (mods & (kShiftKey | kAlphaLock)) ch = uint8_t(ch - 'a' + 'A');
    }
    // Only letters are shifted here: Shift with '1' still returns '1', and the shifted character
    // comes from the text after the key press.
    return ch;
}

// SDL's masks cover the left and right keys, so either side sets the bit. Ctrl with Shift gives
// kCmdKey | kShiftKey; states not tested here, such as Num Lock, are dropped.
uint16_t modifiers(SDL_Keymod mod) {
    uint16_t m = 0;
    if (mod & KMOD_CTRL) m |= kCmdKey;
    if (mod & KMOD_SHIFT) m |= kShiftKey;
    if (mod & KMOD_ALT) m |= kOptionKey;
    if (mod & KMOD_GUI) m |= kControlKey;
    if (mod & KMOD_CAPS) m |= kAlphaLock;
    return m;
}

} // namespace plat::sdl
