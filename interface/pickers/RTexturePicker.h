#pragma once
// The pop-up palette from which the child picks a texture for the paint
// screen. It opens with an animation beside the button that called it,
// then shows the textures in a double-click bitmap scroller; a pick,
// Escape or a press beside the palette closes it. The paint screen hears
// what was chosen and applies it.

#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/rects.h"
#include "platform/toolbox/EventManager.h"

#include <cstdint>
#include <memory>
#include <vector>

class vObject;

namespace Pictorion {

class IEaselView;
class RDblClckBitmapScroller;
class RHotSpotList;

class RTexturePicker : public RInputObject, public CListener, public RSender {
  public:
    static constexpr uint32_t kSenderId = fourCC("txpk");
    // Content.
    static constexpr int16_t kPaletteImage = 1055;
    static constexpr int16_t kLayoutImage = 1056;
    static constexpr int16_t kCellImages = 1057;
    static constexpr int16_t kMarkerImages = 1064;
    static constexpr int16_t kArrowImages = 1071;
    static constexpr int16_t kFirstTexture = 17021;
    static constexpr int16_t kTextureCount = 21;
    static constexpr uint32_t kPaletteFlags = 0x800031;
    static constexpr uint32_t kScrollerFlags = 0xC00000;
    // The frames without a paint screen, and the textures of one row.
    static constexpr int16_t kDefaultFrames[3] = {200, 201, 202};
    static constexpr int16_t kRowLength = 7;
    static constexpr int32_t kPaletteCursor = 28;
    static constexpr uint8_t kKeyEscape = 27;

    explicit RTexturePicker(IEaselView* paintScreen);
    // Leaves the main window, turns the clipboard back on, and deletes the
    // sprite, the scroller, the hot spots and the textures.
    ~RTexturePicker() override;

    // Opens beside the button with the texture of that index selected.
    void Open(const dcRect& buttonRect, int16_t index);

    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t, const uint16_t*, uint8_t) override { return 0; }
    int16_t KeyUp(wkxKeyWord) override { return 0; }
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    void ListenToMessage(RMessage& message, int value) override;

    const dcRect& Bounds() const { return bounds_; }
    const std::vector<int16_t>& TextureFrames() const { return frames_; }
    const int16_t* ShownFrames() const { return shown_; }
    bool IsOpening() const { return opening_ != 0; }
    int16_t PaletteSprite() const { return paletteSprite_; }
    RDblClckBitmapScroller* Textures() const { return textures_.get(); }

  private:
    static constexpr uint32_t kOpeningEnded = fourCC("tpOE");
    static void paletteEvent(vObject* sprite, int16_t code);
    static void drawPalette(vObject* sprite);
    // The scroller, the bounds and the cursor over the palette.
    void BuildPalette();
    void tellPaintScreen(uint32_t id, int16_t value);
    void tellToolManager(uint32_t id);
    int16_t openedIndex() const;
    void releaseTextures();

    int16_t paletteSprite_ = 0;
    std::unique_ptr<RDblClckBitmapScroller> textures_;
    dcRect bounds_{};
    dcRect buttonRect_{};
    IEaselView* paintScreen_;
    std::unique_ptr<RHotSpotList> hotSpots_;
    std::vector<int16_t> frames_;
    int16_t opening_ = 0;
    int16_t index_ = 0;
    int16_t shown_[2] = {0, 0};
    std::vector<void*> bitmaps_;
    // A press on the palette is lost while it opens, before its textures
    // are there: the program is busy till then.
    plat::InputBusyWatch busy_{[this] { return paletteSprite_ != 0 && !textures_; }};
};

} // namespace Pictorion
