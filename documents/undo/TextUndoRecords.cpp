/*
 * Applies text changes by swapping what a record holds with what the editor has now. Each subclass
 * runs the base Apply first, which swaps the change flag, and then tests the editor again, because
 * the base returns 0 with or without one. Styles are held as copies that the record owns, while
 * the editor is a plain pointer.
 */
#include "documents/undo/TextUndoRecords.h"

#include "documents/DocumentServices.h"

#include <utility>

namespace Pictorion {

namespace {

// No styles give a null copy, which TextUndoRecord fills from the editor when it is first applied.
std::unique_ptr<RTextStyleRuns> CopyOf(const RTextStyleRuns* styles) {
    return styles ? styles->Clone() : nullptr;
}

} // namespace

TextBaseUndoRecord::TextBaseUndoRecord(uint32_t code, RPageTextEditor* editor, int16_t changed)
    : editor_(editor), changed_(changed) {
    SetActionName(code);
}

TextBaseUndoRecord::~TextBaseUndoRecord() = default;

int16_t TextBaseUndoRecord::Apply() {
    if (!editor_) return 0;
    const int16_t present = editor_->IsChanged() ? 1 : 0;
    editor_->SetChanged(changed_ != 0);
    changed_ = present;
    return 0;
}

TextJustificationUndoRecord::TextJustificationUndoRecord(RPageTextEditor* editor, int16_t changed,
                                                         int16_t justification)
    : TextBaseUndoRecord(kJustificationAction, editor, changed), justification_(justification) {}

TextJustificationUndoRecord::~TextJustificationUndoRecord() = default;

int16_t TextJustificationUndoRecord::Apply() {
    TextBaseUndoRecord::Apply();
    if (!editor_) return 0;
    // Read before the kept value is set, so that the record holds the replaced one for the next
    // application.
    const int16_t present = editor_->GetJustification();
    editor_->SetJustification(justification_, true, false);
    justification_ = present;
    editor_->UpdateTextPanel();
    editor_->Draw(0, true, 0);
    return 0;
}

TextStylesUndoRecord::TextStylesUndoRecord(RPageTextEditor* editor, int16_t changed,
                                           const RTextStyleRuns* styles)
    : TextBaseUndoRecord(kTextStylesAction, editor, changed), styles_(CopyOf(styles)) {}

TextStylesUndoRecord::~TextStylesUndoRecord() = default;

int16_t TextStylesUndoRecord::Apply() {
    TextBaseUndoRecord::Apply();
    if (!editor_) return 0;
    std::unique_ptr<RTextStyleRuns> present = editor_->CopyStyles();
    editor_->SetStyles(styles_.get(), true, false, true);
    styles_ = std::move(present);
    // The text panel would take the update for a change of its own.
    RDocumentServices* services = GetDocumentServices();
    const bool detached = services && services->DetachTextPanel();
    editor_->UpdateTextPanel();
    // Only a panel that this call detached is attached again.
    if (detached) services->ReattachTextPanel();
    return 0;
}

TextUndoRecord::TextUndoRecord(RPageTextEditor* editor, int16_t changed, uint32_t code,
                               const RTextStyleRuns* styles, const tString& text,
                               uint16_t selectionStart, uint16_t selectionEnd)
    : TextBaseUndoRecord(code, editor, changed), code_(code), styles_(CopyOf(styles)), text_(text),
      selectionStart_(selectionStart), selectionEnd_(selectionEnd) {}

TextUndoRecord::~TextUndoRecord() = default;

int16_t TextUndoRecord::Apply() {
    TextBaseUndoRecord::Apply();
    if (!editor_) return 0;
    // Taken before the text is replaced, so a record made without styles uses the runs that belong
    // to the text still in the editor.
    if (!styles_) styles_ = editor_->CopyStyles();
    // Read before SetTextString, so that these offsets go with the text that moves into text_.
    const uint16_t start = editor_->GetSelectionStart(), end = editor_->GetSelectionEnd();
    tString present = editor_->GetTextString();
    editor_->SetTextString(text_);
    text_ = present;
    // Set after the text, because the kept offsets count within the kept text.
    editor_->SetSelection(selectionStart_, selectionEnd_);
    selectionStart_ = start;
    selectionEnd_ = end;
    // Copied before SetStyles can replace them. Outside the easel the editor's styles are not set,
    // but the record still takes this copy.
    std::unique_ptr<RTextStyleRuns> presentStyles = editor_->CopyStyles();
    if (IsEaselCurrent()) {
        editor_->SetStyles(styles_.get(), false, false, true);
        editor_->UpdateTextPanel();
        // The panel's styles are refreshed for pasting only; typing and cutting end with the panel
        // update above.
        if (code_ == kPastingAction)
            if (RDocumentServices* services = GetDocumentServices())
                services->RefreshTextPanelStyles();
    }
    styles_ = std::move(presentStyles);
    return 0;
}

} // namespace Pictorion
