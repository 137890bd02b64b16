#pragma once
// The colour pickers choose the current paint colour by reading the pixel
// under the pointer: the palette is a picture, and a colour is whatever it
// shows at the pressed point. RColorPicker is the large palette that opens
// over the paint screen with an animation, takes presses and drags over
// the palette and closes again; its eyedropper picks the colour under a
// click anywhere on the stage. RSmallColorPicker is the small palette that
// stays on the paint screen and lets every event go on.

#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/dcColor.h"
#include "framework/graphics/rects.h"
#include "interface/pickers/PaintColour.h"
#include "platform/toolbox/EventManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class memObject;
class vObject;

namespace Pictorion {

class IEaselView;
class RButton;
class RHotSpotItem;
class RHotSpotList;

class RColorPicker : public RSender, public RInputObject, public CListener {
  public:
    static constexpr uint32_t kSenderId = fourCC("cPkr");
    // Broadcast to its listeners.
    static constexpr uint32_t kClosed = 17645;
    static constexpr uint32_t kPreview = 17646;   // data: the colour shown
    static constexpr uint32_t kColourSet = 17647; // data: the current colour
    static constexpr uint32_t kClosingDone = 17650;
    // Taken.
    static constexpr uint32_t kSetColour = 17648; // data: the colour
    static constexpr uint32_t kClose = 17649;
    static constexpr uint32_t kEyedropperButton = 4;
    // Told to the application while the eyedropper is on, and the message
    // the main window gets when a key ends it (the mouse in the tag).
    static constexpr uint32_t kEyedropperStarts = 5584;
    static constexpr uint32_t kEyedropperEnds = 5585;
    static constexpr uint32_t kMouseRecheck = 55;
    static constexpr uint16_t kPickSound = 31504;
    // Content.
    static constexpr int16_t kOpenImage = 1500;
    static constexpr int16_t kCloseImage = 1501;
    static constexpr int16_t kPaletteImage = 1502;
    static constexpr int16_t kEyedropperImages = 1503; // normal, pressed, hover
    static constexpr int16_t kImageCount = 6;
    static constexpr int16_t kMaskBitmap = 1500;
    static constexpr int16_t kButtonRegion = 1500;
    static constexpr int16_t kPaletteRegion = 1501;
    static constexpr int16_t kEyedropperHelp = 185;
    static constexpr uint32_t kPaletteFlags = 0x4800031;
    static constexpr uint32_t kButtonFlags = 0x800000;
    // The mask's colour areas.
    static constexpr uint32_t kColourArea = 0xFF000000;
    static constexpr int kSnapDistance = 3;
    static constexpr uint8_t kKeyEscape = 27;
    static constexpr int32_t kEyedropperCursor = 6;

    RColorPicker();
    // Deletes the hot spots, the sprites and the button, unloads the
    // animation, lets the mask go and closes the content file.
    ~RColorPicker() override;

    // ---- the virtual operations ----
    virtual void Load();
    virtual void Open();
    void ListenToMessage(RMessage& message, int value) override;
    void Idle(uint32_t now) override;
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseMoved(int16_t part, int32_t point) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t, const uint16_t*, uint8_t) override { return 1; }
    int16_t KeyUp(wkxKeyWord) override { return 1; }

    // The current paint colour becomes the colour; 17647 tells the
    // listeners with the value.
    void SetColour(dcColor colour, int16_t value);
    void Close();
    // The paint screen's colour button: a press on it closes the large
    // picker once it has opened, as a second press on a button that opens a
    // menu does.
    void SetColourButtonRect(const dcRect& r) { colourButton_ = r; }

    // Whether the point (packed) is on a colour area of the palette or
    // within 3 of one; on success `point` moves to the area's pixel.
    bool IsColourSpot(int32_t& point) const;

    bool IsOpen() const { return open_ != 0; }
    bool IsPressing() const { return pressing_ != 0; }
    bool IsEyedropperOn() const { return eyedropper_ != 0; }
    dcColor PickedColour() const { return picked_; }
    dcColor SavedColour() const { return saved_; }
    const dcRect& PaletteRect() const { return paletteRect_; }
    int16_t PaletteSprite() const { return paletteSprite_; }
    RHotSpotList* HotSpots() const { return hotSpots_.get(); }
    RButton* EyedropperButton() const { return eyedropperButton_.get(); }
    RHotSpotItem* ScreenHotSpot() const { return screenHotSpot_; }
    const std::string& ContentName() const { return contentName_; }
    // The palette's mask from here on (the picker does not own it); for
    // palettes made in code.
    void UseMask(void* mask, const dcRect& paletteRect);

  protected:
    // A small picker never closes by a press outside it and lets every
    // event go on to the later objects.
    RColorPicker(const char* contentName, bool small);
    int16_t Answer() const { return small_ ? 0 : 1; }
    // Plays the pick sound where the press was.
    virtual void PlaySound(uint16_t soundId, int32_t point);
    void SetOpen(bool on) { open_ = on ? 1 : 0; }
    void SaveCurrentColour() { saved_ = GetCurrentColour(); }
    void SetPressing(bool on) { pressing_ = on ? 1 : 0; }
    // The paint screen now, or none.
    static IEaselView* PaintScreen();
    // The colour the stage shows at the point.
    static dcColor ColourAt(int32_t point);

  private:
    // The sprite's completion, delivered on the next pass.
    static constexpr uint32_t kOpeningEnded = fourCC("cpOE");
    static constexpr uint32_t kClosingEnded = fourCC("cpCE");
    static void paletteEvent(vObject* sprite, int16_t code);
    void openingEnded();
    void closingEnded();
    void toggleEyedropper();
    // Leaves the eyedropper mode: the screen hot spot goes, the preview is
    // reverted; `tellApplication` sends 5585.
    void leaveEyedropper(bool tellApplication);
    // Leaves it by a key: also tells the main window to look at the mouse.
    void leaveEyedropperByKey();
    bool inPaletteRect(int32_t point) const;
    bool inPaletteRegion(int32_t point) const;
    bool onEyedropperButton(int32_t point) const;
    void broadcast(uint32_t id, dcColor* colour, int16_t value);
    void tellPaintScreen(uint32_t id);
    void releaseMask();

    int16_t paletteSprite_ = 0;
    std::unique_ptr<RHotSpotList> hotSpots_;
    std::unique_ptr<RButton> eyedropperButton_;
    RHotSpotItem* screenHotSpot_ = nullptr;
    memObject* paletteRegion_ = nullptr;
    // While the palette opens or closes a press on it is lost: the
    // program is busy till it has its buttons, or has gone. The small
    // palette neither opens nor closes: it is never busy.
    plat::InputBusyWatch busy_{[this] { return !small_ && open_ && !hotSpots_; }};
    dcRect paletteRect_{};
    dcRect colourButton_{};
    dcColor picked_ = dcColorNone;
    dcColor saved_ = dcColorNone;
    dcColor previewColour_ = dcColorNone;
    int16_t pressing_ = 0;
    int16_t eyedropper_ = 0;
    int16_t open_ = 0;
    int16_t closing_ = 0;
    int16_t loaded_ = 0;
    std::vector<void*> mask_;
    bool ownsMask_ = false;
    bool small_ = false;
    std::string contentName_;
};

class RSmallColorPicker : public RColorPicker {
  public:
    static constexpr uint32_t kSmallPaletteFlags = 0x8000;
    static constexpr int16_t kPlaceNextTo = 10;

    RSmallColorPicker();
    ~RSmallColorPicker() override;
    void Load() override;
    void Open() override;
    int16_t KeyUp(wkxKeyWord) override { return 0; }

    int16_t SmallPaletteSprite() const { return smallSprite_; }

  private:
    int16_t smallSprite_ = 0;
};

} // namespace Pictorion
