#pragma once
// Where the main bundle lies: found from the executable's own path
// (…/Name.app/Contents/MacOS/program). Tests name a bundle of their own.

#include <optional>
#include <string>

namespace plat {

// The running executable's absolute path.
std::optional<std::string> mainBundleExecutablePath();
// The bundle's Contents/Resources folder, when the executable sits in a
// bundle's Contents/MacOS folder (or in the folder set for tests).
std::optional<std::string> mainBundleResourcesPath();
// Makes the two answers, and plat::Bundle::main(), come from a bundle folder
// "X.app" (empty: the real executable again).
void setMainBundleForTesting(const std::string& bundlePath);

} // namespace plat
