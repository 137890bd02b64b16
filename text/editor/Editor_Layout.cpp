// The editor's lines, geometry, growing, justification and drawing.

#include "text/editor/Editor.h"

#include "text/editor/EditorText.h"
#include "text/editor/TextHost.h"
#include "text/styled/FontHelpers.h"
#include "text/styled/StyleConversion.h"

#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "platform/text/FaceTable.h"
#include "platform/text/Font.h"
#include "platform/toolbox/Theme.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

// Wraps the editor's text into lines, turns those lines into baselines and caret points, and
// paints text, selection and caret from them. Relayout fills the line tables: start offsets, then
// heights, ascents, descents and leadings measured from the style runs. Hit testing, growing,
// scrolling and drawing read those tables, so a change to the text, styles or rectangle needs a
// Relayout before they are used. The text box, the scroll origin and the layout's line width are
// shared state, which measuring methods alter for a moment and put back.
struct Metrics {
    int height = 0, descent = 0, ascent = 0, leading = 0;
};

// The run's size is 16.16 fixed point, so 786432 becomes 12.0 points. A face that can't be found
// falls back to the system face with the same size and bold or italic bits. With no face table or
// no font at all the metrics stay zero.
Metrics metricsOf(const ATSUIStyle* style) {
    Metrics m;
    const plat::RunStyle run = ToRunStyle(style);
    plat::FaceTable* faces = TextFaces();
    if (!faces) return m;
    const double points = double(run.size) / 65536.0;
    const uint16_t bits = run.faceBits & (plat::kFontBold | plat::kFontItalic);
    auto font = faces->font(run.font, points, bits);
    if (!font) font = faces->font(faces->systemFace(), points, bits);
    if (!font) return m;
    const plat::FontMetrics& f = font->metrics();
    m.ascent = f.ascent;
    m.descent = f.descent;
    m.leading = f.leading;
    m.height = f.ascent + f.descent + f.leading;
    return m;
}

// Integer to 16.16 fixed: 300 becomes 300 * 65536 = 19660800. The shift is done unsigned so that a
// negative value doesn't shift a signed number.
Fixed fixedOf(int v) {
    return Fixed(uint32_t(v) << 16);
}

dcRect boundsOf(memObject* region) {
    uint16_t n = 0;
    const dcRect* rects = rgnRects(region, &n);
    dcRect out{};
    for (uint16_t i = 0; rects && i < n; ++i) {
        // An empty result is replaced rather than joined, otherwise the starting rectangle at 0,0
        // would stretch the bounds to the origin.
        if (rectIsEmpty(out)) {
            out = rects[i];
        } else {
            rectUnion(out, rects[i]);
        }
    }
    return out;
}

// The current port for a while, locked.
class PortScope {
  public:
    // Port 0 means no switch: neither constructor nor destructor then touches the current port.
    // Otherwise the port stays locked and current until the scope ends.
    explicit PortScope(uint16_t port) : previous_(dcGetPort()), port_(port) {
        if (port_) {
            dcLockPort(port_);
            dcSetPort(port_);
        }
    }
    ~PortScope() {
        if (port_) {
            // The previous port is made current again before this one is unlocked, so the current
            // port is not left unlocked in between.
            dcSetPort(previous_);
            dcUnlockPort(port_);
        }
    }

  private:
    uint16_t previous_, port_;
};

dcRect canvasRect() {
    RTextHost* host = GetTextHost();
    // Without a host the rectangle spans nearly the whole 16-bit range, so that intersecting with
    // it cuts nothing away in practice.
    return host ? host->CanvasRect() : dcRect{-32768, -32768, 32767, 32767};
}

} // namespace

// Works from the start of the selection. If no position can be found, the last good point and its
// ascent and descent are kept together.
void Editor::updateCaretPoint() {
    const dcPoint p = CaretPointAt(selStart);
    if (p != kNoPosition) {
        caretPoint = p;
        caretAscent = LineAscentAt(selStart);
        caretDescent = LineDescentAt(selStart);
    }
}

// Lines are counted up to the first kNoLine entry, so the starts must stay packed from slot 0. A
// table without that mark is full.
uint16_t Editor::LineCount() const {
    for (uint16_t i = 0; i < kMaxLineCount; ++i)
        if (lineStart[i] == kNoLine) return i;
    return kMaxLineCount;
}

void Editor::setFlush(int16_t value) {
    const int32_t flush = value == kJustifyCentre ? kATSUCenterFlush
                          : value == kJustifyRight ? kATSUEndFlush
                                                   : 0;
    layout->SetLayoutControl(kATSULineFlushFactorTag, sizeof flush, &flush);
}

// Rebuilds the line table from nothing, in a fixed order: starts, then metrics, then the caret
// point, since each step reads what the one before it wrote.
void Editor::Relayout() {
    lineStart.fill(kNoLine);
    lineStart[0] = 0;
    for (auto* table : {&lineHeight, &lineDescent, &lineAscent, &lineLeading}) {
        table->fill(int16_t(-1));
        (*table)[0] = 0;
    }
    layout->ClearSoftBreaks(kATSUFromTextBeginning, kATSUToTextEnd);
    if (length > 0 && !singleLine) {
        // Two pixels are kept free on both sides, so a box 200 wide breaks its lines at 196. The
        // width is held to at least 1 below, because 0 is the value used here for unlimited width.
        const int32_t width = textRect.right - textRect.left - 4;
        const Fixed lineWidth = fixedOf(std::max(width, 1));
        layout->SetLayoutControl(kATSULineWidthTag, sizeof lineWidth, &lineWidth);
        uint32_t count = 0;
        layout->BreakLines(-1, -1, std::max(width, 1), &count);
        // At least one slot is reserved, so the buffer exists even when the text fits on one line.
        std::vector<uint32_t> breaks(std::max<uint32_t>(count, 1));
        uint32_t found = 0;
        layout->GetSoftBreaks(kATSUFromTextBeginning, kATSUToTextEnd, uint32_t(breaks.size()),
                              breaks.data(), &found);
        setFlush(justification);
        const int32_t flush = justification == kJustifyCentre ? kATSUCenterFlush
                              : justification == kJustifyRight ? kATSUEndFlush
                                                               : 0;
        uint32_t taken = 0;
        // Break i becomes the start of line i + 1, so the limit of 127 keeps the last slot written
        // at 127.
        for (uint32_t i = 0; i < std::min<uint32_t>(found, breaks.size()) && i < 127; ++i) {
            // A break at or past the end would open a line without text. The one case where such a
            // line is wanted, after a closing return, is added below.
            if (breaks[i] >= length) break;
            lineStart[i + 1] = uint16_t(breaks[i]);
            layout->SetLineControl(breaks[i], kATSULineFlushFactorTag, sizeof flush, &flush);
            ++taken;
        }
        // An empty last line after a closing carriage return.
        if (text[length - 1] == 13 && taken <= 126) {
            layout->SetSoftBreak(length);
            // With the three characters a, b, return, the starts become 0 and 3, and the caret can
            // stand on the second line at offset 3. The bound on taken keeps this slot at 127 or
            // below.
            lineStart[taken + 1] = length;
        }
    } else if (singleLine) {
        const Fixed unlimited = 0;
        layout->SetLayoutControl(kATSULineWidthTag, sizeof unlimited, &unlimited);
    }
    measureLines();
    updateCaretPoint();
    // TextHeight sets measuring for its trial layout, so spelling is not refreshed against lines
    // that are about to be thrown away.
    if (!measuring) refreshSpelling();
}

// Each line takes the largest height, descent, ascent and leading separately, so the four may come
// from different runs.
void Editor::measureLines() {
    const uint16_t lines = LineCount();
    for (uint16_t i = 0; i < lines; ++i) {
        const uint32_t start = lineStart[i];
        // The last line has no upper limit, here as in lineOf, so the offset just past the text
        // still belongs to it.
        const uint32_t next = i + 1 < lines ? lineStart[i + 1] : UINT32_MAX;
        Metrics m;
        auto take = [&](const MultiStyleSpec* run) {
            const Metrics r = metricsOf(run ? run->style.get() : nullptr);
            m.height = std::max(m.height, r.height);
            m.descent = std::max(m.descent, r.descent);
            m.ascent = std::max(m.ascent, r.ascent);
            m.leading = std::max(m.leading, r.leading);
        };
        MultiStyleSpec* run = layout->FindSpecAt(start);
        take(run);
        if (multiStyle && run) {
            // The run is known by address, and its place in the list is needed to step on to the
            // runs after it.
            auto it = std::find_if(layout->runs.runs.begin(), layout->runs.runs.end(),
                                   [&](const MultiStyleSpec& r) { return &r == run; });
            while (it != layout->runs.runs.end()) {
                const uint32_t end = it->start + it->length;
                // Stops at the run that reaches the end of the line or of the text. Going further
                // would let a large font on the next line push this one apart.
                if (end >= length || end >= next) break;
                ++it;
                if (it == layout->runs.runs.end()) break;
                take(&*it);
            }
        }
        // For canvas text a height of 16 is stored as int(19.2) = 19. Other text keeps 16.
        lineHeight[i] = int16_t(canvasText ? int(float(m.height) * 1.2f) : m.height);
        lineDescent[i] = int16_t(m.descent);
        lineAscent[i] = int16_t(m.ascent);
        // The extra fifth is added for both kinds of text: height 16 with leading 1 gives 1 + 3 =
        // 4.
        lineLeading[i] = int16_t(m.leading + int(float(m.height) * 0.2f));
    }
}

int16_t Editor::lineOf(uint16_t offset) const {
    const uint16_t lines = LineCount();
    for (uint16_t i = 0; i < lines; ++i) {
        const uint32_t next = i + 1 < lines ? lineStart[i + 1] : UINT32_MAX;
        if (lineStart[i] <= offset && offset < next) return int16_t(i);
    }
    return -1;
}

// The first baseline lies a full line height below the top; later steps add the upper line's
// descent and the lower line's ascent and leading. With top 100, height 19, descent 3, ascent 12
// and leading 4, the baselines are 119 and 138. drawLines steps the same way, so change both
// together.
int32_t Editor::baselineOf(int16_t line) const {
    int32_t y = textRect.top + lineHeight[0];
    for (int16_t i = 0; i < line; ++i)
        y += lineDescent[i] + lineAscent[i + 1] + lineLeading[i + 1];
    return y;
}

// Gives the point on the baseline, in the same coordinates as textRect. Callers must test for
// kNoPosition, returned when the offset has no usable line.
dcPoint Editor::CaretPointAt(uint16_t offset) {
    const int16_t line = lineOf(offset);
    if (line < 0 || line > 127 || lineStart[line] > 31999) return kNoPosition;
    int32_t x = 0;
    ATSUCaret caret;
    if (length > 0 &&
        layout->OffsetToPoint(offset, true, kATSUByCharacter, &caret, nullptr, nullptr) ==
            kATSUNoErr) {
        // The caret may be slanted or split between two x values, and the middle of them is used.
        x = (caret.x + caret.deltaX) / 2;
    } else {
        // With no text, or when the layout gives no answer, x is worked out from the
        // justification. An empty centred box 200 wide gives (200 - 4 - 0) / 2 = 98, before the
        // left edge and its margin of 2 are added.
        const int32_t width = textRect.right - textRect.left;
        const uint16_t start = lineStart[line];
        const uint16_t lines = LineCount();
        const uint16_t end = line + 1 < lines ? lineStart[line + 1] : length;
        const int32_t w = end > start ? dcTextWidth(text.data() + start, end - start) : 0;
        x = justification == kJustifyCentre  ? (width - 4 - w) / 2
            : justification == kJustifyRight ? width - w - 3
                                             : 0;
    }
    const int32_t y = baselineOf(line);
    // In a single line scrollX is itself the x of the text's origin, so the left edge must not be
    // added again.
    if (singleLine) return {int16_t(x + int32_t(scrollX)), int16_t(y)};
    return {int16_t(x + textRect.left + 2), int16_t(y)};
}

// Points outside the box give -1, with the right and bottom edges counted as outside. A point
// below the last line but still in the box gives the last line.
int16_t Editor::lineAtPoint(dcPoint p) const {
    if (p.x < textRect.left || p.x >= textRect.right || p.y < textRect.top ||
        p.y >= textRect.bottom)
        return -1;
    const uint16_t lines = LineCount();
    int16_t line = 0;
    int32_t s = lineHeight[0];
    while (s < p.y - textRect.top - lineDescent[0] && line + 1 < lines) {
        ++line;
        s += lineHeight[line];
    }
    if (lineStart[line] == kNoLine) return -1;
    return line;
}

// The line must be a valid index, so both hit tests deal with -1 before calling. The point is made
// relative to the text's origin, and the result is held to the text's length.
uint16_t Editor::offsetAtPoint(dcPoint p, int16_t line) {
    const int32_t origin = singleLine ? int32_t(scrollX) : textRect.left + 2;
    uint32_t offset = lineStart[line];
    bool leading = true;
    uint32_t second = 0;
    layout->PointToOffset(p.x - origin, p.y - textRect.top, kATSUByCharacter, &offset, &leading,
                          &second);
    return uint16_t(std::min<uint32_t>(offset, length));
}

// Returns an offset and, through caret, where to show it. Empty text returns 0 and a missing
// position returns 0xFFFF, both without writing caret, while a point outside the box counts as the
// end of the text.
uint16_t Editor::HitTestSimple(dcPoint p, dcPoint* caret, int16_t flag) {
    if (length == 0) return 0;
    const int16_t line = lineAtPoint(p);
    if (line < 0) {
        if (caret) *caret = CaretPointAt(length);
        return length;
    }
    uint16_t at = offsetAtPoint(p, line);
    dcPoint point = CaretPointAt(at);
    const uint16_t lines = LineCount();
    if (flag && !singleLine && line + 1 < lines && at == lineStart[line + 1] && at > 0) {
        const dcPoint before = CaretPointAt(at - 1);
        if (before == kNoPosition) return 0xFFFF;
        // The caret is placed after the line's last character by adding that character's width in
        // the current font. A return has no width to add.
        const int32_t w = text[at - 1] == 13 ? 0 : dcTextWidth(text.data() + at - 1, 1);
        at = at - 1;
        point = {int16_t(before.x + w), before.y};
    }
    if (caret) *caret = point;
    return at;
}

uint16_t Editor::HitTest(dcPoint p, dcPoint* caret, int16_t flag) {
    if (length == 0) return 0;
    const int16_t line = lineAtPoint(p);
    if (line < 0) {
        if (caret) *caret = CaretPointAt(length);
        return length;
    }
    uint16_t at = offsetAtPoint(p, line);
    dcPoint point = CaretPointAt(at);
    const uint16_t lines = LineCount();
    // The end of a wrapped line and the start of the next share one offset. This tells that the
    // point was on the upper line.
    const bool atNextLine = line + 1 < lines && at == lineStart[line + 1];
    if (flag && !singleLine && atNextLine && at > 0) {
        // Right of a wrapped line: the caret stands at the line's end.
        const dcPoint before = CaretPointAt(at - 1);
        if (before == kNoPosition) return 0xFFFF;
        int32_t w = 0;
        if (text[at - 1] != 13) {
            tTextStyle style;
            GetStyleAt(selStart, &style);
            const uint32_t font =
                dcNewFont(style.fontName[0] ? style.fontName : nullptr, int16_t(style.size),
                          style.face);
            const int32_t previousFont = dcGetFont();
            dcSetFont(font);
            w = dcTextWidth(text.data() + at - 1, 1);
            // The earlier font is made current before the temporary one is disposed of, so that a
            // disposed font is never left in use.
            dcSetFont(uint32_t(previousFont));
            dcDisposeFont(font);
        }
        point = {int16_t(before.x + w), before.y};
    }
    // With flag 1 the offset moves back before a return. In a, b, return, c, d, offset 3 becomes
    // 2. The second branch covers a closing return, where the offset equals the length and also
    // starts the empty last line.
    if (flag == 1) {
        if (at > 0 && at + 1 < length && text[at - 1] == 13) {
            at -= 1;
            point = CaretPointAt(at);
            if (point == kNoPosition) return 0xFFFF;
        } else if (at == length && atNextLine && at > 0) {
            at -= 1;
            point = CaretPointAt(at);
            if (point == kNoPosition) return 0xFFFF;
        }
    }
    if (caret) *caret = point;
    return at;
}

int16_t Editor::LineHeightAt(uint16_t offset) const {
    const int16_t line = lineOf(offset);
    return line < 0 ? 0 : lineHeight[line];
}

int16_t Editor::LineAscentAt(uint16_t offset) const {
    const int16_t line = lineOf(offset);
    return line < 0 ? 0 : lineAscent[line];
}

int16_t Editor::LineDescentAt(uint16_t offset) const {
    const int16_t line = lineOf(offset);
    return line < 0 ? 0 : lineDescent[line];
}

// Measures the text unwrapped by lifting the line width to unlimited, then puts the saved width
// back so that the layout keeps its wrapping.
int32_t Editor::TextWidth() {
    Fixed saved = 0;
    size_t size = 0;
    layout->GetLayoutControl(kATSULineWidthTag, sizeof saved, &saved, &size);
    const Fixed unlimited = 0;
    layout->SetLayoutControl(kATSULineWidthTag, sizeof unlimited, &unlimited);
    dcRect image{};
    layout->MeasureTextImage(0, length, 0, 0, &image);
    layout->SetLayoutControl(kATSULineWidthTag, sizeof saved, &saved);
    return image.right - image.left;
}

// Lays the text out in r, adds up the line heights, then restores the old box and lays out again,
// so the tables match textRect when it returns. It costs two full layouts.
int16_t Editor::TextHeight(const dcRect& r) {
    const dcRect previous = textRect;
    textRect = r;
    measuring = true;
    Relayout();
    measuring = false;
    int32_t sum = 0;
    const uint16_t lines = LineCount();
    for (uint16_t i = 0; i < lines; ++i)
        sum += lineHeight[i];
    // Must be read before the second Relayout replaces the metrics measured for r.
    if (canvasText) sum += lineDescent[0] + 5;
    textRect = previous;
    Relayout();
    return int16_t(std::min<int32_t>(sum, 32767));
}

// Does nothing while layout updates are switched off. Lines are rebuilt only when the rectangle
// really differs, but a redraw can be requested either way.
void Editor::SetViewRect(const dcRect& r, bool redraw) {
    if (!gLayoutUpdatesEnabled) return;
    const bool differs = !(r == textRect);
    if (differs) changed = true;
    textRect = r;
    if (differs) Relayout();
    if (ownerSprite && active && redraw) redrawRequest();
    if (selStart == selEnd) {
        updateCaretPoint();
    }
}

// Returns false only when the text needs more room than boundsRect allows. With top 100 and height
// 80 the bottom must reach 180, so a bounds bottom of 170 refuses it and one of 190 lets the box
// grow.
bool Editor::GrowIfNeeded() {
    if (length == 0 || singleLine) return true;
    const int16_t height = TextHeight(textRect);
    if (height <= textRect.bottom - textRect.top) return true;
    const int32_t wanted = textRect.top + height;
    if (boundsRect.bottom < wanted) {
        Relayout();
        Refuse();
        return false;
    }
    dcRect taller = textRect;
    taller.bottom = int16_t(wanted);
    SetViewRect(taller, true);
    grew = true;
    return true;
}

void Editor::SetJustification(int16_t value, bool redraw, bool undo) {
    if (undo && value != justification) {
        // The old value has to be recorded before it is overwritten below.
        RecordJustificationUndo(justification);
        changed = true;
    }
    justification = value;
    setFlush(value);
    Relayout();
    if (redraw) Draw(1, true, 0);
}

// Moves the text of a single line so that the end of the selection is in view. scrollX never ends
// above L + 2, the resting place at the left margin, and goes lower as the text moves left.
void Editor::updateScroll() {
    const Fixed unlimited = 0;
    layout->SetLayoutControl(kATSULineWidthTag, sizeof unlimited, &unlimited);
    const int32_t L = textRect.left, R = textRect.right;
    const int32_t half = (R - L - 4) / 2;
    const int32_t W = TextWidth();
    auto caretX = [&]() {
        ATSUCaret caret;
        int32_t x = 0;
        if (length > 0 &&
            layout->OffsetToPoint(selEnd, true, kATSUByCharacter, &caret, nullptr, nullptr) ==
                kATSUNoErr)
            x = (caret.x + caret.deltaX) / 2;
        return x + int32_t(scrollX);
    };
    int32_t x = caretX();
    // Zero is taken as not yet set.
    if (scrollX == 0 || scrollX > L + 2) {
        scrollX = float(L + 2);
    } else if (x < R - 2) {
        // Without the test on half, a field too narrow to give a step would loop here forever.
        while (x <= L + 2 && half > 0) {
            scrollX = std::min(scrollX + float(half), float(L + 2));
            x = caretX();
            if (scrollX >= float(L + 2)) break;
        }
    } else {
        // Steps left by half the field. With L 10, R 110, W 300 and scrollX 12, a caret at 130
        // moves scrollX by 48 to -36 and lands at 82.
        while (x >= R - 2 && half > 0) {
            // When what remains hidden on the right is no more than half a field, the text's end
            // is set against the right margin instead of going past it.
            if (half >= W + int32_t(scrollX) - R + 2) {
                scrollX = float(R - W - 2);
                break;
            }
            scrollX -= float(half);
            x = caretX();
        }
    }
    // Closes a gap on the right after text has been removed. For text shorter than the field this
    // overshoots, W 50 giving 58 in the field above, and the next line brings it back to 12.
    if (R - 2 > W + int32_t(scrollX)) scrollX = float(R - W - 2);
    scrollX = std::min(scrollX, float(L + 2));
}

// ---- drawing ----

void Editor::paintHighlight(int32_t originX, int32_t firstBaseline) {
    RTextHost* host = GetTextHost();
    const dcColor color = canvasText ? (host ? host->ThemeHighlight()
                                             : dcColorFromRGB(plat::theme::kMenuHilite.r,
                                                              plat::theme::kMenuHilite.g,
                                                              plat::theme::kMenuHilite.b))
                                     : dcColorFromRGB(kFieldHighlight[0], kFieldHighlight[1],
                                                      kFieldHighlight[2]);
    if (singleLine) {
        const dcPoint a = CaretPointAt(selStart), b = CaretPointAt(selEnd);
        dcRect r{int16_t(std::max<int32_t>(a.x, textRect.left + 2)),
                 int16_t(firstBaseline - lineAscent[0] - lineLeading[0]),
                 int16_t(std::min<int32_t>(b.x + 1, textRect.right - 2)),
                 int16_t(firstBaseline + lineDescent[0])};
        dcFillRect(r, color, 0);
        return;
    }
    const int16_t first = lineOf(selStart), last = lineOf(selEnd);
    if (first < 0 || last < 0) return;
    const uint16_t lines = LineCount();
    memObject* region = rgnNew();
    if (!region) return;
    // One bar is filled for each selected line. The layout gives the left and right edges; top and
    // bottom come from the line tables, so a bar begins exactly where the one above ends, whatever
    // the fonts.
    for (int16_t line = first; line <= last; ++line) {
        const uint16_t start = std::max(lineStart[line], selStart);
        const uint16_t lineEnd = line + 1 < lines ? lineStart[line + 1] : length;
        const uint16_t end = std::min(lineEnd, selEnd);
        if (end <= start) continue;
        const int32_t y = baselineOf(line);
        rgnSetEmpty(region);
        layout->GetTextHighlight(start, end, originX, y, region);
        dcRect r = boundsOf(region);
        r.top = int16_t(y - lineAscent[line] - lineLeading[line]);
        r.bottom = int16_t(y + lineDescent[line]);
        if (!rectSect(r, textRect)) continue;
        if (canvasText && !rectSect(r, canvasRect())) continue;
        dcFillRect(r, color, 0);
    }
    rgnDispose(region);
    (void)firstBaseline;
}

// Mode 0 only asks for a redraw; other modes paint at once, in the order background, highlight,
// text, spelling marks. Port 0 stands for the editor's own port.
void Editor::Draw(int16_t mode, bool erase, uint16_t port) {
    // A hidden text (its object taken off the page) stays off the screen,
    // whoever asks; a picture of it into a port of its own still draws.
    if (drawingSuspended || (hiddenFlag && !port)) return;
    if (mode == 0) {
        redrawRequest();
        return;
    }
    if (!initialised) return;
    const uint16_t target = port ? port : drawPort;
    // A picture of the text (into a port of its own: the page's picture,
    // its thumbnail) shows the words alone: no selection, no spelling
    // marks.
    const bool picture = target != drawPort;
    PortScope scope(target);
    dcRect frame = textRect;
    if (canvasText) rectSect(frame, canvasRect());
    frame = Inset(frame, 1, 1);
    if (erase) dcEraseRect(frame);
    showCaret = ShowsCaretNow();
    const int32_t originX = singleLine ? int32_t(scrollX) : textRect.left + 2;
    int32_t y = textRect.top + lineHeight[0];
    if (erase && hasWhiteText)
        dcFillRect(textRect, dcColorFromRGB(kDarkBack[0], kDarkBack[1], kDarkBack[2]), 0);
    std::unique_ptr<MultiStyleStorage> kept;
    const bool highlight = !picture && active && showCaret && selEnd > selStart;
    if (highlight) {
        if (!canvasText) {
            // Selected text in a field is made white for this one drawing. The copy taken first is
            // set back after drawLines, otherwise the white would stay in the styles.
            kept = layout->CopyStyles();
            // One style covers a field's text whatever its run says: the
            // copy must cover the text to be taken back.
            if (!multiStyle && kept->runs.size() == 1) {
                kept->runs.front().start = 0;
                kept->runs.front().length = length;
            }
            const ATSURGBColor white{65535, 65535, 65535};
            layout->SetAttributeInRange(selStart, selEnd - selStart, kATSUColorTag, sizeof white,
                                        &white);
        }
        paintHighlight(originX, y);
    }
    drawLines(originX, y, textRect, target == drawPort);
    if (kept) layout->SetStyles(kept.get());
    if (!picture && active && showCaret && spelling->enabled)
        spelling->DrawMarks(canvasText ? canvasRect() : dcRect{-32768, -32768, 32767, 32767});
    if (active && (singleLine || (selStart == selEnd && selStart == length))) {
        updateCaretPoint();
    }
}

// Draws with the breaks of the last Relayout; only the width used for justification and the clip
// follow rect. The clip leaves 2 pixels free on the left and right.
void Editor::drawLines(int32_t originX, int32_t y, const dcRect& rect, bool clipToCanvas) {
    memObject* clip = rgnNew();
    dcRect c = Inset(rect, 2, 0);
    if (clipToCanvas && canvasText) rectSect(c, canvasRect());
    if (clip) rgnSetRect(clip, c);
    const uint16_t lines = LineCount();
    const int32_t width = rect.right - rect.left - 4;
    if (singleLine) {
        // The line is made as wide as the text when that is wider than the field, since the clip,
        // not the layout, cuts off what is scrolled out of view.
        const Fixed w = fixedOf(std::max(TextWidth(), int32_t(c.right - c.left)));
        layout->SetLayoutControl(kATSULineWidthTag, sizeof w, &w);
    }
    const int32_t flush = justification == kJustifyCentre ? kATSUCenterFlush
                          : justification == kJustifyRight ? kATSUEndFlush
                                                           : 0;
    for (uint16_t i = 0; i < lines; ++i) {
        const uint16_t start = lineStart[i];
        const uint16_t end = i + 1 < lines ? lineStart[i + 1] : length;
        if (!singleLine) {
            const Fixed w = fixedOf(std::max(width, 1));
            layout->SetLineControl(start, kATSULineWidthTag, sizeof w, &w);
            layout->SetLineControl(start, kATSULineFlushFactorTag, sizeof flush, &flush);
        }
        if (end > start && layout->DrawText(start, end - start, originX, y, clip) != kATSUNoErr)
            break;
        if (i + 1 < lines) y += lineDescent[i] + lineAscent[i + 1] + lineLeading[i + 1];
    }
    if (clip) rgnDispose(clip);
}

// Draws into whichever port is current, without erasing and without selection or caret.
void Editor::DrawInRect(const dcRect& given) {
    if (!initialised) return;
    const dcRect rect = Inset(given, 1, 1);
    const int32_t originX = singleLine ? int32_t(scrollX) : rect.left + 2;
    drawLines(originX, rect.top + lineHeight[0], rect, false);
}

// With blink set, the caret follows the timed on and off phase. Without it, the caret is painted
// at once and caretDrawn is flipped.
void Editor::DrawCaret(bool blink) {
    if (!showCaret || hiddenFlag) return;
    if (blink) {
        const uint32_t t = EditorNow();
        if (t - lastBlink > kBlinkInterval) {
            lastBlink = t;
            gBlinkOn = !gBlinkOn;
            // Turning to the off phase has to take the drawn caret away here, as the return below
            // skips the rest.
            if (!gBlinkOn && caretDrawn) HideCaret();
        }
        if (!gBlinkOn) return;
    }
    if (selEnd != selStart) return;
    if (singleLine) {
        // Scrolling moves the text without moving the selection, so the stored point is looked up
        // again for a single line.
        const dcPoint p = CaretPointAt(selStart);
        if (p != kNoPosition) caretPoint = p;
    }
    dcRect r{int16_t(caretPoint.x - 1), int16_t(caretPoint.y - caretAscent), caretPoint.x,
             int16_t(caretPoint.y + caretDescent)};
    if (rectSect(r, textRect)) {
        PortScope scope(drawPort);
        dcFillRect(r, dcColorBlack, 0);
        vdInvalidateRect(r);
    }
    caretDrawn = blink ? true : !caretDrawn;
}

// The caret is removed by invalidating its place and asking for a redraw, not by painting over it.
// The rectangle is 2 pixels wide and covers the 1 pixel caret DrawCaret paints.
void Editor::HideCaret() {
    if (!caretDrawn) return;
    caretDrawn = false;
    dcRect r{int16_t(caretPoint.x - 2), int16_t(caretPoint.y - caretAscent), caretPoint.x,
             int16_t(caretPoint.y + caretDescent)};
    if (rectSect(r, textRect)) vdInvalidateRect(r);
    redrawRequest();
}

} // namespace Pictorion
