// End-to-end program of the picture export: the program itself on its
// easel, with a test hook after start-up beside the export panel that the
// driver works by mouse:
//   - the first F5 hands the easel the round pencil, as a tool panel does,
//     and prints "tool 0 pencil";
//   - the next F5 writes the current page as the export command's writer
//     does, to "exports/picture.jpg", ".bmp", ".tif" and ".pdf" in the home
//     folder, and prints "exported N" with the number of files written;
//   - the third F5 paints the canvas over in white and prints "erased", so
//     that the driver can bring the exported BMP back in by Add > A
//     Background... and the open dialog;
//   - every later F5 reads the child's background library with the
//     library reader and prints "backgrounds N" with its number of items
//     (-1 when it cannot be read).

#include "app/tests/e2e_tool_hook.h"

#include "documents/file/RIterator.h"
#include "documents/library/RLibrary.h"
#include "documents/pages/RPage.h"
#include "documents/pictures/PictureFiles.h"
#include "documents/users/CurrentUser.h"
#include "documents/users/RPortfolio.h"
#include "framework/files/filePath.h"
#include "media/PictureExport.h"
#include "painting/tools/RCircle.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "vdriver/vdCore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace Pictorion;

void say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

int gStep = 0;

void exportPage() {
    RPage* page = PaintZoneCurrentPage();
    const char* home = std::getenv("HOME");
    if (!page || !page->GetPageData() || !home) return say("exported 0 (no page)");
    const std::filesystem::path folder = std::filesystem::path(home) / "exports";
    std::filesystem::create_directories(folder);
    const struct {
        const char* name;
        uint32_t format;
    } files[] = {{"picture.jpg", kPopupJPEG},
                 {"picture.bmp", kPopupBMP},
                 {"picture.tif", kPopupTIFF},
                 {"picture.pdf", kPopupPDF}};
    int written = 0;
    for (const auto& f : files) {
        const fileSpec destination((folder / f.name).c_str(), fileEncodingPOSIX);
        const int32_t result = ExportPicture(*page->GetPageData(), destination, f.format);
        if (result == 0)
            ++written;
        else
            say(std::string("export of ") + f.name + " failed: " + std::to_string(result));
    }
    say("exported " + std::to_string(written));
}

void countBackgrounds() {
    auto* portfolio = dynamic_cast<RPortfolio*>(GetCurrentUser());
    const fileSpec path = portfolio ? portfolio->GetLibraryFile(fourCC("tBMP")) : fileSpec();
    int count = -1;
    if (path.isValid() && path.exists() == 0) {
        RLibrary library(path, fourCC("tBMP"), true, true);
        if (library.ReadHeader() == 0) {
            RIterator it;
            int16_t id = 0, value = 0;
            for (count = 0; library.GetNextItem(it, &id, &value);)
                ++count;
        }
    }
    say("backgrounds " + std::to_string(count) + " in " + (path.isValid() ? path.path() : "none"));
}

void step() {
    REasel* easel = e2e::currentEasel();
    if (!easel || !easel->GetCanvas()) return say("no easel");
    switch (gStep++) {
    case 0:
        easel->UseTool(std::make_unique<RCircle>(), 1.0f);
        return say("tool 0 pencil");
    case 1:
        return exportPage();
    case 2:
        easel->GetCanvas()->EraseCanvas();
        vdInvalidateRect(easel->GetCanvas()->CanvasRect());
        return say("erased");
    default:
        return countBackgrounds();
    }
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, step);
}
