#pragma once
// The text field of the drawn text dialogs (sound name, page name, alphabet
// text): a voTextEdit in a rectangle of the dialog picture with a bare hot
// spot over it that shows the text cursor, the presses, drags and releases
// inside that rectangle, the clipboard messages 240 to 243, and undo of the
// typing on the undo manager the dialog pushed for itself.

#include "text/editor/voTextEdit.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Pictorion {

class RHotSpotItem;
class RHotSpotList;
class UndoManager;

class RDlgTextField {
  public:
    // The clipboard messages a text dialog sends itself.
    static constexpr uint32_t kMsgCut = 240, kMsgCopy = 241, kMsgPaste = 242,
                              kMsgSelectAll = 243;
    static constexpr int16_t kFontSize = 17;
    static constexpr int16_t kTextCursor = 35;

    struct Setup {
        dcRect rect{};
        uint16_t maxLines = 1;
        uint16_t maxLength = 255;
        int16_t justification = kJustifyLeft;
        EditKeyFilter filter = nullptr; // also what a paste must pass
        std::string text;               // shown all selected
    };

    RDlgTextField() = default;
    RDlgTextField(const RDlgTextField&) = delete;
    RDlgTextField& operator=(const RDlgTextField&) = delete;
    // Takes the hot spot out of its list.
    ~RDlgTextField();

    // The field in the style "Dialog"/"DefaultTextFont", 17 points, plain,
    // black; its hot spot in `hotSpots`; typing recorded on `undo` (none:
    // not recorded). Activated, with all the text selected.
    void Build(const Setup& setup, RHotSpotList* hotSpots, UndoManager* undo);
    // The field's text changed (by typing or by undo); after the change.
    void OnChange(std::function<void()> changed) { changed_ = std::move(changed); }
    // Drops the undo manager before it goes.
    void ForgetUndo();

    bool Exists() const { return field_ != nullptr; }
    voTextEdit* Field() const { return field_.get(); }
    const dcRect& Rect() const { return rect_; }
    bool Contains(int32_t point) const;

    // 240 to 243: true when it was one of them.
    bool HandleClipboard(uint32_t message);
    // Inside the rectangle: activate, then a triple click selects the
    // paragraph, a double click the word, a single click places the caret
    // (primary button only); true when it was inside.
    bool MouseDown(int16_t button, int32_t point, int16_t doubleClick, int32_t tripleClick);
    void MouseMoved(int32_t point);
    void MouseUp(int32_t point);
    // The caret's blinking; and the Edit items on again after a menu
    // refresh turned the dialog's menus back on (`modalBefore` false).
    void Idle(bool modalBefore);
    // Cut, copy, paste and select all on in the Edit menu, so that their
    // keys reach the field while the screen's menus have them off.
    static void EnableEditItems();
    // Typed text, a character at a time.
    void Type(const uint16_t* text, uint8_t count, int8_t character);

  private:
    static void fieldChanged(Editor* editor, void* data);

    std::unique_ptr<voTextEdit> field_;
    dcRect rect_{};
    RHotSpotList* hotSpots_ = nullptr;
    RHotSpotItem* hotSpot_ = nullptr;
    UndoManager* undo_ = nullptr;
    std::string before_;
    std::function<void()> changed_;
};

} // namespace Pictorion
