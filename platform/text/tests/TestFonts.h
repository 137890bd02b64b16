#pragma once
// The headless font libraries of the tests: exactly the bundle's fonts, or
// exactly some font files (copied into a folder of their own).

#include "platform/core/tests/TempFolder.h"
#include "platform/text/FontLibrary.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat::testing {

inline std::shared_ptr<FontLibrary> bundleFonts() {
    static std::shared_ptr<FontLibrary> library =
        FontLibrary::create({.fontFolders = {DAUBERY_TEST_FONTS}, .systemFonts = false});
    return library;
}

// A headless library of the bundle's fonts (when asked) and these files,
// made once per set for the test program.
inline std::shared_ptr<FontLibrary> fontsOf(const std::vector<std::string>& files,
                                            bool withBundle = false) {
    struct Made {
        std::unique_ptr<TempFolder> folder;
        std::shared_ptr<FontLibrary> library;
    };
    static std::map<std::pair<std::vector<std::string>, bool>, Made> made;
    Made& m = made[{files, withBundle}];
    if (!m.library) {
        m.folder = std::make_unique<TempFolder>();
        for (const std::string& f : files)
            std::filesystem::copy_file(f, m.folder->path() / std::filesystem::path(f).filename());
        FontLibraryOptions options{.fontFolders = {m.folder->path().string()},
                                   .systemFonts = false};
        if (withBundle) options.fontFolders.insert(options.fontFolders.begin(), DAUBERY_TEST_FONTS);
        m.library = FontLibrary::create(options);
    }
    return m.library;
}

// The faces of DejaVu Serif that fonts-dejavu-core has: no italic.
inline std::vector<std::string> coreSerifFiles() {
    const std::filesystem::path folder =
        std::filesystem::path(DAUBERY_TEST_FALLBACK_FONT).parent_path();
    return {(folder / "DejaVuSerif.ttf").string(), (folder / "DejaVuSerif-Bold.ttf").string()};
}

} // namespace plat::testing
