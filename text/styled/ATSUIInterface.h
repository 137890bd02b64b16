#pragma once
// ATSUIInterface: the layout of one editor's text. It owns a styled layout
// bound to the editor's UTF-16 buffer, the style runs of the text and the
// input document through which composed text arrives. Every change of the
// runs keeps them sorted, end to end and covering the text (one run of
// length 0 only for an empty text) and pushes them into the layout.
//
// Offsets and lengths count UTF-16 units; pixel coordinates are integers;
// a range of (kATSUFromTextBeginning, kATSUToTextEnd) is the whole text.

#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"
#include "text/styled/MultiStyleStorage.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat {
class StyledLayout;
}

constexpr uint32_t kATSUFromTextBeginning = 0xFFFFFFFF;
constexpr uint32_t kATSUToTextEnd = 0xFFFFFFFF;

// Caret movements.
using ATSUCursorMovementType = uint16_t;
constexpr ATSUCursorMovementType kATSUByCharacter = 0;
constexpr ATSUCursorMovementType kATSUByTypographicCluster = 1;
constexpr ATSUCursorMovementType kATSUByWord = 2;
constexpr ATSUCursorMovementType kATSUByCharacterCluster = 3;

// Line control tags: the line width (Fixed, 0 unlimited), the line
// direction (one byte, 0 left to right) and the flush factor (a 2.30
// fraction: 0 left, 0x20000000 centred, 0x40000000 right).
constexpr uint32_t kATSULineWidthTag = 1;
constexpr uint32_t kATSULineDirectionTag = 3;
constexpr uint32_t kATSULineFlushFactorTag = 5;
constexpr int32_t kATSUCenterFlush = 0x20000000;
constexpr int32_t kATSUEndFlush = 0x40000000;

// A caret from (x, y) to (deltaX, deltaY), in pixels from the origin of its
// line (the baseline): upright, from the line's ascent to its descent.
struct ATSUCaret {
    int32_t x = 0;
    int32_t y = 0;
    int32_t deltaX = 0;
    int32_t deltaY = 0;
};

// The input document composed text arrives through.
struct TextInputDocument {
    bool floatingWindow = true; // composition shows in a window of its own
    bool active = false;
};

class ATSUIInterface {
  public:
    // One default run; the layout over the buffer's first bufferLength units
    // in its style; characters no face of a run shows drawn in a face that
    // shows them.
    ATSUIInterface(const uint16_t* text, uint32_t bufferLength, bool multiStyle);
    virtual ~ATSUIInterface();
    ATSUIInterface(const ATSUIInterface&) = delete;
    ATSUIInterface& operator=(const ATSUIInterface&) = delete;

    // Rebinds the layout to `length` units from text + offset, dropping what
    // it knew of the old text. kATSUParamErr for no text with a length.
    OSStatus SetTextPointer(const uint16_t* text, uint32_t offset, uint32_t length,
                            uint32_t bufferLength);
    // Activates or deactivates the input document: while active the display
    // takes composed text, and SetInputCaret tells it where the caret stands
    // (screen pixels), so that an input method's window sits beside it.
    void SetInputActive(bool flag);
    void SetInputCaret(const dcRect& caret);

    // ---- layout services ----
    // The offset at (x, y) from the origin of the line starting at *offset
    // (in); *offset (out) the nearest caret offset, leading edge.
    OSStatus PointToOffset(int32_t x, int32_t y, ATSUCursorMovementType movement, uint32_t* offset,
                           bool* leading, uint32_t* secondOffset);
    // The caret of an offset on its line; one caret, never split.
    OSStatus OffsetToPoint(uint32_t offset, bool leading, ATSUCursorMovementType movement,
                           ATSUCaret* main, ATSUCaret* second, bool* split);
    OSStatus PreviousCaretOffset(uint32_t offset, ATSUCursorMovementType movement,
                                 uint32_t* newOffset);
    OSStatus NextCaretOffset(uint32_t offset, ATSUCursorMovementType movement, uint32_t* newOffset);
    OSStatus ClearSoftBreaks(uint32_t start, uint32_t length);
    // The soft breaks in (start, start + length]: at most `capacity` into
    // the array, *count all of them.
    OSStatus GetSoftBreaks(uint32_t start, uint32_t length, uint32_t capacity, uint32_t* breaks,
                           uint32_t* count);
    OSStatus SetSoftBreak(uint32_t offset);
    // A control of the line that starts at lineStart, or of the whole
    // layout.
    OSStatus SetLineControl(uint32_t lineStart, uint32_t tag, size_t size, const void* value);
    OSStatus GetLineControl(uint32_t lineStart, uint32_t tag, size_t size, void* value,
                            size_t* actualSize);
    OSStatus SetLayoutControl(uint32_t tag, size_t size, const void* value);
    OSStatus GetLayoutControl(uint32_t tag, size_t size, void* value, size_t* actualSize);
    // Draws a range at (x, y) on the current port, within the clip region
    // when given.
    OSStatus DrawText(uint32_t start, uint32_t length, int32_t x, int32_t y, memObject* clip);
    // The ink rectangle of a range drawn at (x, y); empty when it draws
    // nothing.
    OSStatus MeasureTextImage(uint32_t start, uint32_t length, int32_t x, int32_t y, dcRect* rect);
    // The highlight region of the characters from start to end drawn at
    // (x, y).
    OSStatus GetTextHighlight(uint32_t start, uint32_t end, int32_t x, int32_t y,
                              memObject* region);
    // Breaks the range (start -1: 0; length -1: the whole text) into lines
    // `width` pixels wide, placing soft breaks; *count the breaks before the
    // range's end.
    OSStatus BreakLines(int32_t start, int32_t length, int32_t width, uint32_t* count);
    // The first part of the range that its run's font cannot show:
    // kATSUFontsMatched with the font that can, kATSUFontsNotMatched when no
    // font can (*font kATSUInvalidFontID), 0 when the range is shown.
    OSStatus MatchFontsToText(uint32_t start, uint32_t length, ATSUFontID* font,
                              uint32_t* changedOffset, uint32_t* changedLength);

    // ---- runs ----
    // The first run with start <= offset <= its end, else the last run;
    // none without runs.
    MultiStyleSpec* FindSpecAt(uint32_t offset);
    // The style of the run that draws the unit at the offset (the last run
    // at the end), with that run's range.
    ATSUIStyle* StyleAt(uint32_t offset, uint32_t* runStart = nullptr,
                        uint32_t* runLength = nullptr);
    MultiStyleSpec* FindSpecByStyle(const ATSUIStyle* style);
    std::unique_ptr<MultiStyleStorage> CopyStyles() const;
    // The runs that overlap the range, cut to it, starting from 0.
    std::unique_ptr<MultiStyleStorage> CopyStylesInRange(uint32_t start, uint32_t length) const;
    // The runs become copies of the storage's; kATSUParamErr without one.
    OSStatus SetStyles(const MultiStyleStorage* storage);
    OSStatus SetRunStyle(ATSUIStyle* style, uint32_t start, uint32_t length);
    OSStatus ApplyRuns();
    OSStatus NormalizeRuns();
    // After delta units were inserted at the offset (delta > 0) or -delta
    // units deleted from it (delta < 0).
    OSStatus AdjustRuns(uint32_t offset, int32_t delta, bool atRunStart);
    OSStatus SplitRunAt(MultiStyleSpec* run, uint32_t offset);
    OSStatus SetAttributeInRange(uint32_t start, uint32_t length, ATSUAttributeTag tag, size_t size,
                                 const void* value);
    OSStatus InsertStyles(uint32_t offset, uint32_t replacedLength, uint32_t insertedLength,
                          MultiStyleStorage* storage);
    // Runs whose font has no family name take the system font.
    OSStatus UseSystemFontForUnknownFonts();

    // The number of units the layout is bound to.
    uint32_t TextLength() const;
    plat::StyledLayout& Layout() { return *layout; }

    uint8_t multiStyle = 0;
    MultiStyleStorage runs;
    std::unique_ptr<plat::StyledLayout> layout;
    const uint16_t* text = nullptr;
    uint32_t bufferLength = 0;
    std::unique_ptr<TextInputDocument> inputDocument;
    uint8_t inputActive = 0;

  private:
    using RunList = std::list<MultiStyleSpec>;
    RunList::iterator FindRunAt(uint32_t offset);
    void SortRuns();
};
