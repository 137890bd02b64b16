#pragma once
// Where the skinned windows' pictures and click live: the folder
// "AlertBgImages" in the bundle's resources, with the push button's
// pictures in its "Buttons" folder.

#include <filesystem>
#include <optional>

namespace Pictorion {

// Empty when the program has no bundle.
std::filesystem::path SkinFolder();
std::filesystem::path SkinButtonsFolder();

} // namespace Pictorion
