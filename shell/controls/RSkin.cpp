/*
 * Builds the skin's folder paths from the bundle's resources path; without a bundle both are
 * empty, so "Buttons" never becomes a relative path.
 */
#include "shell/controls/RSkin.h"

#include "platform/fs/BundlePaths.h"

namespace Pictorion {

std::filesystem::path SkinFolder() {
    const std::optional<std::string> resources = plat::mainBundleResourcesPath();
    if (!resources) return {};
    return std::filesystem::path(*resources) / "AlertBgImages";
}

std::filesystem::path SkinButtonsFolder() {
    const std::filesystem::path skin = SkinFolder();
    return skin.empty() ? skin : skin / "Buttons";
}

} // namespace Pictorion
