// End-to-end program of a picture's own sound: the program itself on its
// easel, with a test hook after start-up:
//   - F5 places a sound object on the page as the sounds library does
//     (the canvas's placing of a library's object, which plays the page's
//     sounds), its sound the easel's sparkle ('tWAV' 31501), and prints
//     "sound ready play L T R B": the play button's rectangle from the
//     canvas's top-left.

#include "app/tests/e2e_tool_hook.h"

#include "archive/resArchive.h"
#include "framework/memory/memory.h"
#include "painting/tools/RTool.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RSoundPageObject.h"
#include "interface/buttons/RButton.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"

#include <cstdio>
#include <memory>

namespace {

using namespace Pictorion;

constexpr uint16_t kSparkle = 31501;

void placeSound() {
    REasel* easel = e2e::currentEasel();
    RPage* page = PaintZoneCurrentPage();
    const int16_t index = easel ? easel->FindButton(REasel::kPlayButton) : int16_t(-1);
    RButton* play = index >= 0 ? easel->Button(index) : nullptr;
    memObject* data = resLoadDetached(resFourCC("tWAV"), kSparkle);
    if (!easel || !easel->GetCanvas() || !page || !page->GetPageData() || !play || !data)
        return (void)std::fprintf(stderr, "no sound\n");
    RCanvas* canvas = easel->GetCanvas();
    // The library's object stays the library's: the page takes a copy.
    static std::unique_ptr<RSoundPageObject> library;
    library = std::make_unique<RSoundPageObject>(kSoundObjectType, 1, nullptr);
    library->SetContent(data, memGetHandleSize(data));
    const dcRect c = canvas->CanvasRect();
    library->SetBounds({int16_t(c.left + 20), int16_t(c.top + 20), int16_t(c.left + 52),
                        int16_t(c.top + 52)});
    if (canvas->PlaceObject(library.get()) != 0) return (void)std::fprintf(stderr, "no sound\n");
    canvas->RedrawPage(page, 1);
    const dcRect p = play->Rect();
    std::fprintf(stderr, "sound ready play %d %d %d %d\n", p.left - c.left, p.top - c.top,
                 p.right - c.left, p.bottom - c.top);
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, placeSound);
}
