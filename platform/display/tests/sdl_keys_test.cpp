/*
 * Checks the translation from SDL keys to toolbox keys in three steps: scan code to key code, SDL
 * modifier bits to toolbox bits, and key symbol with toolbox bits to a character.
 */
#include "platform/display/sdl_keys.h"
#include "platform/toolbox/Events.h"

#include <gtest/gtest.h>

namespace {

TEST(SDLKeys, ScanCodesMapToVirtualKeyCodes) {
    // 0xFF stands for a key with no code; 0 cannot, since it is the code of A.
    const struct {
        SDL_Scancode scancode;
        uint8_t code;
    } cases[] = {
        {SDL_SCANCODE_A, 0x00},
        {SDL_SCANCODE_0, 0x1D},
        {SDL_SCANCODE_9, 0x19},
        {SDL_SCANCODE_RETURN, 0x24},
        {SDL_SCANCODE_ESCAPE, 0x35},
        {SDL_SCANCODE_F4, 0x76},
        {SDL_SCANCODE_LEFT, 0x7B},
        {SDL_SCANCODE_KP_ENTER, 0x4C},
        // Ctrl is the command key, Alt the option key, Super the control key.
        {SDL_SCANCODE_LCTRL, plat::kVKCommand},
        {SDL_SCANCODE_RALT, plat::kVKOption},
        {SDL_SCANCODE_LGUI, plat::kVKControl},
        {SDL_SCANCODE_APPLICATION, 0xFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::sdl::virtualKeyCode(c.scancode), c.code) << int(c.scancode);
    // A scan code beyond SDL's own range must also give 0xFF.
    EXPECT_EQ(plat::sdl::virtualKeyCode(SDL_Scancode(SDL_NUM_SCANCODES + 5)), 0xFF);
}

TEST(SDLKeys, ModifiersAndCharacters) {
    EXPECT_EQ(plat::sdl::modifiers(KMOD_LCTRL), plat::kCmdKey);
    EXPECT_EQ(plat::sdl::modifiers(SDL_Keymod(KMOD_RALT | KMOD_LSHIFT)),
              plat::kOptionKey | plat::kShiftKey);
    EXPECT_EQ(plat::sdl::modifiers(KMOD_LGUI), plat::kControlKey);
    EXPECT_EQ(plat::sdl::keyCharacter(SDLK_a, 0), 'a');
    EXPECT_EQ(plat::sdl::keyCharacter(SDLK_a, plat::kShiftKey), 'A');
    // Control keeps the low five bits of the letter: 0x61 becomes 0x01.
    EXPECT_EQ(plat::sdl::keyCharacter(SDLK_a, plat::kControlKey), 0x01);
    EXPECT_EQ(plat::sdl::keyCharacter(SDLK_F4, 0), 0x10);
    EXPECT_EQ(plat::sdl::keyCharacter(SDLK_LEFT, 0), 28);
    EXPECT_EQ(plat::sdl::keyCharacter(SDLK_RETURN, 0), 13);
    // A key that types nothing gives 0.
    EXPECT_EQ(plat::sdl::keyCharacter(SDLK_LSHIFT, 0), 0);
}

} // namespace
