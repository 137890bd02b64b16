/*
 * Tries the candidate folders from most to least specific and returns the first that exists, with
 * "/" as the last resort.
 */
#include "frameworks/fundora/EXDocumentsDirectory.h"

#include "platform/core/bundle/Bundle.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string EXDocumentsDirectory() {
    namespace fs = std::filesystem;
    auto isFolder = [](const fs::path& path) {
        // With an error code is_directory reports failure as false instead of throwing, so an
        // unreadable path just falls to the next candidate.
        std::error_code ec;
        return !path.empty() && fs::is_directory(path, ec);
    };
    std::string name = plat::Bundle::main()->localizedString("Documents");
    if (!plat::isPlainFileName(name)) name = "Documents";
    const char* home = std::getenv("HOME");
    fs::path homeFolder = home && *home ? fs::path(home) : fs::path();
    if (isFolder(homeFolder / name)) return (homeFolder / name).string();
    if (isFolder(homeFolder)) return homeFolder.string();
    if (isFolder(fs::path("/") / name)) return "/" + name;
    return "/";
}
