#pragma once
// The names of the tools by tool id (0 to 139). A tool's name keys what is
// stored about it outside the program: its content file, its sections of
// the configuration files (the name, and the name followed by "Snd"), and
// its display name in the string table "ToolNames".

#include <cstdint>

namespace Pictorion {

constexpr uint32_t kToolCount = 140;
// The string table of the tools' display names.
constexpr const char* kToolNamesTable = "ToolNames";

// The names themselves: RTool::ToolName.

} // namespace Pictorion
