#pragma once
// What the pencil, fill, eraser and mixer panels share: their buttons'
// pictures (the tool panels' animation 18700, and the brushes panel's
// 18400 for the round sizes of 'MBTN' 18200), their saved choices kept as
// a record of 16-bit values, and a button drawn chosen.

#include "documents/prefs/RPanelPrefs.h"
#include "framework/events/wkMessageQueue.h"
#include "interface/modules/IEaselView.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"

#include <algorithm>
#include <cstdint>

namespace Pictorion {

// The buttons' pictures, loaded while the panel shows.
class RTrayPanelArt {
  public:
    static constexpr int16_t kAnimation = 18700;
    static constexpr int16_t kImageCount = 90;
    static constexpr int16_t kSizeAnimation = 18400;
    static constexpr int16_t kSizeImageCount = 36;

    RTrayPanelArt() = default;
    RTrayPanelArt(const RTrayPanelArt&) = delete;
    RTrayPanelArt& operator=(const RTrayPanelArt&) = delete;
    ~RTrayPanelArt();

    // The panels' own pictures, and with `withSizes` the round sizes'.
    void Load(bool withSizes);

  private:
    bool mOwn = false;
    bool mSizes = false;
};

// A cover over a part of a panel that rests in the panel's present mode: a
// stage object of its own over what lies there, gone with the panel. The
// pictures are the easel's (its animation 18000).
class RPanelCover {
  public:
    // The misty cover over the strip's place (arrows, cells, page number).
    static constexpr int16_t kStripCover = 18035;
    // The eraser's cover over its shape and size buttons, and the shape
    // chosen (round, square) shown on it.
    static constexpr int16_t kModeCover = 18036;
    static constexpr int16_t kRoundMarker = 18040, kSquareMarker = 18041;
    // The scissors panel's board in move mode.
    static constexpr int16_t kMoveBoard = 18025;

    RPanelCover() = default;
    RPanelCover(const RPanelCover&) = delete;
    RPanelCover& operator=(const RPanelCover&) = delete;
    ~RPanelCover() { Hide(); }

    // Shows the image; one of another image is replaced.
    void Show(int16_t image);
    void Hide();
    // The image shown, 0 when none.
    int16_t Image() const { return mSprite ? mImage : 0; }

  private:
    int16_t mSprite = 0;
    int16_t mImage = 0;
};

// The record of a panel's choices for the current user; false (and `out`
// untouched) for a new user, whose first value reads -1, or when there is
// no user.
template <class SaveData>
bool LoadPanelChoices(const char* section, SaveData& out, size_t sentinel = 0) {
    RPanelPrefsTmpl<SaveData> prefs(section);
    const int16_t* values = prefs.GetValues();
    if (!values || values[sentinel] == -1) return false;
    std::copy(values, values + prefs.GetValueCount(), reinterpret_cast<int16_t*>(&out));
    return true;
}

template <class SaveData>
void SavePanelChoices(const char* section, const SaveData& data) {
    RPanelPrefsTmpl<SaveData> prefs(section);
    int16_t* values = prefs.GetValues();
    if (!values) return;
    const auto* from = reinterpret_cast<const int16_t*>(&data);
    std::copy(from, from + prefs.GetValueCount(), values);
    prefs.Save();
}

// The canvas's cursor while a panel's tool is chosen: 'tCUR' 10000 + n.
constexpr uint32_t kSetCanvasCursor = 6619;
// To the easel: its texture button (296 off, 297 on) and its small colour
// picker (290 off, 291 on) while a panel whose tools take no texture or
// colour shows.
constexpr uint32_t kTextureButtonOff = 296, kTextureButtonOn = 297;
constexpr uint32_t kColourPickerOff = 290, kColourPickerOn = 291;

// The easel's texture button, and with `colourPicker` its small colour
// picker, off while the panel shows and on again when it goes. Both go
// through the queue, from no sender: a panel going with its easel never
// reaches the easel being destroyed (the easel's queued messages go with
// it), and the next panel's "off" arrives after this one's "on".
class REaselSwitches {
  public:
    REaselSwitches() = default;
    REaselSwitches(const REaselSwitches&) = delete;
    REaselSwitches& operator=(const REaselSwitches&) = delete;
    ~REaselSwitches() {
        post(kTextureButtonOn);
        if (mColourPicker) post(kColourPickerOn);
    }

    void TurnOff(IEaselView* easel, bool colourPicker) {
        mTarget = easel ? easel->MessageTarget() : nullptr;
        mColourPicker = colourPicker;
        post(kTextureButtonOff);
        if (mColourPicker) post(kColourPickerOff);
    }

    // The colour picker on or off while the panel shows, as its mode takes
    // a colour or not; on again when the panel goes.
    void SetColourPicker(IEaselView* easel, bool on) {
        mTarget = easel ? easel->MessageTarget() : nullptr;
        if (on != mColourPicker) return;
        mColourPicker = !on;
        post(on ? kColourPickerOn : kColourPickerOff);
    }

  private:
    void post(uint32_t id) const {
        if (mTarget) wkMessageQueue::Global().Post(nullptr, mTarget, id, nullptr, 0, 0);
    }

    CListener* mTarget = nullptr;
    bool mColourPicker = false;
};

// Both hint ids of every button of the array.
inline void SetButtonsHelp(RButtonArray& buttons, int16_t helpId) {
    for (auto& button : buttons)
        if (button && button->HotSpot()) button->HotSpot()->SetHelpIds(helpId, helpId);
}

// The button of the array at the index drawn chosen; nothing outside it.
inline void PressPanelButton(RButtonArray& buttons, size_t index) {
    if (index < buttons.size() && buttons[index])
        buttons[index]->OnHotSpotEvent(RButton::kEventSelect, 1);
}

} // namespace Pictorion
