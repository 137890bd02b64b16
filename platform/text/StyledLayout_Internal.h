#pragma once
// What the parts of StyledLayout share: the shaped segments, the paragraphs
// with their break opportunities, and the layout as built from the text and
// its runs.

#include "platform/text/StyledLayout.h"

#include <string>
#include <unordered_map>

namespace plat {

// A segment's glyphs: clusters count UTF-16 units from the segment's start;
// `advances` holds, per unit, the advance (26.6) of the cluster that starts
// there.
struct StyledLayout::Shaped {
    std::shared_ptr<Font> font; // keeps its fallback fonts alive
    std::vector<ShapedGlyph> glyphs;
    std::vector<int32_t> advances;
    std::vector<bool> clusterStarts;
};

// Boundaries inside a paragraph, in units from its start, each list ending
// with the paragraph's length: line break opportunities, grapheme clusters,
// and words (with whether the piece that ends there is a word).
struct ParagraphBreaks {
    std::vector<uint32_t> lines;
    std::vector<uint32_t> graphemes;
    std::vector<std::pair<uint32_t, bool>> words;
};

struct StyledLayout::Paragraph {
    uint32_t start = 0;
    uint32_t end = 0; // after its line break
    mutable std::shared_ptr<const ParagraphBreaks> breaks;
};

struct StyledLayout::Built {
    // The runs as they cover the text: ascending, end to end, from 0 to the
    // text's end (one empty run for an empty text), with their fonts.
    std::vector<Run> runs;
    std::vector<std::shared_ptr<Font>> fonts;
    std::vector<FontId> faces; // the face each run's font was opened from
    std::vector<Paragraph> paragraphs;
    std::vector<Segment> segments;
    std::vector<int64_t> pen;        // before each offset, 26.6, from the text's start
    std::vector<bool> clusterStarts; // per unit
};

// Keeps what was made for the texts met in the last two layouts: what the
// latest one used, and the one before.
template <typename Value> class TwoGenerationCache {
  public:
    const Value* find(const std::u16string& key) {
        if (auto it = current_.find(key); it != current_.end()) return &it->second;
        if (auto it = previous_.find(key); it != previous_.end())
            return &current_.emplace(key, std::move(it->second)).first->second;
        return nullptr;
    }
    const Value& put(std::u16string key, Value value) {
        return current_.insert_or_assign(std::move(key), std::move(value)).first->second;
    }
    // The next layout begins: the latest becomes the one before.
    void turn() {
        previous_ = std::move(current_);
        current_.clear();
    }

  private:
    std::unordered_map<std::u16string, Value> current_;
    std::unordered_map<std::u16string, Value> previous_;
};

struct StyledLayout::Caches {
    // Shaped segments by font and text; paragraph boundaries by text.
    TwoGenerationCache<std::shared_ptr<const Shaped>> shaped;
    TwoGenerationCache<std::shared_ptr<const ParagraphBreaks>> breaks;
};

// The boundaries of a paragraph's text.
ParagraphBreaks findParagraphBreaks(const uint16_t* text, uint32_t length);

// The character at a unit and how many units it takes; a lone surrogate is
// U+FFFD.
inline char32_t characterAt(const uint16_t* text, uint32_t at, uint32_t end, uint32_t* units) {
    const char32_t u = text[at];
    *units = 1;
    if (u >= 0xD800 && u < 0xDC00 && at + 1 < end && text[at + 1] >= 0xDC00 &&
        text[at + 1] < 0xE000) {
        *units = 2;
        return 0x10000 + ((u - 0xD800) << 10) + (text[at + 1] - 0xDC00);
    }
    return (u >= 0xD800 && u < 0xE000) ? 0xFFFD : u;
}

// Whether a unit is a space or a line break that a line's width leaves out
// at its end.
inline bool isTrailingSpace(uint16_t u) {
    return u == 0x20 || u == 0x09 || u == 0x0D || u == 0x0A || u == 0x2028 || u == 0x2029;
}

} // namespace plat
