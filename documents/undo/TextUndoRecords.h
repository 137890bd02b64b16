#pragma once
// The undo records of a text editor's changes: typing and pasting
// (TextUndoRecord), restyling (TextStylesUndoRecord) and re-justifying
// (TextJustificationUndoRecord). The text engine makes a record before it
// changes anything; applying it exchanges the kept state with the editor's,
// the editor's change flag included, so the same record undoes and redoes.
// The editor outlives its records (not owned).

#include "documents/pages/PageEngines.h"
#include "documents/undo/UndoRecord.h"
#include "framework/events/RMessage.h"
#include "framework/text/tString.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

// Action codes.
constexpr uint32_t kTypingAction = fourCC("txTy");
constexpr uint32_t kPastingAction = fourCC("tPst");
constexpr uint32_t kCuttingAction = fourCC("tCut");
constexpr uint32_t kJustificationAction = fourCC("tJst");
constexpr uint32_t kTextStylesAction = fourCC("tStl");

class TextBaseUndoRecord : public UndoRecord {
  public:
    // Named by the action code.
    TextBaseUndoRecord(uint32_t code, RPageTextEditor* editor, int16_t changed);
    ~TextBaseUndoRecord() override;

    // Exchanges the change flag with the editor's; the subclasses go on
    // from here.
    int16_t Apply() override;

    RPageTextEditor* GetEditor() const { return editor_; }
    int16_t GetChanged() const { return changed_; }

  protected:
    RPageTextEditor* editor_;

  private:
    int16_t changed_;
};

class TextJustificationUndoRecord : public TextBaseUndoRecord {
  public:
    TextJustificationUndoRecord(RPageTextEditor* editor, int16_t changed, int16_t justification);
    ~TextJustificationUndoRecord() override;
    // Also the justification; the text panel is told and the text drawn
    // again, even when the justification is the same.
    int16_t Apply() override;

    int16_t GetJustification() const { return justification_; }

  private:
    int16_t justification_;
};

class TextStylesUndoRecord : public TextBaseUndoRecord {
  public:
    // Keeps a copy of the styles.
    TextStylesUndoRecord(RPageTextEditor* editor, int16_t changed, const RTextStyleRuns* styles);
    ~TextStylesUndoRecord() override;
    // Also the styles; the text panel is told while it does not listen to
    // the easel.
    int16_t Apply() override;

    const RTextStyleRuns* GetStyles() const { return styles_.get(); }

  private:
    std::unique_ptr<RTextStyleRuns> styles_;
};

class TextUndoRecord : public TextBaseUndoRecord {
  public:
    // Keeps copies of the styles (none: the editor's own when first
    // applied) and the text.
    TextUndoRecord(RPageTextEditor* editor, int16_t changed, uint32_t code,
                   const RTextStyleRuns* styles, const tString& text, uint16_t selectionStart,
                   uint16_t selectionEnd);
    ~TextUndoRecord() override;
    // Also the text and the selection; in the easel the styles too.
    int16_t Apply() override;

    uint32_t GetActionCode() const { return code_; }
    const tString& GetText() const { return text_; }
    uint16_t GetSelectionStart() const { return selectionStart_; }
    uint16_t GetSelectionEnd() const { return selectionEnd_; }
    const RTextStyleRuns* GetStyles() const { return styles_.get(); }

  private:
    uint32_t code_;
    std::unique_ptr<RTextStyleRuns> styles_;
    tString text_;
    uint16_t selectionStart_;
    uint16_t selectionEnd_;
};

} // namespace Pictorion
