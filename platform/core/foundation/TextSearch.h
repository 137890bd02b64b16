#pragma once
// Searching texts of UTF-16 units: a text or one character of a set, within
// a range, forwards or backwards, with or without regard to case. Positions
// and lengths count UTF-16 units.

#include "platform/core/String.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Search options, as bit values.
inline constexpr uint32_t kSearchCaseInsensitive = 1;
inline constexpr uint32_t kSearchLiteral = 2; // units compared as they are (always so here)
inline constexpr uint32_t kSearchBackwards = 4;
inline constexpr uint32_t kSearchAnchored = 8; // only at the range's start (its end backwards)

// A part of a text: `length` units from `location`.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    size_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

class CharacterSet {
  public:
    // Space, tab and the other horizontal spaces.
    static CharacterSet whitespace();
    // White space and the line ends (line feed, carriage return, U+0085,
    // U+2028, U+2029, vertical tab, form feed).
    static CharacterSet whitespaceAndNewline();
    // Exactly the given units.
    static CharacterSet of(std::u16string_view units);
    static CharacterSet of(std::string_view utf8) { return of(String::fromUTF8(utf8).units()); }

    bool contains(char16_t unit) const;

  private:
    enum class Kind { Whitespace, WhitespaceAndNewline, Units };
    explicit CharacterSet(Kind kind, std::u16string units = {})
        : kind_(kind), units_(std::move(units)) {}
    Kind kind_;
    std::u16string units_;
};

// The clamped part of `range` that lies within a text of `length` units.
TextRange clampRange(TextRange range, size_t length);

// Where `target` occurs within `range` of `text` (the first match, or the
// last one backwards); nothing for an empty target or no match. Case is
// compared by simple case folding of each unit.
std::optional<TextRange> findText(const String& text, const String& target, uint32_t options,
                                  TextRange range);
std::optional<TextRange> findText(const String& text, const String& target, uint32_t options = 0);

// Where a character of `set` occurs within `range` (first, or last backwards).
std::optional<TextRange> findCharacter(const String& text, const CharacterSet& set,
                                       uint32_t options, TextRange range);

} // namespace plat
