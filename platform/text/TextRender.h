#pragma once
// Drawing text: glyphs rasterised into an 8-bit coverage mask, and a mask
// composited in a colour onto a surface of any depth. Coordinates are the
// destination's pixels; a baseline is the row just below the ascenders.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/Surface.h"
#include "platform/text/Font.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace plat {

enum class TextAlign { Left, Center, Right };

// A colour with its opacity, not premultiplied.
struct TextColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
};

// How much of each pixel of `bounds` the text covers: 0 none, 255 all; rows
// of bounds.width() bytes. Empty bounds when nothing is covered.
struct CoverageMask {
    // Masks larger than this many pixels are not made.
    static constexpr int64_t kMaxPixels = int64_t(1) << 26;

    Rect bounds;
    std::vector<uint8_t> coverage;

    // 0 outside the bounds.
    uint8_t at(int x, int y) const;
    // The sum of every pixel's coverage.
    uint64_t total() const;
};

// A text box: the text broken into lines to the box's width (when wrapping)
// and set from its top, the first baseline `ascent` below it, each line
// `line height` below the previous one, placed by the alignment. Nothing
// outside the box is drawn.
struct TextBox {
    Rect box;
    TextAlign align = TextAlign::Left;
    bool wrap = true;
};

// One line of text with the pen starting at x on the baseline y, limited to
// the clip.
CoverageMask renderLine(const Font& font, std::string_view utf8, int x, int y, const Rect& clip);
// A text box, limited to the box and the clip.
CoverageMask renderBox(const Font& font, std::string_view utf8, const TextBox& box,
                       const Rect& clip);
// Glyphs shaped in the font, the pen starting at x64 (26.6 fixed point) on
// the baseline y, underlined from the pen's start for `underline` pixels (0:
// not underlined), limited to the clip.
CoverageMask renderGlyphs(const Font& font, std::span<const ShapedGlyph> glyphs, int64_t x64, int y,
                          int underline, const Rect& clip);
// The bounds of the ink renderGlyphs would make without a clip; empty when
// the glyphs draw nothing.
Rect glyphInk(const Font& font, std::span<const ShapedGlyph> glyphs, int64_t x64, int y,
              int underline);

// Composites a mask in a colour onto a surface: on 32 and 16 bits the colour
// covers each pixel by coverage times opacity (32-bit pixels premultiplied);
// on 8 and 1 bits a pixel takes the colour's nearest value where that
// product is at least one half. Only pixels inside `area` (when given) are
// touched.
void compositeMask(Surface& surface, const CoverageMask& mask, TextColor color,
                   const Region* area = nullptr);

// renderLine or renderBox, clipped to the surface, then compositeMask.
void drawLine(Surface& surface, const Font& font, std::string_view utf8, int x, int y,
              TextColor color, const Rect& clip, const Region* area = nullptr);
void drawBox(Surface& surface, const Font& font, std::string_view utf8, const TextBox& box,
             TextColor color, const Rect& clip, const Region* area = nullptr);

} // namespace plat
