#pragma once
// Measuring text in a font: lines broken to a width, and texts shortened
// with an ellipsis to fit one. Texts count up to Font::kMaxTextBytes bytes.

#include "platform/text/Font.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct TextLine {
    size_t start = 0;       // byte offset of the line in the text
    size_t length = 0;      // its bytes, trailing spaces and the line break included
    size_t drawnLength = 0; // its bytes without the trailing spaces and line break
    int width = 0;          // pixels of the drawn bytes
};

struct TextBlock {
    std::vector<TextLine> lines;
    int width = 0;  // of the widest line
    int height = 0; // line count * line height
    int ascent = 0; // the first baseline below the block's top
    int lineHeight = 0;
};

// Breaks a UTF-8 text into lines: always after a line feed, a carriage
// return or the pair of them; with wrapWidth above 0 also where the next
// word would make the line wider than wrapWidth (at the break opportunities
// of Unicode line breaking; a word wider than the whole width is cut between
// characters, at least one a line). Spaces at the end of a line do not count
// towards its width. An empty text has no lines; a final line break adds none.
TextBlock layoutText(const Font& font, std::string_view utf8, int wrapWidth);

// Caret positions on one line of text, in pixels from the line's start as
// it is drawn. caretX: the pen before the byte at `offset` (the whole width
// at or past the end). offsetAtX: the character boundary nearest to x (the
// earlier of two as near), 0 left of the text and its size right of it.
int caretX(const Font& font, std::string_view line, size_t offset);
size_t offsetAtX(const Font& font, std::string_view line, int x);

enum class TruncatePlace { End, Middle };

// The ellipsis that marks where text was left out (U+2026).
inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The text when its one-line width fits `width`; otherwise the most whole
// characters that fit with the ellipsis: at the end, or in the middle with
// the head at least as long as the tail. The ellipsis alone when no
// character fits beside it, and empty when even it does not fit. `changed`
// tells whether the text was cut.
std::string truncateText(const Font& font, std::string_view utf8, int width, TruncatePlace place,
                         bool* changed = nullptr);

} // namespace plat
