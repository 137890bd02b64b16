#pragma once
// Comparing texts as a person reads them: ICU's collation of the current
// locale at secondary strength, so letter case does not count and accents
// count after the letters. Lists shown to the child sort with it.

#include <string_view>

namespace plat {

// Below 0, 0 or above 0 as `a` sorts before, with or after `b` (UTF-8).
int compareLocalizedCaseless(std::string_view a, std::string_view b);

} // namespace plat
