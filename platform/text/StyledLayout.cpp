/*
 * Resolves styled runs over borrowed UTF-16 text, shapes them into pen positions, and answers line
 * breaking, flush and metrics from the result. Changes to text or runs only mark the layout dirty;
 * the next query that needs shaping rebuilds everything in built(), which takes unchanged segments
 * from a cache. Soft breaks and line controls stand apart from that: they are read when a line is
 * asked for, so changing them costs no rebuild. Break opportunities are found per paragraph, on
 * first need.
 */
#include "platform/text/StyledLayout.h"

#include "platform/text/FontLibrary.h"
#include "platform/text/StyledLayout_Internal.h"
#include "platform/text/Utf8.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// The casts between uint16_t and ICU's UChar rely on both having the same size.
static_assert(sizeof(UChar) == sizeof(uint16_t));

// Opening a break iterator reads ICU's rules; each thread keeps one of
// each kind and points it at every new paragraph.
UBreakIterator* iterator(UBreakIteratorType type) {
    using Owned = std::unique_ptr<UBreakIterator, decltype(&ubrk_close)>;
    thread_local Owned kept[3] = {
        {nullptr, &ubrk_close}, {nullptr, &ubrk_close}, {nullptr, &ubrk_close}};
    const int slot = type == UBRK_LINE ? 0 : type == UBRK_CHARACTER ? 1 : 2;
    if (!kept[slot]) {
        UErrorCode status = U_ZERO_ERROR;
        kept[slot].reset(ubrk_open(type, "", nullptr, 0, &status));
        // After a failed open the slot is left empty, so the caller gets null and the next call
        // tries again.
        if (U_FAILURE(status)) kept[slot].reset();
    }
    return kept[slot].get();
}

// The boundaries after 0 of one kind, each with its rule status; every unit
// a boundary when ICU cannot answer, so that nothing is lost.
std::vector<std::pair<uint32_t, int32_t>> boundaries(const uint16_t* text, uint32_t length,
                                                     UBreakIteratorType type) {
    std::vector<std::pair<uint32_t, int32_t>> out;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it = iterator(type);
    if (it != nullptr && length > 0) {
        ubrk_setText(it, reinterpret_cast<const UChar*>(text), int32_t(length), &status);
        // ICU returns the boundaries in ascending order, which breakLine needs to stop at the
        // first one that does not fit.
        for (int32_t b = U_SUCCESS(status) ? ubrk_next(it) : UBRK_DONE; b != UBRK_DONE;
             b = ubrk_next(it))
            out.emplace_back(uint32_t(b), ubrk_getRuleStatus(it));
        // The iterator must not keep pointing at text that may go.
        ubrk_setText(it, nullptr, 0, &status);
    }
    // A complete list must end at the text's length; anything else is replaced by one boundary per
    // unit with rule status 0. For empty text the loop adds nothing.
    if (out.empty() || out.back().first != length) {
        out.clear();
        for (uint32_t i = 1; i <= length; ++i)
            out.emplace_back(i, 0);
    }
    return out;
}

bool isParagraphEnd(uint16_t u) {
    return u == 0x0D || u == 0x0A || u == 0x2028 || u == 0x2029;
}

// UTF-16 units as UTF-8, with the unit each byte came from; a lone
// surrogate becomes U+FFFD.
void toUTF8(const uint16_t* units, uint32_t count, std::string& bytes,
            std::vector<uint32_t>& unitOfByte) {
    bytes.clear();
    unitOfByte.clear();
    // characterAt reports in n how many units it took, so a surrogate pair advances by two. The
    // units U+0041 U+00E9 give the bytes 41 C3 A9 and the map 0, 1, 1.
    for (uint32_t i = 0, n = 1; i < count; i += n) {
        const uint32_t first = i;
        const char32_t c = characterAt(units, i, count, &n);
        const size_t before = bytes.size();
        appendUTF8(bytes, c);
        unitOfByte.insert(unitOfByte.end(), bytes.size() - before, first);
    }
}

// The key of a shaped segment: its font's face, size and weight and slant,
// then its text.
std::u16string shapingKey(FontId face, const RunStyle& style, const uint16_t* text,
                          uint32_t count) {
    // Five units of fixed meaning precede the text, so keys of different fonts cannot run into
    // each other: size 12.0 is 0x000C0000 and gives 0x000C, 0x0000. Colour and underline stay out
    // because they do not change the shaping, so runs that differ only in those share a segment.
    std::u16string key;
    key.reserve(count + 5);
    key += char16_t(face >> 16);
    key += char16_t(face & 0xFFFF);
    key += char16_t(uint32_t(style.size) >> 16);
    key += char16_t(uint32_t(style.size) & 0xFFFF);
    key += char16_t(style.faceBits & (kFontBold | kFontItalic));
    key.append(reinterpret_cast<const char16_t*>(text), count);
    return key;
}

double points(Fixed size) {
    return std::clamp(size / 65536.0, FontLibrary::kMinSize, FontLibrary::kMaxSize);
}

} // namespace

// The offsets count from the paragraph's start, not the text's, so that equal paragraphs can share
// one result wherever they lie.
ParagraphBreaks findParagraphBreaks(const uint16_t* text, uint32_t length) {
    ParagraphBreaks b;
    for (const auto& [at, rule] : boundaries(text, length, UBRK_LINE))
        b.lines.push_back(at);
    for (const auto& [at, rule] : boundaries(text, length, UBRK_CHARACTER))
        b.graphemes.push_back(at);
    // A rule status of UBRK_WORD_NONE_LIMIT or more marks a boundary that ends a real word; spaces
    // and punctuation have lower ones. The per-unit fallback therefore flags no words.
    for (const auto& [at, rule] : boundaries(text, length, UBRK_WORD))
        b.words.emplace_back(at, rule >= UBRK_WORD_NONE_LIMIT);
    return b;
}

// The parameter is moved from by the time faces_ is set, so faces_ must be read through the
// member, which is declared before it and initialised first.
StyledLayout::StyledLayout(std::shared_ptr<FontLibrary> library)
    : library_(std::move(library)), faces_(library_->faces()), caches_(new Caches) {}

// Defined here because the header only declares Built and Caches, and deleting them through
// unique_ptr needs their full types.
StyledLayout::~StyledLayout() = default;

void StyledLayout::setText(const uint16_t* text, uint32_t length) {
    if (text == nullptr) length = 0;
    text_ = text;
    length_ = length;
    // Runs, breaks and line controls past the end go.
    for (auto it = runs_.begin(); it != runs_.end();) {
        // A run from 0 to the open end survives even empty text, so a style set for the whole
        // layout is still there when text arrives.
        if (it->start >= length && !(it->start == 0 && it->end == kToTextEnd)) {
            it = runs_.erase(it);
            continue;
        }
        if (it->end != kToTextEnd) it->end = std::min(it->end, length);
        ++it;
    }
    // A break exactly at the new end stays: with length 10, breaks 4, 10 and 12 become 4 and 10.
    // The search relies on softBreaks_ being sorted.
    softBreaks_.erase(std::upper_bound(softBreaks_.begin(), softBreaks_.end(), length),
                      softBreaks_.end());
    std::erase_if(lineControls_, [&](const auto& c) { return c.first > length; });
    invalidate();
}

int32_t StyledLayout::setRunStyle(uint32_t start, uint32_t length, const RunStyle& style) {
    const bool toEnd = length == kToTextEnd;
    // Start is tested first so that length_ - start cannot wrap, and start + length is not
    // computed before it is known to fit.
    if (start > length_ || (!toEnd && length > length_ - start)) return kStyledInvalidTextRange;
    const uint32_t end = toEnd ? kToTextEnd : start + length;
    if (!toEnd && length == 0) return kStyledNoErr;
    // The new run replaces what lay under it; the pieces on either side
    // keep their styles.
    std::vector<Run> next;
    next.reserve(runs_.size() + 2);
    for (const Run& r : runs_) {
        // An open run counts as at least one unit long; otherwise, on empty text, it would seem to
        // end before a new run at 0 and be kept beside it.
        const uint32_t rEnd = r.end == kToTextEnd ? std::max(length_, r.start + 1) : r.end;
        const uint32_t cut = toEnd ? kToTextEnd : end;
        if (rEnd <= start || r.start >= cut) {
            next.push_back(r);
            continue;
        }
        if (r.start < start) next.push_back({r.start, start, r.style});
        // The right piece keeps r.end rather than rEnd, so an open run stays open. Styling 3 to 6
        // of a run that starts at 0 and is open gives 0 to 3, 3 to 6, and 6 to the open end.
        if (!toEnd && rEnd > end) next.push_back({end, r.end, r.style});
    }
    next.push_back({start, end, style});
    // built() walks runs_ once from left to right and needs them ordered by start.
    std::sort(next.begin(), next.end(),
              [](const Run& a, const Run& b) { return a.start < b.start; });
    runs_ = std::move(next);
    invalidate();
    return kStyledNoErr;
}

RunStyle StyledLayout::styleAt(uint32_t offset) const {
    const Built& b = built();
    for (const Run& r : b.runs)
        if (offset < r.end) return r.style;
    // The resolved runs hold at least one entry even for empty text, so back() is valid here.
    return b.runs.back().style;
}

void StyledLayout::clearSoftBreaks(uint32_t start, uint32_t length) {
    // The sum is taken in 64 bits so that a length of kToTextEnd does not wrap. A break at start
    // itself stays, since it begins the line the range lies in; controls go with the breaks that
    // began their lines.
    const uint64_t end = uint64_t(start) + length;
    std::erase_if(softBreaks_, [&](uint32_t b) { return b > start && b <= end; });
    std::erase_if(lineControls_, [&](const auto& c) { return c.first > start && c.first <= end; });
}

int32_t StyledLayout::setSoftBreak(uint32_t offset) {
    if (offset > length_) return kStyledInvalidTextRange;
    if (offset == 0) return kStyledNoErr;
    // Inserting at the lower bound keeps the list sorted and free of duplicates, as lineOf and
    // setText need.
    auto at = std::lower_bound(softBreaks_.begin(), softBreaks_.end(), offset);
    if (at == softBreaks_.end() || *at != offset) softBreaks_.insert(at, offset);
    return kStyledNoErr;
}

std::vector<uint32_t> StyledLayout::softBreaks(uint32_t start, uint32_t length) const {
    const uint64_t end = uint64_t(start) + length;
    std::vector<uint32_t> out;
    for (uint32_t b : softBreaks_)
        if (b > start && b <= end) out.push_back(b);
    return out;
}

StyledLayout::Line StyledLayout::lineOf(uint32_t offset) const {
    offset = std::min(offset, length_);
    // An offset on a break belongs to the line after it. With breaks 5 and 9 in 12 units, offset 4
    // gives 0 to 5, offset 5 gives 5 to 9, and offset 12 gives 9 to 12. A break at 12 would make
    // an empty last line.
    auto after = std::upper_bound(softBreaks_.begin(), softBreaks_.end(), offset);
    const uint32_t start = after == softBreaks_.begin() ? 0 : *(after - 1);
    const uint32_t end = after == softBreaks_.end() ? length_ : *after;
    return {start, end};
}

uint32_t StyledLayout::lineStartOf(uint32_t offset) const {
    return lineOf(offset).start;
}

uint32_t StyledLayout::lineEndOf(uint32_t offset) const {
    return lineOf(offset).end;
}

namespace {

// The pointer leads into the vector, so it must not be used after a control is added or erased.
template <typename Controls> auto* controlAt(Controls& controls, uint32_t lineStart) {
    for (auto& c : controls)
        if (c.first == lineStart) return &c.second;
    return static_cast<decltype(&controls.front().second)>(nullptr);
}

} // namespace

void StyledLayout::setLineWidth(uint32_t lineStart, Fixed width) {
    if (auto* c = controlAt(lineControls_, lineStart)) {
        c->width = width;
        return;
    }
    // The flush stays unset, so the layout's own still applies to this line. The control is found
    // by its exact offset and has no effect on flushing until a line starts there.
    lineControls_.push_back({lineStart, LineControl{width, std::nullopt}});
}

void StyledLayout::setLineFlush(uint32_t lineStart, Fract flush) {
    if (auto* c = controlAt(lineControls_, lineStart)) {
        c->flush = flush;
        return;
    }
    lineControls_.push_back({lineStart, LineControl{std::nullopt, flush}});
}

std::optional<Fixed> StyledLayout::lineWidth(uint32_t lineStart) const {
    const auto* c = controlAt(lineControls_, lineStart);
    // Unset and zero differ: nullopt falls back to the layout's width, while a stored 0 overrides
    // it with no limit.
    return c ? c->width : std::nullopt;
}

std::optional<Fract> StyledLayout::lineFlush(uint32_t lineStart) const {
    const auto* c = controlAt(lineControls_, lineStart);
    return c ? c->flush : std::nullopt;
}

std::shared_ptr<Font> StyledLayout::fontFor(const RunStyle& style) const {
    const uint16_t bits = style.faceBits & (kFontBold | kFontItalic);
    if (auto f = faces_.font(style.font, points(style.size), bits)) return f;
    // The system face stands in when the style's own gives no font. The result can still be null,
    // which built() and lineMetrics() check for.
    return faces_.font(faces_.systemFace(), points(style.size), bits);
}

// The returned reference, and paragraphs reached through it, last only until the next rebuild,
// which replaces the whole Built. Do not hold them across setText or setRunStyle.
const StyledLayout::Built& StyledLayout::built() const {
    if (!dirty_ && built_) return *built_;
    auto b = std::make_unique<Built>();
    caches_->shaped.turn();
    caches_->breaks.turn();

    // The runs over the text: text no run covers takes the style of the run
    // before it (of the first run at the start).
    const RunStyle fallback = runs_.empty() ? RunStyle{} : runs_.front().style;
    uint32_t at = 0;
    // Neighbours of equal style join, which keeps segments long. With one run from 3 to 6 in 10
    // units, the gap before it, the run and the tail all take its style and become a single run
    // from 0 to 10.
    auto add = [&](uint32_t from, uint32_t to, const RunStyle& style) {
        if (!b->runs.empty() && b->runs.back().style == style && b->runs.back().end == from) {
            b->runs.back().end = to;
            return;
        }
        b->runs.push_back({from, to, style});
    };
    for (const Run& r : runs_) {
        const uint32_t from = std::min(r.start, length_);
        const uint32_t to = r.end == kToTextEnd ? length_ : std::min(r.end, length_);
        if (from > at) add(at, from, b->runs.empty() ? fallback : b->runs.back().style);
        // Starting no earlier than at keeps the resolved runs from overlapping.
        if (to > std::max(from, at)) add(std::max(from, at), to, r.style);
        at = std::max(at, to);
    }
    // Empty text also gets one run, of zero length, so that there is a style and a font to answer
    // with.
    if (at < length_ || b->runs.empty())
        add(at, length_, b->runs.empty() ? fallback : b->runs.back().style);
    for (const Run& r : b->runs) {
        std::shared_ptr<Font> font = fontFor(r.style);
        // Faces and fonts are filled in step with the runs and share their index. The face
        // recorded is the substitute when the style's is unknown, so the shaping key names that
        // one.
        b->faces.push_back(faces_.find(r.style.font) ? r.style.font : faces_.systemFace());
        b->fonts.push_back(std::move(font));
    }

    // Paragraphs end after their line breaks (a CR LF pair is one).
    uint32_t start = 0;
    for (uint32_t i = 0; i < length_; ++i) {
        if (!isParagraphEnd(text_[i])) continue;
        if (text_[i] == 0x0D && i + 1 < length_ && text_[i + 1] == 0x0A) ++i;
        b->paragraphs.push_back({start, i + 1, nullptr});
        start = i + 1;
    }
    // Text that ends in a line break gets no empty paragraph after it, but empty text gets one, so
    // paragraphAt can always fall back on the last.
    if (start < length_ || b->paragraphs.empty())
        b->paragraphs.push_back({start, length_, nullptr});

    // Segments: paragraphs cut by runs, shaped unless shaped before.
    b->pen.assign(size_t(length_) + 1, 0);
    // The extra entry stands for the end of the text, which remains a cluster edge.
    b->clusterStarts.assign(size_t(length_) + 1, true);
    std::vector<int32_t> advances(length_, 0);
    size_t run = 0;
    std::string bytes;
    std::vector<uint32_t> unitOfByte;
    for (const Paragraph& p : b->paragraphs) {
        for (uint32_t from = p.start; from < p.end;) {
            // Paragraphs and runs both ascend, so the run index only moves forward over the whole
            // text.
            while (run + 1 < b->runs.size() && b->runs[run].end <= from)
                ++run;
            const uint32_t to = std::min(p.end, b->runs[run].end);
            const std::shared_ptr<Font>& font = b->fonts[run];
            std::u16string key =
                shapingKey(b->faces[run], b->runs[run].style, text_ + from, to - from);
            std::shared_ptr<const Shaped> shaped;
            if (const auto* found = caches_->shaped.find(key)) {
                shaped = *found;
            } else {
                auto made = std::make_shared<Shaped>();
                made->font = font;
                made->advances.assign(to - from, 0);
                made->clusterStarts.assign(to - from, false);
                if (font) {
                    toUTF8(text_ + from, to - from, bytes, unitOfByte);
                    made->glyphs = font->shape(bytes);
                    for (ShapedGlyph& g : made->glyphs) {
                        // The shaper's cluster is a byte index into the UTF-8 and is turned into a
                        // unit of the segment before caching; one out of range goes to the last
                        // unit.
                        const uint32_t unit =
                            g.cluster < unitOfByte.size() ? unitOfByte[g.cluster] : to - from - 1;
                        g.cluster = unit;
                        // A cluster's whole advance falls on its first unit. Two units drawn as
                        // one glyph of 640 get advances 640 and 0, so from a pen of 0 the
                        // positions run 0, 640, 640.
                        made->advances[unit] += g.advance;
                        made->clusterStarts[unit] = true;
                    }
                }
                ++shapedCount_;
                shaped = caches_->shaped.put(std::move(key), std::move(made));
            }
            for (uint32_t i = 0; i < to - from; ++i) {
                advances[from + i] = shaped->advances[i];
                // Without glyphs, as when there is no font, each unit counts as a cluster of its
                // own with zero advance.
                b->clusterStarts[from + i] = shaped->glyphs.empty() || shaped->clusterStarts[i];
            }
            b->segments.push_back({from, to, run, std::move(shaped)});
            from = to;
        }
    }
    for (uint32_t i = 0; i < length_; ++i)
        b->pen[i + 1] = b->pen[i] + advances[i];

    // Replaced only once complete: if anything above throws, the layout stays dirty and the next
    // call starts over.
    built_ = std::move(b);
    dirty_ = false;
    return *built_;
}

const StyledLayout::Paragraph& StyledLayout::paragraphAt(uint32_t offset) const {
    const Built& b = built();
    // Finds the first paragraph that ends after the offset; the end of the text has none and takes
    // the last.
    auto it = std::upper_bound(b.paragraphs.begin(), b.paragraphs.end(), offset,
                               [](uint32_t o, const Paragraph& p) { return o < p.end; });
    const Paragraph& p = it == b.paragraphs.end() ? b.paragraphs.back() : *it;
    // The breaks are filled in behind the const reference on first use, from the cache when a
    // paragraph of the same text was seen before.
    if (!p.breaks) {
        std::u16string key(reinterpret_cast<const char16_t*>(text_ + p.start), p.end - p.start);
        if (const auto* found = caches_->breaks.find(key)) {
            p.breaks = *found;
        } else {
            auto made = std::make_shared<const ParagraphBreaks>(
                findParagraphBreaks(text_ + p.start, p.end - p.start));
            p.breaks = caches_->breaks.put(std::move(key), std::move(made));
        }
    }
    return p;
}

int64_t StyledLayout::pen(uint32_t offset) const {
    const Built& b = built();
    return b.pen[std::min(offset, length_)];
}

uint32_t StyledLayout::visibleEnd(uint32_t start, uint32_t end) const {
    // A line of nothing but trailing spaces shrinks to its start and so has no width.
    while (end > start && isTrailingSpace(text_[end - 1]))
        --end;
    return end;
}

int64_t StyledLayout::flushOffset(const Line& line) const {
    const Fixed width = lineWidth(line.start).value_or(layoutWidth_);
    const Fract flush = lineFlush(line.start).value_or(layoutFlush_);
    if (width <= 0 || flush == 0) return 0;
    // Dividing by 1024 takes 16.16 to 26.6. A width of 100 pixels is 6400; with 60 pixels of text,
    // 3840, the room is 2560, and a flush of 0x20000000 gives 1280, or 20 pixels. Text wider than
    // the line makes the offset negative.
    const int64_t room =
        int64_t(width) / 1024 - (pen(visibleEnd(line.start, line.end)) - pen(line.start));
    return room * flush / (int64_t(1) << 30);
}

Fixed StyledLayout::lineTextWidth(uint32_t lineStart) const {
    const Line line = lineOf(lineStart);
    return Fixed((pen(visibleEnd(line.start, line.end)) - pen(line.start)) * 1024);
}

// Measures against the width passed in, not the layout's or the line's own. With characters 10
// pixels wide, "one two three" has opportunities at 4, 8 and 13. At 75 pixels the line ends at 8,
// since "one two" takes 70 and its trailing space is not counted. At 25 pixels even "one" is too
// wide, so the line ends at 2 with kStyledLineBreakInWord.
int32_t StyledLayout::breakLine(uint32_t lineStart, Fixed width, bool place, uint32_t* lineEnd) {
    uint32_t end = 0;
    const int32_t status = [&] {
        if (lineStart >= length_) {
            end = length_;
            return int32_t(kStyledNoErr);
        }
        const Paragraph& p = paragraphAt(lineStart);
        const int64_t limit = width > 0 ? int64_t(width) / 1024 : INT64_MAX;
        auto fits = [&](uint32_t e) {
            return pen(visibleEnd(lineStart, e)) - pen(lineStart) <= limit;
        };
        // The furthest break opportunity that fits.
        end = lineStart;
        uint32_t first = 0;
        for (uint32_t rel : p.breaks->lines) {
            const uint32_t e = p.start + rel;
            if (e <= lineStart) continue;
            // Zero can mean "none yet" because any opportunity taken lies past lineStart. The
            // first one also bounds the search by characters below.
            if (first == 0) first = e;
            if (!fits(e)) break;
            end = e;
        }
        if (end > lineStart) return int32_t(kStyledNoErr);
        // One word wider than the line: its last character that fits.
        for (uint32_t rel : p.breaks->graphemes) {
            const uint32_t e = p.start + rel;
            if (e <= lineStart) continue;
            if (e >= first || !fits(e)) break;
            end = e;
        }
        // Here end may still equal lineStart, so a caller that loops over lines cannot count on
        // moving forward.
        return int32_t(kStyledLineBreakInWord);
    }();
    // The text's start and end already bound lines, so no break is stored for them.
    if (place && end > 0 && end < length_) setSoftBreak(end);
    if (lineEnd != nullptr) *lineEnd = end;
    return status;
}

LineMetrics StyledLayout::lineMetrics(uint32_t lineStart) const {
    const Built& b = built();
    const Line line = lineOf(lineStart);
    LineMetrics m;
    for (size_t i = 0; i < b.runs.size(); ++i) {
        const Run& r = b.runs[i];
        // A run that only meets the edge of a line with text does not count. An empty line has no
        // units to overlap, so a run touching its offset is enough; between two runs, the earlier
        // one that has a font wins.
        const bool touches = line.start == line.end ? (r.start <= line.start && line.start <= r.end)
                                                    : (r.start < line.end && r.end > line.start);
        if (!touches || !b.fonts[i]) continue;
        const FontMetrics& f = b.fonts[i]->metrics();
        m.ascent = std::max(m.ascent, f.ascent);
        m.descent = std::max(m.descent, f.descent);
        m.leading = std::max(m.leading, f.leading);
        // An empty line takes the style of the run it lies in only.
        if (line.start == line.end) break;
    }
    return m;
}

} // namespace plat
