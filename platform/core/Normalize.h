#pragma once
// Unicode normalisation of UTF-8 text (ICU).

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The text in normalisation form C (composed); nothing when it is not valid
// UTF-8.
std::optional<std::string> normalizeNFC(std::string_view utf8);

} // namespace plat

namespace plat {

// A localized comparison that ignores letter case (ICU's collator for the
// default locale at secondary strength): negative, 0 or positive. Text
// that is not valid UTF-8 compares byte-wise after any valid text.
int compareCaseless(std::string_view a, std::string_view b);

} // namespace plat
