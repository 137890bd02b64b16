#include "platform/text/TextLayout.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace plat {

namespace {

std::string_view capped(std::string_view utf8) {
    return utf8.substr(0, std::min(utf8.size(), Font::kMaxTextBytes));
}

// ICU's boundaries over UTF-8 text, as byte offsets, with whether each one
// is a mandatory line break.
struct Boundary {
    size_t offset;
    bool hard;
};

// Opening a break iterator reads ICU's rules; each thread keeps one of
// each kind and points it at every new text.
UBreakIterator* breakIterator(UBreakIteratorType type) {
    using Owned = std::unique_ptr<UBreakIterator, decltype(&ubrk_close)>;
    thread_local Owned line(nullptr, &ubrk_close), character(nullptr, &ubrk_close);
    Owned& kept = type == UBRK_LINE ? line : character;
    if (!kept) {
        UErrorCode status = U_ZERO_ERROR;
        kept.reset(ubrk_open(type, "", nullptr, 0, &status));
        if (U_FAILURE(status)) kept.reset();
    }
    return kept.get();
}

std::vector<Boundary> boundaries(std::string_view utf8, UBreakIteratorType type) {
    std::vector<Boundary> result;
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    UBreakIterator* it = breakIterator(type);
    if (!it) status = U_MISSING_RESOURCE_ERROR;
    if (U_SUCCESS(status)) ubrk_setUText(it, text, &status);
    if (U_SUCCESS(status)) {
        for (int32_t b = ubrk_next(it); b != UBRK_DONE; b = ubrk_next(it)) {
            const int32_t rule = ubrk_getRuleStatus(it);
            result.push_back({size_t(b), type == UBRK_LINE && rule >= UBRK_LINE_HARD &&
                                             rule < UBRK_LINE_HARD_LIMIT});
        }
    }
    utext_close(text);
    // Without ICU's answer every byte is a boundary, so that nothing is lost.
    if (result.empty() || result.back().offset != utf8.size()) {
        result.clear();
        for (size_t i = 1; i <= utf8.size(); ++i)
            result.push_back({i, false});
    }
    return result;
}

// Bytes at the end of a line that are not drawn: spaces, tabs and the line
// separators (CR, LF, NEL, LINE and PARAGRAPH SEPARATOR).
size_t drawnEnd(std::string_view utf8, size_t start, size_t end) {
    while (end > start) {
        const unsigned char c = utf8[end - 1];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            --end;
        } else if (end - start >= 2 && c == 0x85 && (unsigned char)utf8[end - 2] == 0xC2) {
            end -= 2;
        } else if (end - start >= 3 && (c == 0xA8 || c == 0xA9) &&
                   (unsigned char)utf8[end - 2] == 0x80 && (unsigned char)utf8[end - 3] == 0xE2) {
            end -= 3;
        } else {
            break;
        }
    }
    return end;
}

// The pen in 26.6 before each byte of a shaped line: a glyph's advance
// counts from the byte its cluster starts at.
std::vector<int64_t> penBeforeEachByte(const Font& font, std::string_view line) {
    std::vector<int64_t> pen(line.size() + 1, 0);
    for (const ShapedGlyph& g : font.shape(line))
        if (g.cluster < line.size()) pen[g.cluster + 1] += g.advance;
    for (size_t i = 1; i < pen.size(); ++i)
        pen[i] += pen[i - 1];
    return pen;
}

int pixels(int64_t pen) {
    return pen <= 0 ? 0 : static_cast<int>((pen + 32) >> 6);
}

} // namespace

int caretX(const Font& font, std::string_view line, size_t offset) {
    line = capped(line);
    if (offset >= line.size()) return font.width(line);
    return pixels(penBeforeEachByte(font, line)[offset]);
}

size_t offsetAtX(const Font& font, std::string_view line, int x) {
    line = capped(line);
    if (line.empty() || x <= 0) return 0;
    const std::vector<int64_t> pen = penBeforeEachByte(font, line);
    size_t best = 0;
    int64_t bestDistance = int64_t(x) * 64;
    for (const Boundary& b : boundaries(line, UBRK_CHARACTER)) {
        const int64_t distance = std::abs(pen[b.offset] - int64_t(x) * 64);
        if (distance < bestDistance) {
            best = b.offset;
            bestDistance = distance;
        }
    }
    return best;
}

TextBlock layoutText(const Font& font, std::string_view utf8, int wrapWidth) {
    utf8 = capped(utf8);
    TextBlock block;
    block.ascent = font.metrics().ascent;
    block.lineHeight = font.metrics().lineHeight;
    if (utf8.empty()) return block;

    // Lines are chosen with the widths of the text shaped as a whole, then
    // measured shaped on their own, as they are drawn, and shortened in the
    // rare case that this makes them too wide (a pair kerned across the
    // break).
    const std::vector<int64_t> pen = penBeforeEachByte(font, utf8);
    auto roughWidth = [&](size_t from, size_t to) {
        return pixels(pen[drawnEnd(utf8, from, to)] - pen[from]);
    };
    auto exactWidth = [&](size_t from, size_t to) {
        return font.width(utf8.substr(from, drawnEnd(utf8, from, to) - from));
    };
    const std::vector<Boundary> breaks = boundaries(utf8, UBRK_LINE);
    std::vector<Boundary> characters;
    auto characterBoundaries = [&]() -> const std::vector<Boundary>& {
        if (characters.empty()) characters = boundaries(utf8, UBRK_CHARACTER);
        return characters;
    };
    auto firstAfter = [](const std::vector<Boundary>& list, size_t offset) {
        return std::upper_bound(list.begin(), list.end(), offset,
                                [](size_t v, const Boundary& b) { return v < b.offset; });
    };

    size_t start = 0;
    while (start < utf8.size()) {
        // The furthest break whose line fits, stopping at a line end.
        size_t end = start;
        auto b = firstAfter(breaks, start);
        for (; b != breaks.end(); ++b) {
            if (wrapWidth > 0 && roughWidth(start, b->offset) > wrapWidth) break;
            end = b->offset;
            if (b->hard) break;
        }
        if (end == start) {
            // One word wider than the whole width: cut between characters,
            // the first always, then more while they fit or add nothing
            // drawn (spaces after a lone wide character).
            const size_t limit = b->offset;
            const auto& chars = characterBoundaries();
            auto c = firstAfter(chars, start);
            end = c->offset;
            const int least = std::max(wrapWidth, roughWidth(start, end));
            for (++c;
                 c != chars.end() && c->offset <= limit && roughWidth(start, c->offset) <= least;
                 ++c)
                end = c->offset;
        }
        // A line of a single character stays, however wide.
        auto singleCharacter = [&]() {
            const auto c = firstAfter(characterBoundaries(), start);
            return c == characters.end() || c->offset >= drawnEnd(utf8, start, end);
        };
        while (wrapWidth > 0 && exactWidth(start, end) > wrapWidth && !singleCharacter()) {
            auto shorter = firstAfter(breaks, start);
            size_t previous = start;
            for (; shorter != breaks.end() && shorter->offset < end; ++shorter)
                previous = shorter->offset;
            if (previous == start) {
                const auto& chars = characterBoundaries();
                for (auto c = firstAfter(chars, start); c != chars.end() && c->offset < end; ++c)
                    previous = c->offset;
            }
            if (previous == start) break;
            end = previous;
        }

        TextLine line;
        line.start = start;
        line.length = end - start;
        line.drawnLength = drawnEnd(utf8, start, end) - start;
        line.width = font.width(utf8.substr(start, line.drawnLength));
        block.lines.push_back(line);
        start = end;
    }

    for (const TextLine& line : block.lines)
        block.width = std::max(block.width, line.width);
    block.height = static_cast<int>(block.lines.size()) * block.lineHeight;
    return block;
}

std::string truncateText(const Font& font, std::string_view utf8, int width, TruncatePlace place,
                         bool* changed) {
    utf8 = capped(utf8);
    if (changed != nullptr) *changed = false;
    if (font.width(utf8) <= width) return std::string(utf8);
    if (changed != nullptr) *changed = true;

    // Character boundaries b[0] = 0 < b[1] < ... < b[n] = the text's end.
    std::vector<size_t> b{0};
    for (const Boundary& c : boundaries(utf8, UBRK_CHARACTER))
        b.push_back(c.offset);
    const size_t n = b.size() - 1;
    if (n == 0) return {};

    // The text keeping `kept` characters around the ellipsis.
    auto compose = [&](size_t kept) {
        const size_t head = place == TruncatePlace::End ? kept : (kept + 1) / 2;
        const size_t tail = kept - head;
        std::string s(utf8.substr(0, b[head]));
        s += kEllipsis;
        s += utf8.substr(b[n - tail]);
        return s;
    };
    // The most characters that fit; widths grow with the count kept.
    size_t low = 0;
    size_t high = n - 1;
    if (font.width(compose(0)) > width) return {};
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        if (font.width(compose(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return compose(low);
}

} // namespace plat
