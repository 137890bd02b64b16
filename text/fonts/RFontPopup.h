#pragma once
// The font popup of the text panel: a text popup whose menu is the font
// menu loader's, each font's name drawn in that font. It pops the long
// menu up at its place (scrolling where it is taller than the screen) and
// tells the chosen font by its index in the font list.

#include "interface/popups/RTextPopup.h"

#include <cstdint>
#include <functional>

namespace plat {
class Menu;
}

namespace Pictorion {

class FontMenuLoader;

class RFontPopup : public RTextPopup {
  public:
    // The main window's height less this is the height the menu may use.
    static constexpr int kWindowMargin = 25;

    // The loader is the shared one unless given.
    explicit RFontPopup(CListener* owner, FontMenuLoader* loader = nullptr);
    ~RFontPopup() override;

    // The text popup's set-up with the choice message and the rectangle,
    // the current port's font, then the loader's menu, its list built.
    void Setup(uint32_t message, const dcRect& rect);
    // Pops the menu up; a font other than the current one becomes current
    // and is told through Finish.
    virtual void PopUp();
    // Closes and tells the owner the chosen font, or the current one when
    // none was chosen.
    virtual void Finish();

    // A click opens the menu rather than the stage list.
    void Open() override { PopUp(); }
    void ShowMenu(bool) override { PopUp(); }
    int16_t SetCurrentItem(int16_t index) override;

    plat::Menu* FontMenu() const { return fontMenu_; }
    // How the last PopUp placed the menu: the first item that fits, the
    // item height it scrolls by, and the least width it was given.
    struct Placement {
        uint16_t firstItem = 0;
        int16_t itemHeight = 0;
        int minWidth = 0;
    };
    const Placement& LastPlacement() const { return placement_; }

    // What tracks the menu (plat::popUpMenuSelect unless a test gives its
    // own): menu, top, left, item under the point, least width, scroll
    // step; the menu result.
    using MenuTracker = std::function<int32_t(plat::Menu*, int, int, uint16_t, int, int)>;
    static void SetMenuTracker(MenuTracker tracker);

  private:
    void mark(int16_t index, uint8_t mark);

    FontMenuLoader* loader_;
    plat::Menu* fontMenu_ = nullptr;
    Placement placement_;
};

} // namespace Pictorion
