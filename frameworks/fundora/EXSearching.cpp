// Searching, counting, trimming and separation.
#include "frameworks/fundora/EXStringAdditions.h"

using plat::CharacterSet;
using plat::String;
using plat::TextRange;

namespace {

uint32_t locationOf(const std::optional<TextRange>& found) {
    return found ? static_cast<uint32_t>(found->location) : kEXNotFound;
}

TextRange whole(const String& text) { return TextRange{0, text.length()}; }

TextRange fromEXRange(EXRange range) {
    // kEXNotFound is a marker and not a position, so it is turned into an empty range at the start
    // before any arithmetic uses it.
    if (range.location == kEXNotFound) return TextRange{0, 0};
    return TextRange{range.location, range.length};
}

// The matches `find` gives over the rest of the text, each search starting
// after the last match.
template <typename Find> uint32_t countForwards(const String& text, Find&& find) {
    // `find` must return matches of at least one unit, because the loop ends only as the rest
    // shrinks. Counting "aa" in "aaaa" matches at 0 and at 2, leaves an empty rest and gives 2.
    uint32_t count = 0;
    TextRange rest = whole(text);
    while (auto found = find(rest)) {
        ++count;
        rest = TextRange{found->end(), text.length() - found->end()};
    }
    return count;
}

} // namespace

namespace EXSearching {

bool containsString(const String& text, const String& target) {
    return plat::findText(text, target).has_value();
}

uint32_t indexOfCharacter(const String& text, char16_t unit) {
    return locationOf(plat::findText(text, String(std::u16string(1, unit))));
}

uint32_t locationOfString(const String& text, const String& target, uint32_t options) {
    return locationOf(plat::findText(text, target, options));
}

uint32_t countOfString(const String& text, const String& target, uint32_t options) {
    // Counting continues after each match, so a backwards search would take the last occurrence
    // first and miss those before it: "a" in "a-a-a" would count 1 instead of 3.
    options &= ~plat::kSearchBackwards;
    return countForwards(
        text, [&](TextRange rest) { return plat::findText(text, target, options, rest); });
}

uint32_t countOfCharacterFromSet(const String& text, const CharacterSet& set, uint32_t options) {
    // Cleared for the same reason as in countOfString.
    options &= ~plat::kSearchBackwards;
    return countForwards(
        text, [&](TextRange rest) { return plat::findCharacter(text, set, options, rest); });
}

String stringByTrimmingWhitespaceCharacters(const String& text) {
    return _pumaStringByTrimmingCharactersInSet(text, CharacterSet::whitespaceAndNewline());
}

String _pumaStringByTrimmingCharactersInSet(const String& text, const CharacterSet& set) {
    const auto& u = text.units();
    // The end is trimmed first and then bounds the scan from the start. A text made up only of set
    // characters brings end to 0, start stays 0, and the result is empty. For " a " end is 2 and
    // start is 1, which leaves one unit.
    size_t end = u.size();
    while (end > 0 && set.contains(u[end - 1])) --end;
    size_t start = 0;
    while (start < end && set.contains(u[start])) ++start;
    return text.substr(start, end - start);
}

} // namespace EXSearching

namespace EXSeparation {

std::vector<String> componentsSeparatedByCharacterFromSet(const String& text,
                                                          const CharacterSet& set,
                                                          uint32_t options) {
    return componentsSeparatedByCharacterFromSet(
        text, set, options, EXRange{0, static_cast<uint32_t>(text.length())});
}

// Forwards each piece runs from the remaining range's start to the separator;
// backwards from after the separator to the remaining range's end.
std::vector<String> componentsSeparatedByCharacterFromSet(const String& text,
                                                          const CharacterSet& set,
                                                          uint32_t options, EXRange range) {
    std::vector<String> pieces;
    // Clamping keeps the range inside the text, so the piece arithmetic below cannot run past its
    // end.
    TextRange rest = plat::clampRange(fromEXRange(range), text.length());
    const bool backwards = options & plat::kSearchBackwards;
    for (;;) {
        auto found = plat::findCharacter(text, set, options, rest);
        if (!found) {
            // What is left after the last separator is a piece even when empty, so the result
            // holds at least one piece, and a text that ends in a separator ends in an empty
            // piece.
            pieces.push_back(text.substr(rest.location, rest.length));
            return pieces;
        }
        if (backwards) {
            // For "a,b" the separator is at 1: "b" is stored first, the rest becomes the one unit
            // before the comma, and "a" follows.
            pieces.push_back(text.substr(found->end(), rest.end() - found->end()));
            rest = TextRange{rest.location, found->location - rest.location};
        } else {
            pieces.push_back(text.substr(rest.location, found->location - rest.location));
            // The separator itself is left out of the rest, so each round makes progress. "a,,b"
            // gives "a", an empty piece and "b".
            rest = TextRange{found->end(), rest.end() - found->end()};
        }
    }
}

} // namespace EXSeparation
