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
