/*
 * Searches by trying start positions one at a time and comparing single UTF-16 units, with no
 * index or normalisation. Both searches first clamp the caller's range to the text, so later index
 * arithmetic can rely on it. Direction decides which end is tried first, and anchoring stops the
 * loop after that one try.
 */
#include "platform/core/foundation/TextSearch.h"

#include <algorithm>
#include <unicode/uchar.h>

namespace plat {

namespace {

bool isLineEnd(char16_t u) {
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 ||
           u == 0x2029;
}

// Horizontal white space: tab and the space separators.
bool isHorizontalSpace(char16_t u) {
    return u == 0x09 || u_charType(u) == U_SPACE_SEPARATOR;
}

char16_t fold(char16_t u) {
    UChar32 f = u_foldCase(u, U_FOLD_CASE_DEFAULT);
    // A folded character that needs more than one unit can't be returned, so the unit stays as it
    // was. Surrogate halves fold to themselves, so letters outside the basic plane match only
    // exactly.
    return f <= 0xFFFF ? static_cast<char16_t>(f) : u;
}

bool unitsMatch(char16_t a, char16_t b, bool ignoreCase) {
    return a == b || (ignoreCase && fold(a) == fold(b));
}

// Does no bounds check: the caller guarantees that at + target.size() stays within the text.
bool matchesAt(const std::u16string& text, const std::u16string& target, size_t at,
               bool ignoreCase) {
    for (size_t i = 0; i < target.size(); ++i)
        if (!unitsMatch(text[at + i], target[i], ignoreCase)) return false;
    return true;
}

} // namespace

CharacterSet CharacterSet::whitespace() { return CharacterSet(Kind::Whitespace); }
CharacterSet CharacterSet::whitespaceAndNewline() {
    return CharacterSet(Kind::WhitespaceAndNewline);
}
CharacterSet CharacterSet::of(std::u16string_view units) {
    std::u16string sorted(units);
    // contains() uses a binary search, which needs the units in order.
    std::sort(sorted.begin(), sorted.end());
    return CharacterSet(Kind::Units, std::move(sorted));
}

bool CharacterSet::contains(char16_t unit) const {
    switch (kind_) {
    case Kind::Whitespace:
        return isHorizontalSpace(unit);
    case Kind::WhitespaceAndNewline:
        return isHorizontalSpace(unit) || isLineEnd(unit);
    case Kind::Units:
        return std::binary_search(units_.begin(), units_.end(), unit);
    }
    return false;
}

TextRange clampRange(TextRange range, size_t length) {
    // The location is limited first so that the subtraction below can't wrap. For length 3, {1,
    // 100} becomes {1, 2} and {9, 2} becomes the empty {3, 0}.
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    return range;
}

std::optional<TextRange> findText(const String& text, const String& target, uint32_t options,
                                  TextRange range) {
    range = clampRange(range, text.length());
    const size_t n = target.length();
    // Also keeps range.end() - n from falling below the range's start.
    if (n == 0 || n > range.length) return std::nullopt;
    const bool ignoreCase = options & kSearchCaseInsensitive;
    const bool anchored = options & kSearchAnchored;
    const size_t first = range.location;
    const size_t last = range.end() - n; // the last start that fits
    if (options & kSearchBackwards) {
        // Compares before decrementing, so the unsigned index can reach 0 without wrapping. For
        // "bc" in "abcabc", last is 4, and 4 is the first start tried.
        for (size_t at = last + 1; at-- > first;) {
            if (matchesAt(text.units(), target.units(), at, ignoreCase)) return TextRange{at, n};
            if (anchored) break;
        }
        return std::nullopt;
    }
    for (size_t at = first; at <= last; ++at) {
        if (matchesAt(text.units(), target.units(), at, ignoreCase)) return TextRange{at, n};
        if (anchored) break;
    }
    return std::nullopt;
}

std::optional<TextRange> findText(const String& text, const String& target, uint32_t options) {
    return findText(text, target, options, TextRange{0, text.length()});
}

std::optional<TextRange> findCharacter(const String& text, const CharacterSet& set,
                                       uint32_t options, TextRange range) {
    range = clampRange(range, text.length());
    if (range.length == 0) return std::nullopt;
    const bool ignoreCase = options & kSearchCaseInsensitive;
    const bool anchored = options & kSearchAnchored;
    // The set is stored as given, so the unit's upper and lower forms are both looked up instead:
    // "X" is found in a set of "x".
    auto inSet = [&](char16_t u) {
        if (set.contains(u)) return true;
        if (!ignoreCase) return false;
        UChar32 upper = u_toupper(u), lower = u_tolower(u);
        return (upper <= 0xFFFF && set.contains(static_cast<char16_t>(upper))) ||
               (lower <= 0xFFFF && set.contains(static_cast<char16_t>(lower)));
    };
    if (options & kSearchBackwards) {
        // Starts one past the range, so the first unit tried is its last.
        for (size_t at = range.end(); at-- > range.location;) {
            if (inSet(text.units()[at])) return TextRange{at, 1};
            if (anchored) break;
        }
        return std::nullopt;
    }
    for (size_t at = range.location; at < range.end(); ++at) {
        if (inSet(text.units()[at])) return TextRange{at, 1};
        if (anchored) break;
    }
    return std::nullopt;
}

} // namespace plat
