#pragma once
// How many heavy page objects (Flash and 3-D animations, movies) one
// picture may hold, and the easel's edit state: which menu entries act on
// the page's objects and whether the page has something to play. Both are
// worked out from the page's objects that are not removed (removed ones
// are only kept for undo).

#include "interface/modules/IEaselView.h"

#include <cstdint>
#include <vector>

class fileSpec;

namespace Pictorion {

class RPage;

// The limits; 0 or less means no limit of that kind.
struct RPageObjectLimits {
    int16_t swfMax = -1;        // Flash and 3-D animations
    int16_t swfPlusMovMax = -1; // those and movies together
};

// "SWFMax" and "SWFplusMOVMax" of section "PageObjectLimits"; a key that is
// missing or cannot be read (or a missing file) gives -1.
RPageObjectLimits ReadPageObjectLimits(const fileSpec& ini);
// The same from "DBSX.ini" in the bundle's resources folder.
RPageObjectLimits ReadPageObjectLimits();

// Whether one more object of the content type may go on the page. The
// combined limit, when it applies, takes precedence over the animation
// one; without a page everything fits.
bool PageObjectFits(const RPage* page, uint32_t type, const RPageObjectLimits& limits);

// Menu entries that act on the page's objects, by item code.
constexpr int16_t kMenuTextStyle = 225;
constexpr int16_t kMenuTextFont = 210;
constexpr int16_t kMenuSpeakText = 238;
constexpr int16_t kMenuAnimationOptions = 214;
constexpr int16_t kMenuMovieOptions = 241;

// What the edit state depends on besides the page.
struct REditContext {
    RToolPanelKind panel = RToolPanelKind::None;
    // The content type of the current library panel; 0 when the current
    // panel is not a library panel.
    uint32_t libraryContentType = 0;
    bool smallKids = false;
    bool speechAvailable = false;
    // Where page sounds play (1 always, 2 only in the slide-show builder,
    // 3 only outside it, 0 nowhere): sound objects count with 1 and 3.
    int16_t pageSoundSetting = 1;
    // The text panel's engine: -1 none, 0 empty, 1 holding text.
    int16_t textEngine = -1;
};

struct REditState {
    int16_t texts = 0, animations = 0, movies = 0;
    int16_t playable = 0;
    // The cut-and-move panel is current and there is an object it moves.
    bool cutMoveActive = false;
    // Each entry's item code and whether it is enabled.
    std::vector<std::pair<int16_t, bool>> menus;
    // Whether the play button is shown usable.
    bool pagePlayable = false;
};

// Walks the page's objects. Text objects are made playable exactly when a
// speech voice is available (the only change made to the page).
REditState ComputeEditState(RPage& page, const REditContext& context);

} // namespace Pictorion
