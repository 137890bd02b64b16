// StyledLayout: carets, hit tests and caret steps, highlights, image bounds,
// font matches and drawing.

#include "platform/text/StyledLayout.h"

#include "platform/text/StyledLayout_Internal.h"
#include "platform/text/TextRender.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace plat {

namespace {

// 16.16 to 26.6, rounding down.
int64_t toPen(Fixed v) {
    // The shift drops ten fraction bits and floors negatives too, so -1 becomes -1 and not 0.
    return int64_t(v) >> 10;
}

// Rounds 26.6 to the nearest pixel, halves upward: 96 (1.5 pixels) gives 2, and -32 gives 0. The
// clamp to half the int range keeps the difference of two results within an int.
int roundToPixel(int64_t pen64) {
    return int(std::clamp<int64_t>((pen64 + 32) >> 6, INT_MIN / 2, INT_MAX / 2));
}

// Halves go up here as well: 0x18000 gives 2. The sum is made in 64 bits so that adding the half
// cannot overflow.
int roundFixed(Fixed v) {
    return int((int64_t(v) + 0x8000) >> 16);
}

// Characters that no face needs to draw.
bool needsNoGlyph(char32_t c) {
    // Covers controls (tabs and line breaks among them), line and paragraph separators, zero-width
    // and direction marks, the byte order mark and variation selectors. matchFonts never reports a
    // part that starts with one of these.
    return c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029 || (c >= 0x200B && c <= 0x200F) ||
           c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F);
}

} // namespace

size_t StyledLayout::paragraphIndex(uint32_t offset) const {
    const Built& b = built();
    // Needs paragraphAt to return an element of b.paragraphs itself; a copy would make this
    // subtraction meaningless.
    return size_t(&paragraphAt(offset) - b.paragraphs.data());
}

// Pens count from the text's start, so the line's own start is taken off before the flush offset
// is added.
Fixed StyledLayout::caretX(uint32_t offset) const {
    const Built& b = built();
    const Line line = lineOf(offset);
    uint32_t o = std::min(offset, length_);
    // An offset inside a cluster, such as the second half of a surrogate pair, moves back to the
    // cluster's start. The test against length_ comes first because clusterStarts has no entry for
    // the text's end.
    while (o > line.start && o < length_ && !b.clusterStarts[o])
        --o;
    return Fixed((flushOffset(line) + pen(o) - pen(line.start)) * 1024);
}

// Finds the grapheme boundary nearest to x on the line. With boundaries at pens 0, 640 and 1280
// and a target of 960, the last two are equally near and the strict comparison keeps the earlier
// one.
uint32_t StyledLayout::offsetAt(uint32_t lineStart, Fixed x) const {
    const Line line = lineOf(lineStart);
    const int64_t target = toPen(x) - flushOffset(line);
    const int64_t origin = pen(line.start);
    uint32_t best = line.start;
    // The line's start is the first candidate, at distance |target|, so an x left of the line
    // yields line.start.
    int64_t bestDistance = std::abs(target);
    for (uint32_t from = line.start; from < line.end;) {
        const Paragraph& p = paragraphAt(from);
        for (uint32_t rel : p.breaks->graphemes) {
            const uint32_t e = p.start + rel;
            // A paragraph's list also holds the boundaries of its earlier lines; those up to
            // `from` are passed over.
            if (e <= from) continue;
            if (e > line.end) break;
            const int64_t distance = std::abs(pen(e) - origin - target);
            if (distance < bestDistance) {
                best = e;
                bestDistance = distance;
            }
        }
        from = p.end;
    }
    return best;
}

// Word movement stops where words end: in "hello world" it goes from 0 to 5 and from 5 to 11,
// since the space's piece is not a word.
uint32_t StyledLayout::nextCaret(uint32_t offset, CaretMovement movement) const {
    if (offset >= length_) return length_;
    const Built& b = built();
    for (size_t i = paragraphIndex(offset); i < b.paragraphs.size(); ++i) {
        // Fetched through paragraphAt and not read from b.paragraphs[i], whose mutable `breaks`
        // pointer starts out null.
        const Paragraph& p = paragraphAt(b.paragraphs[i].start);
        if (movement == CaretMovement::Character) {
            for (uint32_t rel : p.breaks->graphemes)
                if (p.start + rel > offset) return p.start + rel;
            continue;
        }
        for (const auto& [rel, word] : p.breaks->words)
            if (word && p.start + rel > offset) return p.start + rel;
    }
    return length_;
}

// Word movement stops where words start: in "hello world" it goes from 11 to 6 and from 6 to 0.
uint32_t StyledLayout::previousCaret(uint32_t offset, CaretMovement movement) const {
    offset = std::min(offset, length_);
    if (offset == 0) return 0;
    const Built& b = built();
    // Looking up offset - 1 makes a caret at a paragraph's start step into the paragraph before.
    // Counting from index + 1 with the decrement in the test reaches paragraph 0 without wrapping
    // the unsigned index.
    for (size_t i = paragraphIndex(offset - 1) + 1; i-- > 0;) {
        const Paragraph& p = paragraphAt(b.paragraphs[i].start);
        // Pieces run from one boundary to the next.
        uint32_t found = UINT32_MAX;
        uint32_t pieceStart = p.start;
        if (movement == CaretMovement::Character) {
            for (uint32_t rel : p.breaks->graphemes) {
                // Later pieces overwrite earlier ones, so what remains is the last start before
                // the offset.
                if (pieceStart < offset) found = pieceStart;
                pieceStart = p.start + rel;
            }
        } else {
            for (const auto& [rel, word] : p.breaks->words) {
                if (word && pieceStart < offset) found = pieceStart;
                pieceStart = p.start + rel;
            }
        }
        // UINT32_MAX marks "none", as 0 is a valid caret. A paragraph without a word before the
        // offset passes the search to the one above.
        if (found != UINT32_MAX) return found;
    }
    return 0;
}

// Calls visit for each line the range touches, with the range cut to that line. x and y place the
// start and baseline of the line that holds `start`, not `start` itself. An empty range still
// visits one line.
template <typename Visit>
void StyledLayout::forEachLine(uint32_t start, uint32_t length, Fixed x, Fixed y,
                               Visit visit) const {
    start = std::min(start, length_);
    // Added in 64 bits, so a huge length means "to the end" and does not wrap round.
    const uint32_t end = uint32_t(std::min<uint64_t>(uint64_t(start) + length, length_));
    int baseline = roundFixed(y);
    Line line = lineOf(start);
    LineMetrics metrics = lineMetrics(line.start);
    for (;;) {
        // Chosen so that origin + pen(o) is the place of any offset o on this line. With x at 640,
        // no flush offset and a line starting at pen 5000, origin is -4360 and the line's start
        // lands on 640.
        const int64_t origin = toPen(x) + flushOffset(line) - pen(line.start);
        visit(line, std::max(start, line.start), std::min(end, line.end), origin, baseline,
              metrics);
        if (line.end >= end || line.end >= length_) break;
        const Line next = lineOf(line.end);
        // Ends the loop should lineOf fail to move forward.
        if (next.start <= line.start) break;
        const LineMetrics nextMetrics = lineMetrics(next.start);
        // Steps by whole pixels: a descent of 4 followed by a line with leading 1 and ascent 12
        // moves the baseline by 17.
        baseline += metrics.descent + nextMetrics.leading + nextMetrics.ascent;
        line = next;
        metrics = nextMetrics;
    }
}

// Cuts each line at segment borders and hands over one span of glyphs per segment, with the pen of
// its first glyph. Drawing and ink bounds both go through here, so they agree on what is shown.
template <typename Visit>
void StyledLayout::forEachGlyphRun(uint32_t start, uint32_t length, Fixed x, Fixed y,
                                   Visit visit) const {
    const Built& b = built();
    forEachLine(
        start, length, x, y,
        [&](const Line& line, uint32_t from, uint32_t to, int64_t origin, int baseline,
            const LineMetrics&) {
            // Spaces and the line break at the line's end draw nothing.
            to = std::min(to, visibleEnd(line.start, line.end));
            if (from >= to) return;
            // The first segment ending after `from` is the one that contains it.
            auto seg = std::upper_bound(b.segments.begin(), b.segments.end(), from,
                                        [](uint32_t o, const Segment& s) { return o < s.end; });
            for (; seg != b.segments.end() && seg->start < to; ++seg) {
                const Shaped& shaped = *seg->shaped;
                if (!shaped.font) continue;
                // Restarting from the stored pen at each segment keeps positions right after a
                // segment that was skipped.
                int64_t p = b.pen[seg->start];
                size_t first = SIZE_MAX, last = 0;
                int64_t firstPen = 0;
                for (size_t i = 0; i < shaped.glyphs.size(); ++i) {
                    const uint32_t unit = seg->start + shaped.glyphs[i].cluster;
                    // A glyph counts by its cluster's first unit: a range starting inside a
                    // ligature leaves it out, and one ending inside includes it whole.
                    if (unit >= from && unit < to) {
                        if (first == SIZE_MAX) {
                            first = i;
                            firstPen = p;
                        }
                        last = i + 1;
                    }
                    // Glyphs before the range must be added too, or firstPen would be too small.
                    p += shaped.glyphs[i].advance;
                }
                if (first == SIZE_MAX) continue;
                const RunStyle& style = b.runs[seg->run].style;
                const uint32_t a = std::max(from, seg->start);
                const uint32_t z = std::min(to, seg->end);
                // Measured between offsets and not from ink, so spaces within the range are
                // underlined; 0 means no underline.
                const int underline =
                    (style.faceBits & kFontUnderline) ? roundToPixel(b.pen[z] - b.pen[a]) : 0;
                visit(*shaped.font,
                      std::span<const ShapedGlyph>(shaped.glyphs.data() + first, last - first),
                      origin + firstPen, baseline, underline, style);
            }
        });
}

Rect StyledLayout::imageBounds(uint32_t start, uint32_t length, Fixed x, Fixed y) const {
    Rect bounds;
    forEachGlyphRun(start, length, x, y,
                    [&](const Font& font, std::span<const ShapedGlyph> glyphs, int64_t pen64,
                        int baseline, int underline, const RunStyle&) {
                        const Rect ink = glyphInk(font, glyphs, pen64, baseline, underline);
                        if (ink.empty()) return;
                        // The first ink replaces the default rectangle; joining them would stretch
                        // the bounds to the origin.
                        bounds = bounds.empty() ? ink
                                                : Rect{std::min(bounds.left, ink.left),
                                                       std::min(bounds.top, ink.top),
                                                       std::max(bounds.right, ink.right),
                                                       std::max(bounds.bottom, ink.bottom)};
                    });
    return bounds;
}

// Gives at most one rectangle per line, from ascent to descent, so leading between lines stays
// uncovered. Unlike drawing, it includes trailing spaces.
std::vector<Rect> StyledLayout::highlight(uint32_t start, uint32_t length, Fixed x, Fixed y) const {
    std::vector<Rect> rects;
    const uint64_t end = uint64_t(start) + length;
    forEachLine(start, length, x, y,
                [&](const Line& line, uint32_t from, uint32_t to, int64_t origin, int baseline,
                    const LineMetrics& m) {
                    // A range that goes on past the line covers it to its end.
                    const uint32_t right = end > line.end ? line.end : to;
                    // Both edges round from pens, so two adjoining ranges share the same pixel
                    // edge.
                    const Rect r{roundToPixel(origin + pen(from)), baseline - m.ascent,
                                 roundToPixel(origin + pen(right)), baseline + m.descent};
                    if (!r.empty()) rects.push_back(r);
                });
    return rects;
}

// Reports only the first part the runs' own faces cannot show; a caller continues from its end.
// For "ab" followed by two missing one-unit characters, it gives start 2 and length 2.
FontMatch StyledLayout::matchFonts(uint32_t start, uint32_t length) const {
    const Built& b = built();
    start = std::min(start, length_);
    const uint32_t end = uint32_t(std::min<uint64_t>(uint64_t(start) + length, length_));
    auto seg = std::upper_bound(b.segments.begin(), b.segments.end(), start,
                                [](uint32_t o, const Segment& s) { return o < s.end; });
    for (; seg != b.segments.end() && seg->start < end; ++seg) {
        const Font* own = b.fonts[seg->run].get();
        if (own == nullptr) continue;
        const RunStyle& style = b.runs[seg->run].style;
        const uint16_t bits = style.faceBits & (kFontBold | kFontItalic);
        const uint32_t limit = std::min(end, seg->end);
        uint32_t units = 1;
        // `units` is set by characterAt in the body, so a surrogate pair advances by two.
        for (uint32_t i = std::max(start, seg->start); i < limit; i += units) {
            const char32_t c = characterAt(text_, i, limit, &units);
            if (needsNoGlyph(c) || own->hasCharacter(c)) continue;
            // The part lasts while the run's face lacks its characters and
            // the same face (or none) can show them.
            const FontId other = faces_.fallbackFace(c, b.faces[seg->run], bits);
            const std::shared_ptr<Font> otherFont =
                other ? faces_.font(other, own->size(), bits) : nullptr;
            // The part begins with the character just tested and cannot pass `limit`, so it stays
            // within one segment.
            uint32_t j = i + units;
            while (j < limit) {
                uint32_t n = 1;
                const char32_t d = characterAt(text_, j, limit, &n);
                // A character that needs no glyph ends the part, although it could not have
                // started one.
                if (own->hasCharacter(d) || needsNoGlyph(d)) break;
                const bool shown =
                    otherFont ? otherFont->hasCharacter(d)
                              : faces_.fallbackFace(d, b.faces[seg->run], bits) == kNoFontId;
                if (!shown) break;
                j += n;
            }
            return {other ? int32_t(kStyledFontsMatched) : int32_t(kStyledFontsNotMatched), i,
                    j - i, other};
        }
    }
    return {};
}

void StyledLayout::draw(Surface& surface, uint32_t start, uint32_t length, Fixed x, Fixed y,
                        const Region* area) const {
    Rect clip = surface.bounds();
    // Only the area's bounds narrow the mask; its exact shape is applied when compositeMask
    // receives the area.
    if (area != nullptr) clip = intersect(clip, area->bounds());
    if (clip.empty()) return;
    forEachGlyphRun(start, length, x, y,
                    [&](const Font& font, std::span<const ShapedGlyph> glyphs, int64_t pen64,
                        int baseline, int underline, const RunStyle& style) {
                        const CoverageMask mask =
                            renderGlyphs(font, glyphs, pen64, baseline, underline, clip);
                        // Keeps the high byte of each channel, so 0xFFFF becomes 255.
                        const TextColor color{uint8_t(style.red >> 8), uint8_t(style.green >> 8),
                                              uint8_t(style.blue >> 8), 255};
                        compositeMask(surface, mask, color, area);
                    });
}

} // namespace plat
