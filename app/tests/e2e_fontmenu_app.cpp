// End-to-end program of the font menu: the program itself, started on the
// bundle the driver names (DAUBERY_E2E_BUNDLE, else the build tree's), with
// the font menu's loader pointed at the stand-in font-image tool named by
// DAUBERY_FONT_TOOL. The stand-in reads the same bundle's fonts.

#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"
#include "platform/fs/BundlePaths.h"
#include "text/fonts/FontMenuLoader.h"

#include <cstdlib>

int main(int argc, char** argv) {
    const char* bundle = std::getenv("DAUBERY_E2E_BUNDLE");
    plat::setMainBundleForTesting(bundle ? bundle : DAUBERY_BUNDLE);
    ::setenv("FONT_DOUBLE_BUNDLE", bundle ? bundle : DAUBERY_BUNDLE, 1);
    Pictorion::FontMenuLoader::Options options = Pictorion::FontMenuLoader::ProgramOptions();
    if (const char* tool = std::getenv("DAUBERY_FONT_TOOL")) options.toolPath = tool;
    Pictorion::FontMenuLoader::SetSharedOptions(options);
    return RunDaubery(argc, argv, {Pictorion::InstallProgramLayers, Pictorion::RemoveProgramLayers});
}
