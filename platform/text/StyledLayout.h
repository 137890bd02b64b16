#pragma once
// A styled layout over UTF-16 text: runs of faces of a face table at 16.16
// sizes with face bits, colours and underlines, broken into lines by soft
// breaks, each line with a width and a flush factor. It answers line breaks,
// line metrics, caret positions and steps, hit tests, highlight rectangles,
// image bounds and font matches, and draws ranges onto a surface.
//
// Offsets count UTF-16 code units. The text stays the caller's: it is read
// where it lies, and setText must be called again after it changes.
// Positions are 16.16 fixed point where they are passed in, whole pixels
// (rounded) where rectangles come back. Lines run left to right: a
// paragraph of right-to-left text is shaped and drawn but its carets follow
// the logical order.
//
// Text is shaped per paragraph and run; a shaped segment is kept while its
// text and font stay the same, so that an edit reshapes only the segments it
// touched.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/Surface.h"
#include "platform/text/FaceTable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

class FontLibrary;

using Fixed = int32_t; // 16.16
using Fract = int32_t; // 2.30: 0x40000000 is 1

constexpr Fixed fixedFromInt(int v) {
    return Fixed(uint32_t(v) << 16);
}

// Status codes, as the layout's callers pass them on.
enum StyledStatus : int32_t {
    kStyledNoErr = 0,
    kStyledParamErr = -50,
    kStyledInvalidTextRange = -8792,
    kStyledFontsMatched = -8793,
    kStyledFontsNotMatched = -8794,
    kStyledLineBreakInWord = -8808,
};

// The run length that reaches to the end of the text, whatever it becomes.
constexpr uint32_t kToTextEnd = UINT32_MAX;

struct RunStyle {
    FontId font = kNoFontId; // kNoFontId and unknown ids: the system font
    Fixed size = fixedFromInt(12);
    uint16_t faceBits = 0; // kFontBold, kFontItalic, kFontUnderline
    uint16_t red = 0, green = 0, blue = 0;
    bool operator==(const RunStyle&) const = default;
};

// Whole pixels of a line, the maxima over the fonts of its runs.
struct LineMetrics {
    int ascent = 0;
    int descent = 0;
    int leading = 0;
};

enum class CaretMovement { Character, Word };

// A part of a range that its run's face cannot show: the face that can, or
// kNoFontId when no face can (status kStyledFontsNotMatched).
struct FontMatch {
    int32_t status = kStyledNoErr; // kStyledNoErr when every character is shown
    uint32_t start = 0;
    uint32_t length = 0;
    FontId font = kNoFontId;
};

class StyledLayout {
  public:
    explicit StyledLayout(std::shared_ptr<FontLibrary> library);
    ~StyledLayout();
    StyledLayout(const StyledLayout&) = delete;
    StyledLayout& operator=(const StyledLayout&) = delete;

    // ---- text and runs ----
    // Binds the layout to `length` units at `text` (NULL with length 0 for
    // none). Runs past the new end are cut; text past the last run takes its
    // style. Soft breaks and line controls past the end go.
    void setText(const uint16_t* text, uint32_t length);
    uint32_t length() const { return length_; }
    const uint16_t* text() const { return text_; }
    // The style of a range (kToTextEnd: to the text's end, now and after it
    // grows). kStyledInvalidTextRange for a range past the text's end.
    int32_t setRunStyle(uint32_t start, uint32_t length, const RunStyle& style);
    // The style that draws the unit at the offset (the last unit's at the
    // end).
    RunStyle styleAt(uint32_t offset) const;

    // ---- lines ----
    void clearSoftBreaks(uint32_t start, uint32_t length);
    // kStyledInvalidTextRange past the end of the text.
    int32_t setSoftBreak(uint32_t offset);
    // The soft breaks in (start, start + length], in order.
    std::vector<uint32_t> softBreaks(uint32_t start, uint32_t length) const;
    // The line that holds the offset: from the soft break at or before it
    // (0 when none) to the next one or the text's end; the end of the text
    // lies in the last line.
    uint32_t lineStartOf(uint32_t offset) const;
    uint32_t lineEndOf(uint32_t offset) const;

    // Line widths (0: unlimited) and flush factors (0 left, 0x20000000
    // centred, 0x40000000 right) of the whole layout, and of one line by the
    // offset of its start, which then overrides the layout's.
    void setLayoutWidth(Fixed width) { layoutWidth_ = width; }
    void setLayoutFlush(Fract flush) { layoutFlush_ = flush; }
    Fixed layoutWidth() const { return layoutWidth_; }
    Fract layoutFlush() const { return layoutFlush_; }
    void setLineWidth(uint32_t lineStart, Fixed width);
    void setLineFlush(uint32_t lineStart, Fract flush);
    std::optional<Fixed> lineWidth(uint32_t lineStart) const;
    std::optional<Fract> lineFlush(uint32_t lineStart) const;

    // The end of the line that starts at lineStart when it is `width` wide
    // (0 or less: unlimited): after the last break opportunity that fits,
    // never past the end of its paragraph (a line break ends the line after
    // it). When not even the first word fits, after its last character that
    // fits, with kStyledLineBreakInWord; lineStart itself, also with that
    // status, when not even one character fits. With `place`, a break inside
    // the text is set as a soft break.
    int32_t breakLine(uint32_t lineStart, Fixed width, bool place, uint32_t* lineEnd);

    LineMetrics lineMetrics(uint32_t lineStart) const;
    // The width of the line's text in pixels, its trailing spaces and line
    // break left out.
    Fixed lineTextWidth(uint32_t lineStart) const;

    // ---- geometry ----
    // With the line that holds `start` drawn at (x, y), its origin on the
    // baseline: the following lines lie one line spacing below each other
    // (descent, then the next line's leading and ascent).

    // The caret before the offset (its leading edge), from the origin of its
    // line, its flush offset included. Offsets inside a character cluster
    // answer the cluster's edge.
    Fixed caretX(uint32_t offset) const;
    // The caret boundary on the line starting at lineStart nearest to x
    // (from the line's origin): the earlier of two as near; its end when x
    // is past the line.
    uint32_t offsetAt(uint32_t lineStart, Fixed x) const;
    // The next and previous caret offsets: by grapheme cluster, or by word
    // (to the end of the next word, to the start of the previous one).
    uint32_t nextCaret(uint32_t offset, CaretMovement movement) const;
    uint32_t previousCaret(uint32_t offset, CaretMovement movement) const;

    // The ink of a range drawn at (x, y); empty when nothing is drawn.
    Rect imageBounds(uint32_t start, uint32_t length, Fixed x, Fixed y) const;
    // The highlight of a range drawn at (x, y): one rectangle a line, from
    // caret to caret and from the line's ascent to its descent.
    std::vector<Rect> highlight(uint32_t start, uint32_t length, Fixed x, Fixed y) const;

    // The first part of the range whose characters the run's face lacks.
    FontMatch matchFonts(uint32_t start, uint32_t length) const;

    // Draws a range at (x, y) in its runs' colours, within `area` (surface
    // coordinates) when given.
    void draw(Surface& surface, uint32_t start, uint32_t length, Fixed x, Fixed y,
              const Region* area) const;

    // How many segments were shaped since the layout was made.
    uint64_t shapedSegments() const { return shapedCount_; }

    FaceTable& faces() const { return faces_; }

  private:
    struct Run {
        uint32_t start;
        uint32_t end; // kToTextEnd: to the end
        RunStyle style;
    };
    struct Shaped;
    struct Segment {
        uint32_t start;
        uint32_t end;
        size_t run; // its place in the resolved runs
        std::shared_ptr<const Shaped> shaped;
    };
    struct Paragraph;
    struct Built;
    struct Caches;
    struct Line {
        uint32_t start;
        uint32_t end;
    };

    // Shapes what changed since the last time.
    const Built& built() const;
    void invalidate() { dirty_ = true; }
    std::shared_ptr<Font> fontFor(const RunStyle& style) const;
    const Paragraph& paragraphAt(uint32_t offset) const;
    Line lineOf(uint32_t offset) const;
    // From the line's start to its origin: the flush offset.
    int64_t flushOffset(const Line& line) const;
    // 26.6 pen positions before an offset, from the text's start.
    int64_t pen(uint32_t offset) const;
    uint32_t visibleEnd(uint32_t start, uint32_t end) const;
    // Walks the lines of a range as it is drawn at (x, y): each line's part
    // of the range, its origin (26.6) and its baseline.
    template <typename Visit>
    void forEachLine(uint32_t start, uint32_t length, Fixed x, Fixed y, Visit visit) const;
    // Walks the glyphs of a range as they are drawn at (x, y), run by run.
    template <typename Visit>
    void forEachGlyphRun(uint32_t start, uint32_t length, Fixed x, Fixed y, Visit visit) const;
    size_t paragraphIndex(uint32_t offset) const;

    std::shared_ptr<FontLibrary> library_;
    FaceTable& faces_;
    const uint16_t* text_ = nullptr;
    uint32_t length_ = 0;
    std::vector<Run> runs_;
    std::vector<uint32_t> softBreaks_;
    Fixed layoutWidth_ = 0;
    Fract layoutFlush_ = 0;
    struct LineControl {
        std::optional<Fixed> width;
        std::optional<Fract> flush;
    };
    std::vector<std::pair<uint32_t, LineControl>> lineControls_; // by line start

    mutable bool dirty_ = true;
    mutable std::unique_ptr<Built> built_;
    mutable std::unique_ptr<Caches> caches_;
    mutable uint64_t shapedCount_ = 0;
};

} // namespace plat
