/*
 * Puts a voTextEdit behind a small set of calls for the dialogs: Build sets it up, and presses,
 * typed text and clipboard messages are then passed on to it. Until Build has run there is no
 * field, and the event methods do nothing. The hot spot list and the undo manager are borrowed:
 * the list must still exist when this object is destroyed, and ForgetUndo must run before the
 * manager goes.
 */
#include "shell/dialogs/RDlgTextField.h"

#include "documents/undo/UndoManager.h"
#include "framework/global/globals.h"
#include "framework/graphics/InterfaceServices.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "shell/dialogs/RDlgHost.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

namespace {

// The hot spot of a field: a bare one, which sends nothing.
constexpr int16_t kBareHotSpot = 5;
constexpr int16_t kPrimaryButton = 0;
constexpr uint8_t kMaxInsertedCharacter = 127;

dcPoint pointOf(int32_t point) {
    return dcPoint{PackedX(point), PackedY(point)};
}

} // namespace

RDlgTextField::~RDlgTextField() {
    if (hotSpots_ && hotSpot_) hotSpots_->RemoveItem(hotSpot_);
}

void RDlgTextField::Build(const Setup& setup, RHotSpotList* hotSpots, UndoManager* undo) {
    rect_ = setup.rect;
    undo_ = undo;
    field_ = std::make_unique<voTextEdit>();
    RTextStyle style;
    tString font;
    GetLocalizedString(font, "Dialog", "DefaultTextFont");
    // If the lookup gives no string, the style keeps the font name it was constructed with.
    if (font.cfString()) style.fontName = font.cfString()->utf8();
    style.size = kFontSize;
    field_->Setup(rect_, style, setup.maxLines, setup.maxLength);
    field_->SetJustification(setup.justification, false, false);
    field_->SetKeyFilter(setup.filter);
    field_->SetTextUTF8(setup.text.data(), setup.text.size(), true, false);
    field_->SelectAll();
    field_->Activate();
    // The starting text is read back from the field, so later comparisons begin with what the
    // field really holds. The callback is set only afterwards, which keeps the initial text from
    // being reported as a change.
    before_ = field_->TextUTF8();
    field_->SetChangeCallback(&RDlgTextField::fieldChanged, this);
    // The field records its runs of typing, cuts and pastes there.
    field_->SetUndoManager(undo);

    hotSpots_ = hotSpots;
    if (hotSpots_) {
        HSInfo d;
        d.rect = rect_;
        d.kind = kBareHotSpot;
        d.hoverCursor = d.pressedCursor = kTextCursor;
        hotSpot_ = hotSpots_->NewItem(d);
    }
}

void RDlgTextField::ForgetUndo() {
    undo_ = nullptr;
    if (field_) field_->SetUndoManager(nullptr);
}

void RDlgTextField::fieldChanged(Editor* editor, void* data) {
    auto* self = static_cast<RDlgTextField*>(data);
    const std::string& now = editor->TextUTF8();
    if (now == self->before_) return;
    // Updated before the listener is called, so a listener that edits the field is compared with
    // the new text and not the old.
    self->before_ = now;
    if (self->changed_) self->changed_();
}

bool RDlgTextField::Contains(int32_t point) const {
    return field_ && rectContainsPoint(rect_, pointOf(point));
}

bool RDlgTextField::HandleClipboard(uint32_t message) {
    if (message < kMsgCut || message > kMsgSelectAll) return false;
    // The message still counts as handled without a field, so the dialog does not pass it on to
    // its base.
    if (!field_) return true;
    switch (message) {
    case kMsgCut:
        field_->Cut();
        break;
    case kMsgCopy:
        field_->Copy();
        break;
    case kMsgPaste:
        field_->Paste();
        break;
    default:
        field_->SelectAll();
        break;
    }
    return true;
}

bool RDlgTextField::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                              int32_t tripleClick) {
    if (!Contains(point)) return false;
    field_->Activate();
    // Other buttons activate the field and count as inside, but leave caret and selection alone.
    if (button != kPrimaryButton) return true;
    const dcPoint at = pointOf(point);
    // Tested before the double click, so a press that reports both selects the paragraph.
    if (tripleClick == 1)
        field_->SelectParagraphAt(at);
    else if (doubleClick)
        field_->SelectWordAt(at);
    else
        field_->Click(at);
    return true;
}

void RDlgTextField::MouseMoved(int32_t point) {
    // Points outside are ignored, so a drag that leaves the rectangle keeps the selection it had
    // at the last point inside.
    if (!Contains(point)) return;
    field_->MouseDrag(pointOf(point));
}

// Every release ends the drag, also one outside the rectangle: a drag left
// running would keep the field from taking typed text.
void RDlgTextField::MouseUp(int32_t) {
    if (field_) field_->MouseUp();
}

void RDlgTextField::Idle(bool modalBefore) {
    if (!field_) return;
    field_->Idle();
    if (!modalBefore) EnableEditItems();
}

void RDlgTextField::EnableEditItems() {
    DlgHost().SetEditItemsEnabled(true, true, true, true);
}

void RDlgTextField::Type(const uint16_t* text, uint8_t count, int8_t character) {
    if (!field_) return;
    if (text && count) {
        field_->KeyDown(reinterpret_cast<const char16_t*>(text), count);
        return;
    }
    const auto c = char16_t(uint8_t(character));
    // The single byte is a fallback for when no text comes with the event, and only 0 to 127 is
    // taken: a byte of -23 reads as 233 and is dropped.
    if (c <= kMaxInsertedCharacter) field_->KeyDown(&c, 1);
}

} // namespace Pictorion
