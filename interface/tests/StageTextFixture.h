/*
 * Prepares a running stage for text tests and undoes the global state afterwards. The font table,
 * clipboard and main bundle are all in place before the stage starts. Tests may then switch
 * bundles, and draw into ports that they hand back themselves.
 */
#pragma once
// A started stage with the font table as graphics start-up leaves it, a
// clipboard in memory, and a bundle whose resources hold the fixture
// "TextObjects.plist" (or none).

#include "interface/text/RTextDrawingObject.h"

#include "framework/graphics/dcText.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/fs/BundlePaths.h"
#include "platform/textedit/Clipboard.h"
#include "vdriver/tests/StageFixture.h"

#include <filesystem>
#include <string>

namespace itest {

class StageTextTest : public vdtest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        dcDisposeFontTable();
        dcInstallFontLayer();
        dcGetGlobals().defaultFont = int32_t(dcNewFont(nullptr, 12, 0));
        plat::setClipboard(plat::makeMemoryClipboard());
        useBundle(true);
        start();
    }
    void TearDown() override {
        // The stage ends first, while the fonts it may use still exist.
        StageTest::TearDown();
        dcDisposeFontTable();
        dcGetGlobals().fontUse = nullptr;
        plat::setClipboard(nullptr);
        plat::setMainBundleForTesting("");
    }
    // Affects whatever reads the bundle afterwards. Repeated calls are fine, since existing
    // folders are accepted and the file is overwritten. The bundle itself lies two levels above
    // its resources.
    void useBundle(bool withTexts) {
        const auto resources = folder.path() / (withTexts ? "With.app" : "Without.app") /
                               "Contents" / "Resources";
        std::filesystem::create_directories(resources);
        if (withTexts)
            std::filesystem::copy_file(std::string(DAUBERY_TEST_FIXTURES) + "/TextObjects.plist",
                                       resources / Pictorion::kTextObjectsFile,
                                       std::filesystem::copy_options::overwrite_existing);
        plat::setMainBundleForTesting(resources.parent_path().parent_path().string());
    }
    // A white 32-bit port, current and locked.
    uint16_t whitePort(int16_t w, int16_t h) {
        const uint16_t p = dcNewMemoryPort(w, h, 32, nullptr, 0);
        dcLockPort(p);
        dcSetPort(p);
        dcFillRect({0, 0, w, h}, dcColorWhite, 0);
        return p;
    }
    // The port stops being current before it is unlocked and disposed of, so drawing never points
    // at a dead port.
    void dispose(uint16_t port) {
        dcSetPort(0);
        dcUnlockPort(port);
        dcDisposePort(port);
    }
    plat::testing::TempFolder folder;
};

} // namespace itest
