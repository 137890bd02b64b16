// ATSUIInterface: construction, binding to the text, the input document and
// the layout services.

#include "text/styled/ATSUIInterface.h"

#include "text/styled/FontHelpers.h"
#include "text/styled/StyleConversion.h"

#include "framework/graphics/dcATSUText.h"
#include "platform/display/Display.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/StyledLayout.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Throws when not even an empty library can be made, so the constructor fails rather than leave an
// interface whose layout has no library.
std::shared_ptr<plat::FontLibrary> LayoutLibrary() {
    if (std::shared_ptr<plat::FontLibrary> shared = TextFontLibrary()) return shared;
    // Without the process's fonts, an empty list: text then takes no room.
    if (auto empty = plat::FontLibrary::create({.fontFolders = {}, .systemFonts = false}))
        return empty;
    throw std::runtime_error("the font list could not be made");
}

Fixed FixedFromInt(int32_t v) {
    // 16.16 fixed point: 3 becomes 0x30000. The shift is done unsigned so that a negative pixel
    // value keeps its bits, -1 giving 0xFFFF0000. Values outside -32768 to 32767 do not fit.
    return Fixed(uint32_t(v) << 16);
}

int32_t RoundFixed(Fixed v) {
    // Adds one half in 64 bits, so a value near the top of the range cannot overflow. Halves go
    // up: 1.5 gives 2 and -1.5 gives -1.
    return int32_t((int64_t(v) + 0x8000) >> 16);
}

plat::CaretMovement Movement(ATSUCursorMovementType movement) {
    // The two cluster movements are treated as plain character steps.
    return movement == kATSUByWord ? plat::CaretMovement::Word : plat::CaretMovement::Character;
}

} // namespace

ATSUIInterface::ATSUIInterface(const uint16_t* text, uint32_t bufferLength, bool multiStyle)
    : multiStyle(multiStyle ? 1 : 0), layout(std::make_unique<plat::StyledLayout>(LayoutLibrary())),
      text(text), bufferLength(text ? bufferLength : 0),
      inputDocument(std::make_unique<TextInputDocument>()) {
    runs.runs.emplace_back();
    inputDocument->floatingWindow = true;
    // The member and not the parameter: for a null text the member is 0, while the parameter still
    // holds the caller's count.
    layout->setText(text, this->bufferLength);
    layout->setRunStyle(0, plat::kToTextEnd, ToRunStyle(runs.runs.front().style.get()));
}

ATSUIInterface::~ATSUIInterface() {
    // Text input is a state of the display, which outlives this object, so an editor that goes
    // away while active has to switch it off.
    if (inputActive) SetInputActive(false);
}

OSStatus ATSUIInterface::SetTextPointer(const uint16_t* newText, uint32_t offset, uint32_t length,
                                        uint32_t newBufferLength) {
    if (!newText && length > 0) return kATSUParamErr;
    // The layout sees only the units from the offset on, while the text member keeps the start of
    // the buffer. The runs are not touched here; they have to be fitted to the new length
    // separately, through AdjustRuns or SetStyles.
    layout->setText(newText ? newText + offset : nullptr, length);
    text = newText;
    bufferLength = newBufferLength;
    return kATSUNoErr;
}

uint32_t ATSUIInterface::TextLength() const {
    return layout->length();
}

void ATSUIInterface::SetInputActive(bool flag) {
    inputActive = flag ? 1 : 0;
    if (inputDocument) inputDocument->active = flag;
    if (plat::Display* d = plat::display()) d->setTextInput(flag);
}

void ATSUIInterface::SetInputCaret(const dcRect& caret) {
    // An inactive editor must not move the input window that belongs to the active one.
    if (!inputActive) return;
    if (plat::Display* d = plat::display())
        d->setTextInputCaret(caret.left, caret.top, caret.right - caret.left,
                             caret.bottom - caret.top);
}

OSStatus ATSUIInterface::PointToOffset(int32_t x, int32_t /*y*/,
                                       ATSUCursorMovementType /*movement*/, uint32_t* offset,
                                       bool* leading, uint32_t* secondOffset) {
    if (!offset) return kATSUParamErr;
    if (*offset > TextLength()) return kATSUInvalidTextRangeErr;
    // *offset is read here as the start of the line and overwritten just after with the answer, so
    // a caller that needs the line start again must keep its own copy. The height and the movement
    // play no part.
    const uint32_t found = layout->offsetAt(*offset, FixedFromInt(x));
    *offset = found;
    if (leading) *leading = true;
    if (secondOffset) *secondOffset = found;
    return kATSUNoErr;
}

OSStatus ATSUIInterface::OffsetToPoint(uint32_t offset, bool /*leading*/,
                                       ATSUCursorMovementType /*movement*/, ATSUCaret* main,
                                       ATSUCaret* second, bool* split) {
    if (offset > TextLength()) return kATSUInvalidTextRangeErr;
    const int32_t x = RoundFixed(layout->caretX(offset));
    const plat::LineMetrics m = layout->lineMetrics(layout->lineStartOf(offset));
    // Heights grow downwards from the baseline, so the top is the negated ascent: at x 30.4 with
    // ascent 12 and descent 4 the caret runs from (30, -12) to (30, 4).
    const ATSUCaret caret{x, -m.ascent, x, m.descent};
    if (main) *main = caret;
    if (second) *second = caret;
    if (split) *split = false;
    return kATSUNoErr;
}

OSStatus ATSUIInterface::PreviousCaretOffset(uint32_t offset, ATSUCursorMovementType movement,
                                             uint32_t* newOffset) {
    if (!newOffset) return kATSUParamErr;
    if (offset > TextLength()) return kATSUInvalidTextRangeErr;
    *newOffset = layout->previousCaret(offset, Movement(movement));
    return kATSUNoErr;
}

OSStatus ATSUIInterface::NextCaretOffset(uint32_t offset, ATSUCursorMovementType movement,
                                         uint32_t* newOffset) {
    if (!newOffset) return kATSUParamErr;
    if (offset > TextLength()) return kATSUInvalidTextRangeErr;
    *newOffset = layout->nextCaret(offset, Movement(movement));
    return kATSUNoErr;
}

OSStatus ATSUIInterface::ClearSoftBreaks(uint32_t start, uint32_t length) {
    // Both range constants have the same value, so only the parameter tells them apart. The start
    // is resolved first because the length to the text's end depends on it.
    if (start == kATSUFromTextBeginning) start = 0;
    // The inner minimum keeps the unsigned subtraction from wrapping: with 10 units of text and
    // start 12 the length is 0.
    if (length == kATSUToTextEnd) length = TextLength() - std::min(start, TextLength());
    layout->clearSoftBreaks(start, length);
    return kATSUNoErr;
}

OSStatus ATSUIInterface::GetSoftBreaks(uint32_t start, uint32_t length, uint32_t capacity,
                                       uint32_t* breaks, uint32_t* count) {
    // A null array is allowed with capacity 0, which lets a caller ask for the count first and
    // fetch the breaks in a second call.
    if (!breaks && capacity > 0) return kATSUParamErr;
    if (start == kATSUFromTextBeginning) start = 0;
    if (length == kATSUToTextEnd) length = TextLength() - std::min(start, TextLength());
    const std::vector<uint32_t> found = layout->softBreaks(start, length);
    for (size_t i = 0; i < found.size() && i < capacity; ++i)
        breaks[i] = found[i];
    // The number found, not the number written; a count above the capacity tells the caller that
    // the array was too small.
    if (count) *count = uint32_t(found.size());
    return kATSUNoErr;
}

OSStatus ATSUIInterface::SetSoftBreak(uint32_t offset) {
    return layout->setSoftBreak(offset) == plat::kStyledNoErr ? kATSUNoErr
                                                              : kATSUInvalidTextRangeErr;
}

namespace {

// One line control's value checked against its tag.
OSStatus CheckControl(uint32_t tag, size_t size, const void* value) {
    // The setters copy four bytes for the width and the flush factor, so the exact size is
    // demanded here before they touch the value.
    if (!value) return kATSUParamErr;
    switch (tag) {
    case kATSULineWidthTag:
    case kATSULineFlushFactorTag:
        return size == sizeof(int32_t) ? kATSUNoErr : kATSUInvalidAttributeSizeErr;
    case kATSULineDirectionTag:
        return size == 1 ? kATSUNoErr : kATSUInvalidAttributeSizeErr;
    default:
        return kATSUInvalidAttributeTagErr;
    }
}

OSStatus AnswerControl(std::optional<int32_t> stored, uint32_t tag, size_t size, void* value,
                       size_t* actualSize) {
    if (tag == kATSULineDirectionTag) {
        // Lines run left to right.
        if (actualSize) *actualSize = 1;
        if (value && size >= 1) *static_cast<uint8_t*>(value) = 0;
        return kATSUNoErr;
    }
    if (tag != kATSULineWidthTag && tag != kATSULineFlushFactorTag)
        return kATSUInvalidAttributeTagErr;
    // No stored value is a different answer from a stored 0, which for the width means unlimited.
    if (!stored) return kATSUNotSetErr;
    if (actualSize) *actualSize = sizeof(int32_t);
    // A null value asks for the size alone. A buffer that is too small gets just the leading
    // bytes, while *actualSize still says 4.
    if (value) std::memcpy(value, &*stored, std::min(size, sizeof(int32_t)));
    return kATSUNoErr;
}

} // namespace

OSStatus ATSUIInterface::SetLineControl(uint32_t lineStart, uint32_t tag, size_t size,
                                        const void* value) {
    if (OSStatus e = CheckControl(tag, size, value)) return e;
    if (lineStart > TextLength()) return kATSUInvalidTextRangeErr;
    int32_t v = 0;
    // The direction is a single byte, so copying four would read past it. That tag is accepted but
    // nothing is stored for it, and AnswerControl reports left to right whatever was set.
    if (tag != kATSULineDirectionTag) std::memcpy(&v, value, sizeof v);
    if (tag == kATSULineWidthTag) layout->setLineWidth(lineStart, v);
    if (tag == kATSULineFlushFactorTag) layout->setLineFlush(lineStart, v);
    return kATSUNoErr;
}

OSStatus ATSUIInterface::GetLineControl(uint32_t lineStart, uint32_t tag, size_t size, void* value,
                                        size_t* actualSize) {
    // Stays empty for tags other than these two; AnswerControl then answers the direction itself
    // and refuses unknown tags.
    std::optional<int32_t> stored;
    if (tag == kATSULineWidthTag) stored = layout->lineWidth(lineStart);
    if (tag == kATSULineFlushFactorTag) stored = layout->lineFlush(lineStart);
    return AnswerControl(stored, tag, size, value, actualSize);
}

OSStatus ATSUIInterface::SetLayoutControl(uint32_t tag, size_t size, const void* value) {
    if (OSStatus e = CheckControl(tag, size, value)) return e;
    int32_t v = 0;
    if (tag != kATSULineDirectionTag) std::memcpy(&v, value, sizeof v);
    if (tag == kATSULineWidthTag) layout->setLayoutWidth(v);
    if (tag == kATSULineFlushFactorTag) layout->setLayoutFlush(v);
    return kATSUNoErr;
}

OSStatus ATSUIInterface::GetLayoutControl(uint32_t tag, size_t size, void* value,
                                          size_t* actualSize) {
    std::optional<int32_t> stored;
    if (tag == kATSULineWidthTag) stored = layout->layoutWidth();
    if (tag == kATSULineFlushFactorTag) stored = layout->layoutFlush();
    return AnswerControl(stored, tag, size, value, actualSize);
}

namespace {

// A range with (kATSUFromTextBeginning, kATSUToTextEnd) made whole.
void WholeRange(uint32_t textLength, uint32_t& start, uint32_t& length) {
    if (start == kATSUFromTextBeginning) start = 0;
    start = std::min(start, textLength);
    // The start is already cut to the text, so the remainder cannot wrap, and comparing against it
    // avoids the sum of start and length. With 10 units, start 7 and length 8 become 7 and 3;
    // start 12 becomes 10 with length 0.
    if (length == kATSUToTextEnd || length > textLength - start) length = textLength - start;
}

} // namespace

OSStatus ATSUIInterface::DrawText(uint32_t start, uint32_t length, int32_t x, int32_t y,
                                  memObject* clip) {
    WholeRange(TextLength(), start, length);
    return dcDrawATSUText(layout.get(), start, length, FixedFromInt(x), FixedFromInt(y), clip);
}

OSStatus ATSUIInterface::MeasureTextImage(uint32_t start, uint32_t length, int32_t x, int32_t y,
                                          dcRect* rect) {
    if (!rect) return kATSUParamErr;
    WholeRange(TextLength(), start, length);
    const plat::Rect r = layout->imageBounds(start, length, FixedFromInt(x), FixedFromInt(y));
    // The sides of a dcRect are 16 bits wide, so a far edge is held at the limit: 40000 becomes
    // 32767, where a bare cast would turn it into -25536.
    auto clamp16 = [](int v) { return int16_t(std::clamp(v, -32768, 32767)); };
    *rect = r.empty()
                ? dcRect{}
                : dcRect{clamp16(r.left), clamp16(r.top), clamp16(r.right), clamp16(r.bottom)};
    return kATSUNoErr;
}

OSStatus ATSUIInterface::GetTextHighlight(uint32_t start, uint32_t end, int32_t x, int32_t y,
                                          memObject* region) {
    if (!region) return kATSUParamErr;
    // A reversed pair gives an empty range instead of a huge unsigned length. An end past the text
    // is cut next: start 3 and end 9 in 7 units first give 6, then 4.
    uint32_t length = end >= start ? end - start : 0;
    WholeRange(TextLength(), start, length);
    return dcGetATSUTextHighlight(layout.get(), FixedFromInt(x), FixedFromInt(y), start, length,
                                  region);
}

OSStatus ATSUIInterface::BreakLines(int32_t start, int32_t length, int32_t width, uint32_t* count) {
    const uint32_t textLength = TextLength();
    const uint32_t from = start < 0 ? 0 : std::min(uint32_t(start), textLength);
    const uint32_t rangeEnd =
        length < 0 ? textLength : std::min<uint32_t>(textLength, from + uint32_t(length));
    // Breaks left from an earlier width would otherwise stay among the new ones.
    layout->clearSoftBreaks(from, rangeEnd - from);
    uint32_t breaks = 0;
    const Fixed lineWidth = FixedFromInt(width);
    for (uint32_t lineStart = from; lineStart < rangeEnd;) {
        uint32_t lineEnd = lineStart;
        const int32_t status = layout->breakLine(lineStart, lineWidth, true, &lineEnd);
        // A line broken inside a word still has a usable end, so that status counts as success.
        // Another status stops the work: *count then holds the breaks counted so far, and soft
        // breaks already placed stay.
        if (status != plat::kStyledNoErr && status != plat::kStyledLineBreakInWord) {
            if (count) *count = breaks;
            return status;
        }
        // This branch also keeps the loop moving: with lineEnd not past lineStart the same line
        // would be tried again without end.
        if (lineEnd <= lineStart) {
            // Nothing fits: single characters are added while they fit, at
            // least one.
            uint32_t at = lineStart;
            uint16_t sum = 0;
            while (at < rangeEnd && sum < width) {
                const uint32_t next = layout->nextCaret(at, plat::CaretMovement::Character);
                const plat::Rect ink = layout->imageBounds(at, next - at, 0, 0);
                if (next <= at) break;
                // Widths here are those of the ink, so a character that draws nothing, such as a
                // space, adds 0.
                sum = uint16_t(sum + (ink.empty() ? 0 : ink.width()));
                at = next;
            }
            // The loop stops only after the sum has reached the width, so the last character may
            // stick out and is given back, unless it is the only one. With width 10 and two
            // characters of ink 6, the sum goes 6, 12 and the line keeps one character. With width
            // 4 the first character alone is too wide, yet it stays.
            if (sum > width) {
                const uint32_t back = layout->previousCaret(at, plat::CaretMovement::Character);
                if (back > lineStart) at = back;
            }
            // With a width of 0 or less the loop above takes nothing, so one character is forced.
            if (at <= lineStart) at = layout->nextCaret(lineStart, plat::CaretMovement::Character);
            lineEnd = std::min(at, rangeEnd);
            // Compared with the text's end and not the range's: a range 0 to 10 in a text of 20
            // gets a break at 10 here, though the count below leaves it out.
            if (lineEnd < textLength) layout->setSoftBreak(lineEnd);
        }
        // Only breaks inside the range count, so three lines give 2.
        if (lineEnd < rangeEnd) ++breaks;
        lineStart = lineEnd;
    }
    if (count) *count = breaks;
    return kATSUNoErr;
}

OSStatus ATSUIInterface::MatchFontsToText(uint32_t start, uint32_t length, ATSUFontID* font,
                                          uint32_t* changedOffset, uint32_t* changedLength) {
    WholeRange(TextLength(), start, length);
    const plat::FontMatch match = layout->matchFonts(start, length);
    if (font) *font = match.font;
    if (changedOffset) *changedOffset = match.start;
    if (changedLength) *changedLength = match.length;
    // Passed on unchanged, so a result other than 0 may be a finding and not a failure; the
    // outputs are filled in either case.
    return match.status;
}
