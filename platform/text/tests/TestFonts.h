#pragma once
// The headless font library of the tests: exactly the bundle's fonts.

#include "platform/text/FontLibrary.h"

#include <memory>

namespace plat::testing {

inline std::shared_ptr<FontLibrary> bundleFonts() {
    static std::shared_ptr<FontLibrary> library =
        FontLibrary::create({.fontFolders = {DAUBERY_TEST_FONTS}, .systemFonts = false});
    return library;
}

} // namespace plat::testing
