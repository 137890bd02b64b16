#include "platform/text/TextLayout.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace plat {

namespace {

// ICU's boundaries over UTF-8 text, as byte offsets, with whether each one
// is a mandatory line break.
struct Boundary {
    size_t offset;
    bool hard;
};

std::vector<Boundary> boundaries(std::string_view utf8, UBreakIteratorType type) {
    std::vector<Boundary> result;
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> it(
        ubrk_open(type, "", nullptr, 0, &status), &ubrk_close);
    if (U_SUCCESS(status)) ubrk_setUText(it.get(), text, &status);
    if (U_SUCCESS(status)) {
        for (int32_t b = ubrk_next(it.get()); b != UBRK_DONE; b = ubrk_next(it.get())) {
            const int32_t rule = ubrk_getRuleStatus(it.get());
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
    if (offset >= line.size()) return font.width(line);
    return pixels(penBeforeEachByte(font, line)[offset]);
}

size_t offsetAtX(const Font& font, std::string_view line, int x) {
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
    TextBlock block;
    block.ascent = font.metrics().ascent;
    block.lineHeight = font.metrics().lineHeight;
    if (utf8.empty()) return block;

    // Every line is measured shaped on its own, as it is drawn.
    auto visibleWidth = [&](size_t from, size_t to) {
        return font.width(utf8.substr(from, drawnEnd(utf8, from, to) - from));
    };
    auto emit = [&](size_t from, size_t to) {
        TextLine line;
        line.start = from;
        line.length = to - from;
        line.drawnLength = drawnEnd(utf8, from, to) - from;
        line.width = font.width(utf8.substr(from, line.drawnLength));
        block.lines.push_back(line);
    };

    std::vector<Boundary> characters;
    size_t start = 0;
    size_t lastFit = 0; // the last break after start whose line fits; 0: none
    for (const Boundary& b : boundaries(utf8, UBRK_LINE)) {
        if (wrapWidth > 0 && visibleWidth(start, b.offset) > wrapWidth) {
            if (lastFit > start) {
                emit(start, lastFit);
                start = lastFit;
            }
            // One word wider than the whole width: cut between characters,
            // keeping at least one on each line.
            if (visibleWidth(start, b.offset) > wrapWidth) {
                if (characters.empty()) characters = boundaries(utf8, UBRK_CHARACTER);
                auto c = std::upper_bound(characters.begin(), characters.end(), start,
                                          [](size_t v, const Boundary& x) { return v < x.offset; });
                for (;;) {
                    // The first character always; then more while they fit,
                    // or add nothing drawn (spaces after a lone wide one).
                    size_t cut = c->offset;
                    const int least = std::max(wrapWidth, visibleWidth(start, cut));
                    for (++c; c != characters.end() && c->offset <= b.offset &&
                              visibleWidth(start, c->offset) <= least;
                         ++c)
                        cut = c->offset;
                    if (cut >= b.offset) break;
                    emit(start, cut);
                    start = cut;
                }
            }
        }
        if (b.hard) {
            emit(start, b.offset);
            start = b.offset;
            lastFit = 0;
        } else {
            lastFit = b.offset;
        }
    }
    if (start < utf8.size()) emit(start, utf8.size());

    for (const TextLine& line : block.lines)
        block.width = std::max(block.width, line.width);
    block.height = static_cast<int>(block.lines.size()) * block.lineHeight;
    return block;
}

std::string truncateText(const Font& font, std::string_view utf8, int width, TruncatePlace place,
                         bool* changed) {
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
