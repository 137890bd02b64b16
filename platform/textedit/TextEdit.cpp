/*
 * Edits a UTF-8 string around a selection of byte offsets and converts between offsets, wrapped
 * lines and points. Edits mark the line table stale, and lines() rebuilds it when a caret move,
 * click, scroll or draw next asks for it. Scrolling only shifts dest_, so the table survives it.
 * start_ never exceeds end_, and anchor_ is the end that stays fixed while an extending click or a
 * drag moves the other.
 */
#include "platform/textedit/TextEdit.h"
#include "platform/textedit/Clipboard.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextRender.h"
#include "platform/text/ThemeFonts.h"

#include <algorithm>

namespace plat {

namespace {

constexpr int kNoFontLineHeight = 16;
constexpr int kControlThemeFont = 0;

bool isContinuation(uint8_t b) {
    return (b & 0xC0) == 0x80;
}

// The bytes of one character from its first byte: a lead byte promises
// continuation bytes, which must all be there.
size_t characterLength(std::string_view t, size_t at) {
    const uint8_t b = uint8_t(t[at]);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE6 >> 4 is 0xE, so
    // 3; 0xF0 >> 3 is 0x1E, so 4. A stray continuation byte falls through to 1.
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text counts as a single byte, which also keeps the loop
    // below inside the text. The result is at least 1, so callers that step by it make progress.
    if (at + n > t.size()) return 1;
    for (size_t i = 1; i < n; ++i)
        if (!isContinuation(uint8_t(t[at + i]))) return 1;
    return n;
}

bool isWordByte(uint8_t b) {
    // Bytes from 0x80 up count as word bytes, so accented and CJK letters do not split a word and
    // the scan in click() can go byte by byte.
    return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
           b == '_' || b == '\'';
}

std::string encodeLatin1(uint8_t c) {
    if (c < 0x80) return std::string(1, char(c));
    // Two bytes carry the eight bits: 0xE9 becomes 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    return {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
}

} // namespace

size_t utf8NextBoundary(std::string_view text, size_t at) {
    if (at >= text.size()) return text.size();
    // Rounding down first means an offset inside a character leads to that character's end.
    at = utf8Boundary(text, at);
    return at + characterLength(text, at);
}

size_t utf8PreviousBoundary(std::string_view text, size_t at) {
    at = utf8Boundary(text, std::min(at, text.size()));
    // The byte before a boundary belongs to the previous character, so rounding it down finds that
    // character's start.
    return at == 0 ? 0 : utf8Boundary(text, at - 1);
}

size_t utf8Boundary(std::string_view text, size_t at) {
    if (at >= text.size()) return text.size();
    // Walk forward from a safe point before `at`: every character starts
    // at a byte that is not a continuation byte, or stands alone.
    size_t from = at;
    // Three steps back are enough to reach the lead byte of a four-byte character.
    for (int i = 0; i < 3 && from > 0 && isContinuation(uint8_t(text[from])); ++i)
        --from;
    while (from < at) {
        const size_t next = from + characterLength(text, from);
        // The character starting at from covers `at`. For two three-byte letters and `at` 4, from
        // is 3 and next is 6, so the answer is 3.
        if (next > at) return from;
        from = next;
    }
    return at;
}

TextEdit::TextEdit(const Rect& dest, const Rect& view) : dest_(dest), view_(view) {
    // Without a shared library font_ stays null, and the measuring methods use their fallbacks.
    if (std::shared_ptr<FontLibrary> library = FontLibrary::shared())
        font_ = themeFont(*library, kControlThemeFont);
}

TextEdit::~TextEdit() = default;

void TextEdit::setFont(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    changed();
}

void TextEdit::changed() {
    linesValid_ = false;
}

void TextEdit::setText(std::string_view bytes) {
    text_.assign(bytes);
    start_ = end_ = anchor_ = text_.size();
    changed();
}

void TextEdit::setSelection(int32_t start, int32_t end) {
    auto place = [&](int32_t v) {
        // The sign is tested before the cast, since a negative number would turn into a huge
        // size_t.
        if (v < 0 || size_t(v) > text_.size()) return text_.size();
        return utf8Boundary(text_, size_t(v));
    };
    start_ = place(start);
    end_ = std::max(start_, place(end));
    anchor_ = start_;
    caretOn_ = true;
}

// Both offsets must be character boundaries with from <= to; the caret ends up at from.
void TextEdit::removeRange(size_t from, size_t to) {
    text_.erase(from, to - from);
    start_ = end_ = anchor_ = from;
    changed();
}

void TextEdit::after(bool edited) {
    caretOn_ = true;
    // The line table has to be marked stale before showSelection() measures the caret, or it would
    // scroll by the old lines.
    if (edited) changed();
    if (autoView_) showSelection();
}

void TextEdit::replaceSelection(std::string_view utf8) {
    text_.replace(start_, end_ - start_, utf8);
    start_ = end_ = anchor_ = start_ + utf8.size();
    after(true);
}

void TextEdit::insert(std::string_view utf8) {
    if (utf8.empty()) return;
    text_.insert(start_, utf8);
    start_ += utf8.size();
    end_ += utf8.size();
    // The anchor moves to the start of the shifted selection, so a later extending click stretches
    // from there.
    anchor_ = start_;
    after(true);
}

void TextEdit::key(uint8_t c) {
    switch (c) {
    case kBackspace:
        if (start_ != end_) {
            removeRange(start_, end_);
        } else if (start_ > 0) {
            removeRange(utf8PreviousBoundary(text_, start_), start_);
        }
        after(true);
        return;
    case kForwardDelete:
        if (start_ != end_) {
            removeRange(start_, end_);
        } else if (start_ < text_.size()) {
            removeRange(start_, utf8NextBoundary(text_, start_));
        }
        after(true);
        return;
    case kLeftArrow:
        // With a range selected, the arrow only collapses it to its left end; the caret steps a
        // character only when there is no range.
        start_ = end_ = anchor_ = start_ != end_ ? start_ : utf8PreviousBoundary(text_, start_);
        after(false);
        return;
    case kRightArrow:
        start_ = end_ = anchor_ = start_ != end_ ? end_ : utf8NextBoundary(text_, end_);
        after(false);
        return;
    case kUpArrow:
    case kDownArrow: {
        // Vertical moves start from the selection's start and look for the same x one line away.
        // The x is measured afresh on each press, so passing through a short line changes the
        // column.
        const Point p = pointOfOffset(start_);
        const int dy = c == kUpArrow ? -lineHeight() : lineHeight();
        const int line = lineOf(start_) + (c == kUpArrow ? -1 : 1);
        // Up from the first line goes to the start of the text, and down from the last line to its
        // end.
        if (line < 0) {
            start_ = end_ = anchor_ = 0;
        } else if (line >= lineCount()) {
            start_ = end_ = anchor_ = text_.size();
        } else {
            start_ = end_ = anchor_ = offsetOfPoint({int16_t(p.v + dy), p.h});
        }
        after(false);
        return;
    }
    case kReturn:
        replaceSelection("\r");
        return;
    default:
        // The arrows, backspace and return also lie below 0x20, but the cases above have already
        // taken them.
        if (c < 0x20 || c == 0x7F) return;
        replaceSelection(encodeLatin1(c));
    }
}

void TextEdit::cut() {
    // With nothing selected the clipboard keeps what it had.
    if (start_ == end_) return;
    copy();
    removeRange(start_, end_);
    after(true);
}

void TextEdit::copy() const {
    if (start_ == end_) return;
    clipboard().setText(text_.substr(start_, end_ - start_));
}

void TextEdit::paste() {
    replaceSelection(clipboard().text());
}

void TextEdit::click(Point local, bool extend, bool doublePress) {
    const size_t at = offsetOfPoint(local);
    wordDrag_ = doublePress;
    caretOn_ = true;
    if (doublePress) {
        // Grows in both directions from the pressed offset. In "apple pie\rcherry" a press at 13
        // gives 10 to 16, as the return is not a word byte.
        size_t from = at, to = at;
        while (from > 0 && isWordByte(uint8_t(text_[from - 1])))
            --from;
        while (to < text_.size() && isWordByte(uint8_t(text_[to])))
            ++to;
        start_ = anchor_ = utf8Boundary(text_, from);
        end_ = utf8Boundary(text_, to);
    } else if (extend) {
        // The anchor stays put, so the selection can flip to its other side: anchor 7 with a press
        // at 3 selects 3 to 7.
        start_ = std::min(anchor_, at);
        end_ = std::max(anchor_, at);
    } else {
        start_ = end_ = anchor_ = at;
    }
    if (autoView_) showSelection();
}

void TextEdit::dragTo(Point local) {
    // A drag that follows a double press is ignored, so small pointer moves do not undo the word
    // selection.
    if (wordDrag_) return;
    const size_t at = offsetOfPoint(local);
    start_ = std::min(anchor_, at);
    end_ = std::max(anchor_, at);
    if (autoView_) showSelection();
}

void TextEdit::activate() {
    active_ = true;
    caretOn_ = true;
}

void TextEdit::deactivate() {
    active_ = false;
}

bool TextEdit::idle(uint32_t ticks) {
    if (!active_ || start_ != end_) return false;
    // Unsigned subtraction gives the right distance even when the tick counter wraps past zero.
    if (ticks - lastBlink_ < kCaretTicks) return false;
    lastBlink_ = ticks;
    caretOn_ = !caretOn_;
    return true;
}

void TextEdit::setDest(const Rect& dest) {
    const bool widthChanged = dest.width() != dest_.width();
    dest_ = dest;
    // Line breaks depend on the width alone, so a move or a new height keeps the line table.
    if (widthChanged) changed();
}

void TextEdit::scroll(int dh, int dv) {
    dest_ = dest_.offset(dh, dv);
}

// Scrolls by whole lines vertically, and horizontally by the caret's
// distance past the view's edge.
void TextEdit::showSelection() {
    const Point p = pointOfOffset(start_);
    const int h = lineHeight();
    int dv = 0, dh = 0;
    // Below the view the distance is rounded up to whole lines: with 16-pixel lines, a caret whose
    // bottom is 6 pixels too low scrolls by (6 + 15) / 16 = 1 line.
    if (p.v < view_.top) dv = view_.top - p.v;
    else if (p.v + h > view_.bottom) dv = -(((p.v + h - view_.bottom) + h - 1) / h) * h;
    // On the right, the one-pixel caret lands in the view's last column, because right itself is
    // outside.
    if (p.h < view_.left) dh = view_.left - p.h;
    else if (p.h >= view_.right) dh = view_.right - 1 - p.h;
    // Never scroll the text's start right of the view's left edge.
    if (dest_.left + dh > view_.left) dh = view_.left - dest_.left;
    if (dh || dv) scroll(dh, dv);
}

const std::vector<TextEdit::Line>& TextEdit::lines() const {
    if (linesValid_) return lines_;
    lines_.clear();
    if (font_) {
        const TextBlock block = layoutText(*font_, text_, std::max(1, dest_.width()));
        for (const TextLine& l : block.lines) {
            // Trailing break characters are trimmed from end but stay in next, so end != next
            // marks a line closed by a break.
            Line line{l.start, l.start + l.length, l.start + l.length};
            while (line.end > line.start &&
                   (text_[line.end - 1] == '\r' || text_[line.end - 1] == '\n'))
                --line.end;
            lines_.push_back(line);
        }
    } else {
        // Without a font nothing wraps and only returns break lines: "one\rtwo\r" gives {0,3,4}
        // and {4,7,8}, then {8,8,8} from the step below.
        size_t from = 0;
        while (from < text_.size()) {
            const size_t cr = text_.find('\r', from);
            const size_t end = cr == std::string::npos ? text_.size() : cr;
            const size_t next = cr == std::string::npos ? end : end + 1;
            lines_.push_back({from, end, next});
            from = next;
        }
    }
    // The caret after a final line break (or in an empty text) has a line
    // of its own.
    if (lines_.empty() || lines_.back().next < text_.size() ||
        (lines_.back().end != lines_.back().next))
        lines_.push_back({text_.size(), text_.size(), text_.size()});
    // The table now has at least one line, which lineOf() and the clamp in offsetOfPoint() rely
    // on.
    linesValid_ = true;
    return lines_;
}

int TextEdit::lineCount() const {
    return int(lines().size());
}

size_t TextEdit::lineStart(int line) const {
    const auto& l = lines();
    if (line < 0) return 0;
    return size_t(line) < l.size() ? l[size_t(line)].start : text_.size();
}

int TextEdit::lineHeight() const {
    return font_ ? std::max(1, font_->metrics().lineHeight) : kNoFontLineHeight;
}

int TextEdit::lineOf(size_t offset) const {
    const auto& l = lines();
    // An offset equal to a line's next belongs to the following line, so a caret at a wrap point
    // shows at the start of the lower line. The last line takes whatever remains.
    for (size_t i = 0; i < l.size(); ++i)
        if (offset < l[i].next || i + 1 == l.size()) return int(i);
    return int(l.size()) - 1;
}

int TextEdit::xOf(const Line& line, size_t offset) const {
    if (!font_) return 0;
    const std::string_view t(text_.data() + line.start, line.end - line.start);
    // An offset on the line break measures as the end of the drawn text. It must not lie before
    // line.start, or the subtraction would wrap.
    return caretX(*font_, t, std::min(offset, line.end) - line.start);
}

Point TextEdit::pointOfOffset(size_t offset) const {
    const int i = lineOf(offset);
    const Line& line = lines()[size_t(i)];
    return {int16_t(dest_.top + i * lineHeight()), int16_t(dest_.left + xOf(line, offset))};
}

size_t TextEdit::offsetOfPoint(Point local) const {
    const auto& l = lines();
    // Points above the first line or below the last one take the nearest line.
    const int row = std::clamp((local.v - dest_.top) / lineHeight() - (local.v < dest_.top), 0,
                               int(l.size()) - 1);
    const Line& line = l[size_t(row)];
    if (!font_) return line.start;
    const std::string_view t(text_.data() + line.start, line.end - line.start);
    return line.start + offsetAtX(*font_, t, local.h - dest_.left);
}

void TextEdit::draw(GraphicsPort& port, const Rect& area, RGB ink, RGB highlight) const {
    const Rect box = intersect(area, view_);
    if (box.empty()) return;
    Region mask(box);
    const Region drawable = port.drawable(&mask);
    // Regions are painted in local coordinates, while drawLine() works on the surface and needs
    // the port's offset added to its position and clip box.
    const Rect surfaceBox = box.offset(port.dx(), port.dy());
    const int h = lineHeight();
    const auto& l = lines();
    const bool showRange = active_ && start_ != end_;
    for (size_t i = 0; i < l.size(); ++i) {
        const int top = dest_.top + int(i) * h;
        if (top >= box.bottom) break;
        if (top + h <= box.top) continue;
        const Line& line = l[i];
        if (showRange && start_ < line.next && end_ > line.start) {
            const int x1 = dest_.left + xOf(line, std::max(start_, line.start));
            // When the selection includes the line's break, the highlight runs to the view's right
            // edge; on a wrapped line without a break it stops at the text.
            const int x2 = end_ >= line.next && line.next > line.end ? view_.right
                                                                    : dest_.left + xOf(line, end_);
            // The highlight is at least one pixel wide, so a selected empty line still shows.
            Region sel(intersect(Rect{x1, top, std::max(x1 + 1, x2), top + h}, box));
            const RGB fore = port.foreColor();
            port.setForeColor(highlight);
            port.paintRegion(sel, TransferMode::SrcCopy);
            port.setForeColor(fore);
        }
        // Text is drawn after its highlight, which would otherwise cover it.
        if (font_ && line.end > line.start)
            drawLine(port.surface(), *font_,
                     std::string_view(text_.data() + line.start, line.end - line.start),
                     dest_.left + port.dx(), top + font_->metrics().ascent + port.dy(),
                     TextColor{ink.r, ink.g, ink.b, 255}, surfaceBox, &drawable);
    }
    if (caretShown()) {
        const Point p = pointOfOffset(start_);
        Region caret(intersect(Rect{p.h, p.v, p.h + 1, p.v + h}, box));
        const RGB fore = port.foreColor();
        port.setForeColor(ink);
        port.paintRegion(caret, TransferMode::SrcCopy);
        port.setForeColor(fore);
    }
}

} // namespace plat
