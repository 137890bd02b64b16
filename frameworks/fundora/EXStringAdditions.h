#pragma once
// Fundora's string additions, grouped as the addition they belong to:
// values, searching and counting, trimming, separation, replacement with word
// options, four-character codes and Pascal strings, unique file names.
// Texts are plat::String (UTF-16 units); locations count units. Search
// options are the platform's (plat::kSearchCaseInsensitive, ...Backwards,
// ...Anchored).

#include "frameworks/fundora/EXGeometry.h"
#include "platform/core/String.h"
#include "platform/core/foundation/TextSearch.h"

#include <cstdint>
#include <string>
#include <vector>

namespace EXCharacters {
// A string of the one character line feed.
plat::String newlineString();
} // namespace EXCharacters

namespace BOOLValue {
plat::String stringWithInt(int value);
// True for "YES" or "TRUE" in any case, or a text whose integer value is not 0.
bool boolValue(const plat::String& text);
bool charValue(const plat::String& text);
// The integer at the text's start (blanks skipped, a sign allowed), 0 when
// there is none; clamped to the 32-bit range.
int32_t intValue(const plat::String& text);
int64_t longLongValue(const plat::String& text);
double doubleValue(const plat::String& text);
} // namespace BOOLValue

namespace EXSearching {
bool containsString(const plat::String& text, const plat::String& target);
// Location of the one unit, kEXNotFound when absent.
uint32_t indexOfCharacter(const plat::String& text, char16_t unit);
uint32_t locationOfString(const plat::String& text, const plat::String& target, uint32_t options = 0);
// Non-overlapping occurrences, left to right over the whole text.
uint32_t countOfString(const plat::String& text, const plat::String& target, uint32_t options = 0);
uint32_t countOfCharacterFromSet(const plat::String& text, const plat::CharacterSet& set,
                                 uint32_t options = 0);
// The text without white space and line ends at both ends.
plat::String stringByTrimmingWhitespaceCharacters(const plat::String& text);
// The text with every character of the set removed from its end and start.
plat::String _pumaStringByTrimmingCharactersInSet(const plat::String& text, const plat::CharacterSet& set);
} // namespace EXSearching

namespace EXSeparation {
// Pieces between characters of the set; neighbouring separators give empty
// pieces. Backwards, the pieces come from the last to the first.
std::vector<plat::String> componentsSeparatedByCharacterFromSet(const plat::String& text,
                                                          const plat::CharacterSet& set,
                                                          uint32_t options = 0);
std::vector<plat::String> componentsSeparatedByCharacterFromSet(const plat::String& text,
                                                          const plat::CharacterSet& set,
                                                          uint32_t options, EXRange range);
} // namespace EXSeparation

namespace EXMacTypes {
// The code's four bytes in memory order (first character lowest), read as a
// C string: it ends at the first zero byte.
plat::String stringWithFourCharCode(uint32_t code);
// A Pascal string (length byte, then the bytes) read up to its first zero
// byte; null gives an empty string.
plat::String stringWithPascalString(const unsigned char* pascal);
// 4 characters: their first 4 UTF-8 bytes; 6 characters (a quoted code): the
// 4 bytes after the first; 0 for any other length.
uint32_t fourCharCode(const plat::String& text);
} // namespace EXMacTypes

namespace EXUniqueFilename {
// `path` with `extension` when nothing exists there, else with " 1", " 2"...
// (a number already ending the name counts on). Makes nothing on disk;
// empty after a bounded number of tries.
std::string createUniqueFilename(const std::string& path, const std::string& extension);
} // namespace EXUniqueFilename

namespace EXMutableStringExtensions {
void clear(plat::String& text);
} // namespace EXMutableStringExtensions

namespace EXReplacement {
// Replace options, as bit values.
inline constexpr uint32_t kReplaceAll = 0x01;
inline constexpr uint32_t kReplaceWordStart = 0x02;
inline constexpr uint32_t kReplaceWordEnd = 0x04;
inline constexpr uint32_t kReplaceWholeWord = 0x08;
inline constexpr uint32_t kReplaceRescan = 0x10; // search the whole range again after each

// Replaces `target` by `replacement` within `range`; a neighbour of a match
// continues its word when it is in `wordCharacters` (when given) or not in
// `delimiterCharacters` (white space when not given). Answers whether
// anything was replaced. Rescanning is not done when the replacement itself
// holds the target, so that replacing all always ends.
bool replaceString(plat::String& text, const plat::String& target, const plat::String& replacement,
                   uint32_t searchOptions, uint32_t replaceOptions, EXRange range,
                   const plat::CharacterSet* delimiterCharacters, const plat::CharacterSet* wordCharacters);
bool replaceString(plat::String& text, const plat::String& target, const plat::String& replacement,
                   uint32_t searchOptions = 0, uint32_t replaceOptions = 0);
bool replaceString(plat::String& text, const plat::String& target, const plat::String& replacement,
                   uint32_t searchOptions, uint32_t replaceOptions, EXRange range);
} // namespace EXReplacement
