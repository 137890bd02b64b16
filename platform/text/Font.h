#pragma once
// One opened font: a face file at a size, shaped with HarfBuzz and
// rasterised with FreeType. Sizes are in pixels (points at 72 dpi). Fonts
// come from a FontLibrary; a font may be used from several threads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Style bits as the layers above pass them.
enum FontStyle : uint16_t {
    kFontPlain = 0,
    kFontBold = 1,
    kFontItalic = 2,
    kFontUnderline = 4,
};

// Whole pixels; the line height is ascent + descent + leading.
struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int leading = 0;
    int lineHeight = 0;
    int maxAdvance = 0;
    int underlinePosition = 0; // top of the underline, below the baseline
    int underlineThickness = 1;
};

class Font;

// One glyph of shaped text, in drawing order. Lengths are 26.6 fixed point
// (1/64 pixel); `cluster` is the byte offset of the text it came from.
struct ShapedGlyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;
    const Font* font = nullptr; // the fallback font that draws it; NULL: the shaping font
    int32_t advance = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0; // upwards
    bool visible = true; // false for line breaks and other control characters
};

// A rasterised glyph: coverage bytes, `left` and `top` placing its top-left
// pixel relative to the pen on the baseline (top is upwards).
struct GlyphImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

class FontEngine;

class Font {
  public:
    // Horizontal pen positions are rasterised at this many steps a pixel.
    static constexpr int kSubpixelSteps = 4;
    // Texts are shaped, measured and laid out up to this many bytes.
    static constexpr size_t kMaxTextBytes = size_t(1) << 20;

    struct Face {
        std::string file;
        int index = 0;
        std::string family;
        std::string style; // the face's own style name
    };
    struct Synthesis {
        bool bold = false;   // embolden the outlines
        bool italic = false; // slant the outlines
    };

    // NULL when the face does not open or the size is out of range.
    static std::shared_ptr<Font> open(std::shared_ptr<FontEngine> engine, const Face& face,
                                      double size, uint16_t style, Synthesis synthesis);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& family() const { return face_.family; }
    const std::string& faceStyle() const { return face_.style; }
    const std::string& file() const { return face_.file; }
    double size() const { return size_; }
    // The style bits asked for, and how they were met.
    uint16_t style() const { return style_; }
    const Synthesis& synthesis() const { return synthesis_; }
    bool underline() const { return (style_ & kFontUnderline) != 0; }

    const FontMetrics& metrics() const { return metrics_; }

    // The glyphs of a UTF-8 text on one line (invalid bytes shape as the
    // replacement character). Tabs shape as spaces; line breaks and other
    // control characters have no width and are not drawn. A run of
    // characters the font lacks is shaped in the fallback font of its first
    // character, when there is one; the glyphs name that font.
    std::vector<ShapedGlyph> shape(std::string_view utf8) const;
    // The width of a text on one line in pixels, rounded to the nearest.
    int width(std::string_view utf8) const;

    // The image of a glyph with the pen at subpixel step `step` (0 to
    // kSubpixelSteps - 1) to the right of a whole pixel; NULL when the
    // glyph cannot be rendered.
    std::shared_ptr<const GlyphImage> glyphImage(uint32_t glyph, int step) const;

    // Whether the face itself has a glyph for the character (fallbacks
    // aside).
    bool hasCharacter(char32_t c) const;

    // Where shape finds a font for a character this font lacks (set by the
    // font's library). The fonts it gives are kept while this one lives.
    using Fallback = std::function<std::shared_ptr<Font>(char32_t)>;
    void setFallback(Fallback fallback);

  private:
    Font() = default;
    // The shaped glyphs of a text, kept for the next time it is asked for.
    std::shared_ptr<const std::vector<ShapedGlyph>> shaped(std::string_view utf8) const;
    std::vector<ShapedGlyph> shapeOwn(std::string_view text) const;
    void shapeMissing(std::string_view text, std::vector<ShapedGlyph>& glyphs) const;
    std::shared_ptr<Font> fallbackFor(char32_t c) const;

    std::shared_ptr<FontEngine> engine_;
    Face face_;
    double size_ = 0;
    uint16_t style_ = 0;
    Synthesis synthesis_;
    FontMetrics metrics_;

    struct State; // the FreeType face, the HarfBuzz font and the glyph cache
    mutable std::mutex mutex_;
    std::unique_ptr<State> state_;
    Fallback fallback_;
    mutable std::vector<std::shared_ptr<Font>> fallbacks_; // under mutex_
};

} // namespace plat
