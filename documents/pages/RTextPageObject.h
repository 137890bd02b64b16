#pragma once
// Pictorion::RTextPageObject ('tTXT'): a block of styled text on a page. It
// is stored as one text record ('tTXT', below) and, when the text has more
// than one style, a style table ('tSTL') with the same id. While the page is
// shown a text editor is attached (RTextEditorService) that draws the text
// on a stage object of its own and takes the child's typing; the record is
// built again from the editor when the text changed.
//
// The text record, big-endian but for the colour:
//   0  4  n, the text's length in bytes
//   4  8  the text rectangle: top, left, bottom, right, in document
//         coordinates
//   12 32 the font name, zero-ended
//   44 2  style flags (1 bold, 2 italic, 4 underline)
//   46 2  font size
//   48 2  2, not read
//   50 4  the colour word's bytes: red, green, blue, kind
//   54 2  justification
//   56 n  the text, UTF-8

#include "documents/pages/PageEngines.h"
#include "documents/pages/RPageObject.h"
#include "documents/pages/StoredStyleTable.h"

#include <cstddef>
#include <cstdint>

namespace Pictorion {

constexpr uint32_t kTextStyleTableType = fourCC("tSTL");
constexpr uint32_t kTextRecordHeaderSize = 56;
constexpr uint16_t kTextRecordMarker = 2;
// The line count the editor of a text object takes.
constexpr uint16_t kTextObjectMaxLines = 128;

// The fields of a text record, as read.
struct RTextRecordFields {
    uint32_t length = 0; // as stored
    dcRect rect;         // document coordinates
    // Always zero-ended: a name that fills its 32 bytes is cut to 31.
    char fontName[RTextObjectStyle::kFontNameSize] = {};
    uint16_t flags = 0;
    int16_t size = 0;
    dcColor color = dcColorBlack;
    int16_t justification = 0;
    // The text within the record: never past its end.
    const char* text = nullptr;
    size_t textLength = 0;
};

// Reads a record of `size` bytes; false (nothing read) when it is shorter
// than the fixed part.
bool ReadTextRecord(const void* record, size_t size, RTextRecordFields* out);

class RTextPageObject : public RPageObject, public RTextObjectView {
  public:
    RTextPageObject(uint32_t type, int16_t id, memObject* source = nullptr);
    // The base state, copies of the source's record and source, its style
    // table when it has records; no editor.
    RTextPageObject(const RTextPageObject& source);
    ~RTextPageObject() override;

    // Stores the bounds; the editor's view follows.
    void SetBounds(const dcRect& r) override;
    // The argument is a record (a block of memAllocPtr, owned) of `size`
    // bytes.
    int32_t SetContent(void* record, uint32_t size) override;
    // The record, made from the source when there is none yet; null when
    // there is neither.
    void* GetContent() override;
    uint32_t GetContentSize() override { return recordSize_; }
    // The flag is set only while there is an editor; a cleared flag clears
    // the editor's too.
    int16_t SetChanged(int16_t value, int16_t mark) override;
    // The flag, else the editor's.
    int16_t IsChanged() override;
    // The record (built again from a changed editor first) and the style
    // table under their header entries. 1 with nothing to write, else the
    // first failure; the header and the archive are left to the page.
    int32_t Save(RPcnFile& file) override;
    void Hide() override;
    void Show() override;
    // Whether the editor holds text.
    int16_t IsPlaying() override;
    void ReleaseRuntime() override { DetachEditor(true); }
    // Reads the record and the style table when not yet read (only from a
    // picture file), then attaches an editor, with a stage object of its
    // own when the argument is set, and loads the text into it. 0.
    int32_t CreateRuntime(int16_t withStageObject) override;
    vObject* GetStageSprite() const override;

    // The kind's own assignment: the copy constructor's data.
    RTextPageObject& Assign(const RTextPageObject& source);
    using RPageObject::Assign;

    // ---- the record ----
    // Builds the record of a changed editor: 1 when that gave no record,
    // else 0.
    int16_t SyncFromEditor();
    // The record of the editor's text rectangle, style at the selection,
    // justification and text, and its style table; the editor's change
    // flag is cleared.
    void* BuildFromEditor(RPageTextEditor* editor);
    // A new record of the values; the rectangle is in screen coordinates.
    void BuildRecord(const dcRect& rect, dcColor color, const RTextObjectStyle& style,
                     uint16_t flags, int16_t fontSize, int16_t justification, const char* text,
                     size_t length);
    // Sets the editor up from the record (else the source) and the style
    // table. 0, or -1 with neither.
    int32_t LoadIntoEditor(RPageTextEditor* editor, bool first, bool justify);
    // A new text: BuildRecord, then LoadIntoEditor with the font id in the
    // style of this one load.
    int32_t CreateFromStyle(RPageTextEditor* editor, const dcRect& rect, dcColor color,
                            const RTextObjectStyle& style, uint16_t flags, int16_t fontSize,
                            int16_t justification, const char* text, size_t length, int32_t fontId,
                            bool first, bool justify);
    // The editor's style runs as the style table; a text of one style has
    // none. The table stays as it was when the editor cannot measure them.
    void CaptureStyles(RPageTextEditor* editor);
    // Lets go of the editor (building the record first when asked) and of
    // the source.
    void DetachEditor(bool sync);

    // The attached editor, null while there is none (not owned).
    RPageTextEditor* GetEditor() const override { return editor_; }
    void SetEditor(RPageTextEditor* editor) { editor_ = editor; }
    memObject* GetSource() const { return source_; }
    const RStoredStyleTable& GetStyleTable() const { return styleTable_; }
    uint32_t GetStyleSize() const { return styleSize_; }

  private:
    void FreeSource();
    void FreeRecord();
    void CopyFrom(const RTextPageObject& source);
    void ReadFromArchive();

    memObject* source_ = nullptr;
    void* record_ = nullptr;
    uint32_t recordSize_ = 0;
    RPageTextEditor* editor_ = nullptr;
    RStoredStyleTable styleTable_;
    uint32_t styleSize_ = 0;
    // The font id of the style the next load gives the editor.
    int32_t loadFontId_ = 0;
};

} // namespace Pictorion
