// Replacement with word options.
#include "frameworks/fundora/EXStringAdditions.h"

using plat::CharacterSet;
using plat::String;
using plat::TextRange;

namespace EXReplacement {

namespace {

// Borrows both sets without copying them, so they must outlive the test. Only `words` may be null.
struct WordTest {
    const CharacterSet& delimiters;
    const CharacterSet* words;

    bool isDelimiter(char16_t u) const { return delimiters.contains(u); }
    // Without a word set, continuing a word is the exact opposite of being a delimiter. With one,
    // the two questions are independent, and a unit may satisfy both or neither.
    bool continuesWord(char16_t u) const { return words ? words->contains(u) : !isDelimiter(u); }
};

// Whether the match at `match` may be replaced under the word options.
bool wordOptionsAllow(const String& text, TextRange match, uint32_t options,
                      const WordTest& test) {
    // An edge of the text counts as the end of a word and never as its continuation. The 0 stored
    // for a missing neighbour is not tested, because the has flags are checked first.
    const bool hasBefore = match.location > 0;
    const bool hasAfter = match.end() < text.length();
    const char16_t before = hasBefore ? text.at(match.location - 1) : 0;
    const char16_t after = hasAfter ? text.at(match.end()) : 0;
    const bool beforeEnds = !hasBefore || test.isDelimiter(before);
    const bool afterEnds = !hasAfter || test.isDelimiter(after);
    const bool beforeContinues = hasBefore && test.continuesWord(before);
    const bool afterContinues = hasAfter && test.continuesWord(after);

    // Whole word takes precedence over the start and end options.
    if (options & kReplaceWholeWord) return beforeEnds && afterEnds;
    const bool start = options & kReplaceWordStart;
    const bool end = options & kReplaceWordEnd;
    // Start and end together ask for a match inside a longer word: "cat" in "concatenate" passes,
    // with n and e beside it, but "cat" standing alone does not.
    if (start && end) return beforeContinues && afterContinues;
    if (start) return beforeEnds && afterContinues;
    if (end) return beforeContinues && afterEnds;
    return true;
}

} // namespace

bool replaceString(String& text, const String& target, const String& replacement,
                   uint32_t searchOptions, uint32_t replaceOptions, EXRange range,
                   const CharacterSet* delimiterCharacters, const CharacterSet* wordCharacters) {
    // Has to be a named local, since the word test keeps a reference to it for the whole call.
    const CharacterSet whitespace = CharacterSet::whitespace();
    const WordTest test{delimiterCharacters ? *delimiterCharacters : whitespace, wordCharacters};
    if (range.location == kEXNotFound) return false;
    const TextRange start = plat::clampRange(TextRange{range.location, range.length}, text.length());
    // A rescan would find the target again inside each replacement, for ever.
    const bool rescan =
        (replaceOptions & kReplaceRescan) &&
        !plat::findText(replacement, target, searchOptions & plat::kSearchCaseInsensitive);
    const bool backwards = searchOptions & plat::kSearchBackwards;

    // Rescanning rewrites the text again and again; after this many rescans
    // a rule that keeps making new matches only goes on forwards.
    constexpr size_t kMaxRescans = 1u << 20;
    size_t rescans = 0;

    TextRange current = start;
    // The sum of all length changes so far. A rescan adds it to the original length: in a range of
    // 10 units, replacing 3 units by 1 leaves 8 to search.
    ptrdiff_t change = 0;
    bool replacedAny = false;
    for (;;) {
        auto match = plat::findText(text, target, searchOptions, current);
        if (!match) break;
        const bool replace = wordOptionsAllow(text, *match, replaceOptions, test);
        if (replace) {
            text.replace(match->location, match->length, replacement);
            change += static_cast<ptrdiff_t>(replacement.length()) -
                      static_cast<ptrdiff_t>(match->length);
            replacedAny = true;
        }
        // Only a real replacement restarts the search. A match refused by the word options must
        // move on, or the same one would be found again each time.
        if (replace && rescan && ++rescans < kMaxRescans) {
            current = TextRange{start.location,
                                static_cast<size_t>(static_cast<ptrdiff_t>(start.length) + change)};
        } else if (backwards) {
            // The replacement lies behind the part still to be searched, so its length needs no
            // correction here.
            current = TextRange{current.location, match->location - current.location};
        } else {
            const size_t used = replace ? replacement.length() : match->length;
            // The end moves with the text. Replacing "XX" by "Y" in "aXXa" matches at 1 with
            // length 2, so the end becomes 4 + 1 - 2 = 3, the next start is 2, and one unit
            // remains.
            const size_t currentEnd = current.end() + used - match->length;
            const size_t next = match->location + used;
            current = TextRange{next, currentEnd - next};
        }
        // Rescanning too takes effect only with kReplaceAll, as the loop otherwise stops here.
        if (!(replaceOptions & kReplaceAll)) break;
    }
    return replacedAny;
}

bool replaceString(String& text, const String& target, const String& replacement,
                   uint32_t searchOptions, uint32_t replaceOptions) {
    // The null sets select the defaults: white space delimits and everything else continues a
    // word.
    return replaceString(text, target, replacement, searchOptions, replaceOptions,
                         EXRange{0, static_cast<uint32_t>(text.length())}, nullptr, nullptr);
}

bool replaceString(String& text, const String& target, const String& replacement,
                   uint32_t searchOptions, uint32_t replaceOptions, EXRange range) {
    return replaceString(text, target, replacement, searchOptions, replaceOptions, range, nullptr,
                         nullptr);
}

} // namespace EXReplacement
