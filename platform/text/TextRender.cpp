/*
 * Turns text into pixels in two stages: shaped glyphs become an 8-bit coverage mask, and the mask
 * is then blended in a colour onto a surface. Ink is the shared workspace of the rendering
 * functions. Its addLine must come first, as it places glyph images and underlines and drops what
 * misses the clip, and mask() or bounds() then reads what was kept. Horizontal pen positions are
 * 26.6 fixed point, 64 units to a pixel, while baselines and finished masks are in whole pixels.
 * An empty mask means nothing to draw, and compositeMask returns early on it, so the draw
 * functions chain the stages without checks.
 */
#include "platform/text/TextRender.h"

#include "platform/text/TextLayout.h"

#include "platform/gfx/fast/FastRows.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace plat {

namespace {

// x / 255 rounded to the nearest, exact for 0 <= x <= 255 * 255.
inline uint32_t div255(uint32_t x) {
    // Adding the high byte back corrects for dividing by 256 instead of 255. For x = 127 this is
    // 255 >> 8 = 0, and for x = 128 it is 257 >> 8 = 1, the two sides of one half.
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Pens further than this from the origin draw nothing, so that no sum of
// coordinates overflows.
constexpr int64_t kFar = int64_t(1) << 28;

// Rounds down for negative values too, where plain division would round towards zero: -1 gives -1
// and -65 gives -2. Pens left of the origin need this to land in the right pixel.
inline int64_t floorDiv64(int64_t v) {
    return v >= 0 ? v / 64 : -((-v + 63) / 64);
}

// An empty rectangle adds nothing, so its coordinates must not stretch the result; this lets the
// ink bounds start out empty.
Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Shares ownership of the image, so the coverage bytes stay valid until mask() reads them.
struct PlacedGlyph {
    std::shared_ptr<const GlyphImage> image;
    int x; // the image's top-left pixel
    int y;
};

// The ink of some lines of text before it is drawn into a mask.
class Ink {
  public:
    explicit Ink(const Rect& clip) : clip_(clip) {}

    // Places the glyphs of a shaped line with the pen starting at x (26.6)
    // on the baseline y; underlines `underline` pixels from the pen's start.
    void addLine(const Font& font, std::span<const ShapedGlyph> glyphs, int64_t x64, int y,
                 int underline) {
        // Checked before the arithmetic below, which relies on both values being bounded.
        if (std::abs(x64) > kFar * 64 || std::abs(int64_t(y)) > kFar) return;
        // A glyph's ink stays within a few ems of its pen: glyphs further
        // from the clip are not rasterised.
        const int64_t reach = 4 * (int64_t(font.size()) + font.metrics().maxAdvance + 1);
        if (y + reach < clip_.top || y - reach > clip_.bottom) return;
        int64_t pen = x64;
        for (const ShapedGlyph& g : glyphs) {
            // The offset shifts this glyph alone; the pen itself moves by the advance.
            const int64_t gx = pen + g.xOffset;
            const int64_t px = floorDiv64(gx);
            // The pen moves before the tests that skip a glyph, so invisible and clipped glyphs
            // still push the later ones along.
            pen += g.advance;
            if (!g.visible || px + reach < clip_.left || px - reach > clip_.right) continue;
            // The clip may itself lie far out, so being near it is not enough to make the casts to
            // int below fit.
            if (std::abs(px) > kFar) continue;
            // The remainder is 0 to 63 because px was rounded down, so the step stays below
            // kSubpixelSteps. If there were four steps, gx = -10 would give px = -1, remainder 54
            // and step 3.
            const int step = static_cast<int>((gx - px * 64) * Font::kSubpixelSteps / 64);
            // Vertical positions snap to the nearest whole pixel, and a positive offset moves up:
            // a yOffset of 40 gives 72 / 64 = 1, one row above the baseline.
            const int py = y - static_cast<int>(floorDiv64(g.yOffset + 32));
            // A glyph that names its own font must be rasterised from it, since its glyph number
            // belongs to that font.
            const Font& face = g.font != nullptr ? *g.font : font;
            std::shared_ptr<const GlyphImage> image = face.glyphImage(g.glyph, step);
            if (!image || image->width == 0 || image->height == 0) continue;
            const int left = static_cast<int>(px) + image->left;
            const int top = py - image->top;
            add(Rect{left, top, left + image->width, top + image->height});
            // Reads the flag that add() has just set, so the two calls must stay together. The
            // image is moved only after its size has been used.
            if (!lastCut_) glyphs_.push_back({std::move(image), left, top});
        }
        if (underline > 0) {
            const FontMetrics& m = font.metrics();
            // The bar starts at the pen rounded to the nearest pixel, not rounded down: 96 units,
            // or 1.5 pixels, starts at 2.
            const int x = static_cast<int>(floorDiv64(x64 + 32));
            const int top = y + m.underlinePosition;
            const Rect bar{x, top, x + underline, top + m.underlineThickness};
            add(bar);
            if (!lastCut_) bars_.push_back(bar);
        }
    }

    // The ink placed so far within the clip.
    const Rect& bounds() const { return ink_; }

    // Every over-composited coverage: a + b - a b.
    CoverageMask mask() const {
        CoverageMask mask;
        const Rect bounds = intersect(ink_, clip_);
        // The product is taken in 64 bits so that it cannot wrap before the comparison. An
        // oversized area yields the same empty mask as no ink.
        if (bounds.empty() || int64_t(bounds.width()) * bounds.height() > CoverageMask::kMaxPixels)
            return mask;
        mask.bounds = bounds;
        mask.coverage.assign(size_t(bounds.width()) * bounds.height(), 0);
        // Overlapping glyphs build up without passing 255: 128 over 128 gives 256 - 64 = 192.
        // Plain addition would wrap in the byte.
        auto put = [&](int x, int y, uint32_t c) {
            uint8_t& d = mask.coverage[size_t(y - bounds.top) * bounds.width() + (x - bounds.left)];
            d = static_cast<uint8_t>(c + d - div255(c * d));
        };
        for (const PlacedGlyph& g : glyphs_) {
            // Cutting to the mask's bounds keeps both the read from the image and the write in
            // put() within their buffers.
            const Rect r =
                intersect(Rect{g.x, g.y, g.x + g.image->width, g.y + g.image->height}, bounds);
            for (int y = r.top; y < r.bottom; ++y) {
                const uint8_t* src = &g.image->coverage[size_t(y - g.y) * g.image->width];
                for (int x = r.left; x < r.right; ++x)
                    if (uint8_t c = src[x - g.x]) put(x, y, c);
            }
        }
        for (const Rect& bar : bars_) {
            const Rect r = intersect(bar, bounds);
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    put(x, y, 255);
        }
        return mask;
    }

  private:
    // Keeps what meets the clip.
    void add(const Rect& r) {
        // The whole rectangle joins the ink even when only part of it meets the clip; mask() does
        // the cutting. The flag tells addLine whether to store the piece.
        lastCut_ = intersect(r, clip_).empty();
        if (!lastCut_) ink_ = unite(ink_, r);
    }

    Rect clip_;
    Rect ink_;
    bool lastCut_ = false;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<Rect> bars_;
};

} // namespace

uint8_t CoverageMask::at(int x, int y) const {
    // Must come before the index, which is meaningful only inside the bounds.
    if (!bounds.contains(x, y)) return 0;
    return coverage[size_t(y - bounds.top) * bounds.width() + (x - bounds.left)];
}

uint64_t CoverageMask::total() const {
    // A mask of the largest permitted size can sum to about 17 thousand million, more than 32 bits
    // hold.
    uint64_t sum = 0;
    for (uint8_t c : coverage)
        sum += c;
    return sum;
}

CoverageMask renderLine(const Font& font, std::string_view utf8, int x, int y, const Rect& clip) {
    Ink ink(clip);
    if (clip.empty() || utf8.empty()) return {};
    // x is widened before it is multiplied, as 2^26 * 64 would already overflow an int.
    ink.addLine(font, font.shape(utf8), int64_t(x) * 64, y,
                font.underline() ? font.width(utf8) : 0);
    return ink.mask();
}

CoverageMask renderGlyphs(const Font& font, std::span<const ShapedGlyph> glyphs, int64_t x64, int y,
                          int underline, const Rect& clip) {
    Ink ink(clip);
    // With no glyphs the result is empty even if an underline width is passed.
    if (clip.empty() || glyphs.empty()) return {};
    ink.addLine(font, glyphs, x64, y, underline);
    return ink.mask();
}

// Runs the same placement as renderGlyphs but stops before a mask is allocated, so the mask size
// limit does not apply. An underline counts as ink here even without glyphs.
Rect glyphInk(const Font& font, std::span<const ShapedGlyph> glyphs, int64_t x64, int y,
              int underline) {
    // Twice kFar, which leaves room around the furthest accepted pen, while the rectangle's width
    // of 2^30 still fits an int.
    constexpr int kEverywhere = 1 << 29;
    Ink ink(Rect{-kEverywhere, -kEverywhere, kEverywhere, kEverywhere});
    ink.addLine(font, glyphs, x64, y, underline);
    return ink.bounds();
}

CoverageMask renderBox(const Font& font, std::string_view utf8, const TextBox& box,
                       const Rect& clip) {
    const Rect limit = intersect(clip, box.box);
    if (limit.empty() || utf8.empty()) return {};
    const int64_t boxWidth = int64_t(box.box.right) - box.box.left;
    // An unwrapped box passes 0 as its width. A wrapped one cannot, because a non-empty limit
    // means the box is at least one pixel wide.
    const TextBlock block = layoutText(
        font, utf8, box.wrap ? static_cast<int>(std::min<int64_t>(boxWidth, INT_MAX)) : 0);
    Ink ink(limit);
    // Glyphs may reach beyond their line; a line further than two line
    // heights from the limit cannot touch it.
    const int reach = 2 * std::max(1, block.lineHeight);
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const TextLine& line = block.lines[i];
        const int64_t baseline =
            int64_t(box.box.top) + block.ascent + int64_t(i) * block.lineHeight;
        // Baselines grow downwards, so once one is past the limit the rest are too. A line above
        // the limit is merely skipped, since later ones may reach it.
        if (baseline - reach > limit.bottom) break;
        if (baseline + reach < limit.top) continue;
        int64_t x = box.box.left;
        if (box.align == TextAlign::Right) x = int64_t(box.box.right) - line.width;
        // A line wider than the box gets a negative shift and sticks out on both sides, where the
        // limit cuts it. A 40-pixel line in a 100-pixel box moves right by 30.
        if (box.align == TextAlign::Center) x += (boxWidth - line.width) / 2;
        if (std::abs(x) > kFar) continue;
        const std::string_view drawn = utf8.substr(line.start, line.drawnLength);
        // The cast is lossless, as the tests above keep the baseline near the limit.
        ink.addLine(font, font.shape(drawn), x * 64, static_cast<int>(baseline),
                    font.underline() ? line.width : 0);
    }
    return ink.mask();
}

void compositeMask(Surface& surface, const CoverageMask& mask, TextColor color,
                   const Region* area) {
    // Cutting to both the mask and the surface makes the row and coverage pointers below valid.
    const Rect limit = intersect(mask.bounds, surface.bounds());
    if (limit.empty() || color.a == 0) return;
    std::vector<Rect> pieces;
    if (area == nullptr) {
        pieces.push_back(limit);
    } else {
        // The area's rectangles must not overlap, or a pixel in two pieces would be blended twice.
        for (const Rect& r : area->rects())
            if (Rect p = intersect(r, limit); !p.empty()) pieces.push_back(p);
    }

    const RGB rgb{color.r, color.g, color.b};
    // Colour scaled by opacity: 200 at opacity 128 gives 25600 / 255, rounded to 100.
    const uint32_t premul[3] = {div255(uint32_t(color.r) * color.a),
                                div255(uint32_t(color.g) * color.a),
                                div255(uint32_t(color.b) * color.a)};
    const uint32_t value = surface.depth() <= 8 ? surface.valueOf(rgb) : 0;
    const int depth = surface.depth();
    // Premultiplied over for 32-bit pixels: d = s * coverage + d * (1 - alpha).
    const uint8_t source[4] = {color.a, uint8_t(premul[0]), uint8_t(premul[1]), uint8_t(premul[2])};
    for (const Rect& p : pieces) {
        for (int y = p.top; y < p.bottom; ++y) {
            // Starts at the piece's left edge, which may lie inside the mask's row.
            const uint8_t* cov = &mask.coverage[size_t(y - mask.bounds.top) * mask.bounds.width() +
                                                (p.left - mask.bounds.left)];
            uint8_t* row = surface.row(y);
            if (depth == 32) {
                fast::overRow(cov, row + size_t(p.left) * 4, size_t(p.width()), source);
                continue;
            }
            for (int x = p.left; x < p.right; ++x, ++cov) {
                // The loop header steps x and cov together, so skipping a pixel keeps them
                // aligned.
                if (*cov == 0) continue;
                // The source covers the pixel by alpha = opacity * coverage.
                const uint32_t alpha = div255(uint32_t(color.a) * *cov);
                if (depth == 16) {
                    // Opaque pixels: d = colour * alpha + d * (1 - alpha).
                    uint8_t* d = row + size_t(x) * 2;
                    // 16-bit pixels are stored high byte first, whatever the host's byte order, so
                    // they are put together and split by hand.
                    const RGB old = unpack555((uint32_t(d[0]) << 8) | d[1]);
                    // The weights add up to 255, so each sum stays within the range div255 is
                    // exact for.
                    const RGB mixed{
                        static_cast<uint8_t>(div255(rgb.r * alpha + old.r * (255 - alpha))),
                        static_cast<uint8_t>(div255(rgb.g * alpha + old.g * (255 - alpha))),
                        static_cast<uint8_t>(div255(rgb.b * alpha + old.b * (255 - alpha)))};
                    const uint16_t v = pack555(mixed);
                    d[0] = static_cast<uint8_t>(v >> 8);
                    d[1] = static_cast<uint8_t>(v);
                } else if (alpha >= 128) {
                    // Indexed pixels cannot be blended, so they are replaced or left alone.
                    // Opacity 200 with coverage 160 gives 125, which leaves the pixel as it was.
                    surface.setPixel(x, y, value);
                }
            }
        }
    }
}

// The clip is cut to the surface before rendering, so no coverage is computed for pixels that do
// not exist. The area is applied later, while compositing.
void drawLine(Surface& surface, const Font& font, std::string_view utf8, int x, int y,
              TextColor color, const Rect& clip, const Region* area) {
    compositeMask(surface, renderLine(font, utf8, x, y, intersect(clip, surface.bounds())), color,
                  area);
}

// As in drawLine, the clip is cut first; lines are still broken to the box's full width, not to
// the visible part.
void drawBox(Surface& surface, const Font& font, std::string_view utf8, const TextBox& box,
             TextColor color, const Rect& clip, const Region* area) {
    compositeMask(surface, renderBox(font, utf8, box, intersect(clip, surface.bounds())), color,
                  area);
}

} // namespace plat
