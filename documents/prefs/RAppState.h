#pragma once
// The application's mode record: what the current user has chosen for
// reading aloud, small-kids mode, sounds, the menu bar and slide shows, and
// the texts of the alphabet dialog, the project and the e-mail sender. The
// application owns it; the general settings (RGlobalSave) fill it from the
// user's preferences and store it back.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Pictorion {

// The longest project and e-mail texts, in bytes.
inline constexpr size_t kMaxSettingsTextBytes = 255;

struct RAppState {
    // The read-aloud and attached-sound words each hold two switches: 0
    // neither, 1 both, 2 only during slide shows, 3 only outside them.
    int16_t speechState = 1;
    int16_t smallKidsMode = 0;
    int16_t toolSounds = 1;
    int16_t attachedSounds = 1;
    int16_t helpSounds = 1;
    int16_t menuHide = 1; // the menu bar hidden while the program is active
    int16_t manualAdvance = 0;
    int16_t loopSlideShow = 0;
    std::string alphabetText; // empty: not read yet
    std::string projectText = "UntitledProjName";
    std::string emailName;
    std::string emailAddress;
    bool operator==(const RAppState&) const = default;
};

} // namespace Pictorion
