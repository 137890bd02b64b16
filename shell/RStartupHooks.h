#pragma once
// The start-up hooks of the program: the system version check before the
// toolbox starts (priority -1000) and the activation of the bundle's fonts
// (priority 0), both entered into the framework's hook list by static
// registration; and the helpers they are made of.

#include "platform/core/Value.h"

#include <cstdint>
#include <string>

namespace Pictorion {

constexpr int32_t kSystemCheckPriority = -1000;
constexpr int32_t kFontsPriority = 0;

// A listed version whose text cannot be read.
constexpr int32_t kUnreadableVersion = 0x7FFFFFFF;

// The version listed for system version v in an array of "major.minor.bug"
// texts (hexadecimal fields: 10.4.8 is 0x1048): the first entry at least as
// new as v in its major and minor version, kUnreadableVersion for an entry
// that cannot be read, 0 for none or a missing array.
int32_t FindListedVersion(int32_t v, const plat::ValueRef& list);
// "%x.%x.%x" of a version's three fields; empty for kUnreadableVersion.
std::string VersionText(int32_t version);

// The hooks themselves; 0 lets start-up go on.
int32_t CheckSystemVersion();
int32_t ActivateAppFonts();
// Whether the bundle's fonts are active for this process.
bool AppFontsActive();
void DeactivateAppFonts();

} // namespace Pictorion
