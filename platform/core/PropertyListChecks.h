#pragma once
// Checks made on property-list bytes before libplist reads them, for inputs
// that would make it abort or run out of stack or memory (nesting deeper than
// we accept, a binary dictionary key that is not a string or holds U+0000,
// binary object sharing that expands beyond kPropertyListMaxValues) and for
// XML number and date texts that it would read as some other value.

#include <cstdint>
#include <span>
#include <string_view>

namespace plat::plistdetail {

inline constexpr std::string_view kBinaryMagic = "bplist00";

bool binaryListIsSafe(std::span<const uint8_t> bytes);
bool xmlListIsSafe(std::string_view xml);

} // namespace plat::plistdetail
