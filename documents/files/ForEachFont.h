#pragma once
// Walking the installed fonts by family name.

#include <cstdint>

namespace Pictorion {

// The menu of fonts could not be made.
constexpr int32_t kFontMenuFailed = 10807;

// Called with each family's name and number; a non-zero answer stops.
using ForEachFontProc = int32_t (*)(const char* name, int16_t number, void* context);

// Calls the callback for every installed font family in name order until it
// answers non-zero; 0, or 10807 when the font list cannot be had.
int32_t ForEachFont(ForEachFontProc callback, void* context);

} // namespace Pictorion
