// End-to-end program of placing and the canvas clipboard: the program
// itself on its easel, with a test hook after start-up. Each F5 does the
// next step:
//   1. a bitmap clip (a green square with a yellow centre, 60 x 40) goes
//      on the clip list and the marker on the scrap, as the cut panel
//      will; it prints "clip ready";
//   2. and 3. a movable bitmap (an orange ball on white, 72 x 56) at
//      (60, 50) of the canvas is handed to the canvas's placing; it
//      prints "placing ready".
// The frame maker is the program's, so that the canvas finds it while
// placing; the undo steps go to the program's undo managers.

#include "app/tests/e2e_tool_hook.h"

#include "documents/clipboard/ClipList.h"
#include "documents/clipboard/PageClip.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/memory/memory.h"
#include "painting/tools/RTool.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "app/tests/e2e_frame_host.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "platform/textedit/Scrap.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using namespace Pictorion;

// Kept to the end of the process: the program's own teardown runs after
// main's statics would have gone.
RFrameMaker* gMaker = nullptr;
int gStep = 0;

// A 32-bit bitmap record whose pixels the function gives (A, R, G, B).
memObject* bitmap(int16_t w, int16_t h, const std::function<uint32_t(int, int)>& colour) {
    const uint32_t rowBytes = uint32_t(w) * 4;
    memObject* handle = memAllocHandle(uint32_t(bmHeaderSize + rowBytes * uint32_t(h)));
    if (!handle) return nullptr;
    auto* p = static_cast<uint8_t*>(memDerefHandle(handle));
    bmWriteHeader(p, {uint16_t(w), uint16_t(h), uint16_t(rowBytes), bmDepth32});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            const uint8_t px[4] = {0xFF, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
            std::memcpy(p + bmHeaderSize + size_t(y) * rowBytes + size_t(x) * 4, px, 4);
        }
    return handle;
}

void putBitmapClip() {
    RBitMapPageObject square(kBitmapObjectType, 7);
    square.SetBounds({0, 0, 60, 40});
    square.ReplaceDataHandle(bitmap(60, 40, [](int x, int y) {
        return x >= 20 && x < 40 && y >= 12 && y < 28 ? 0xFFD700u : 0x2EA043u;
    }));
    GetClipList().Clear();
    GetClipList().AddClip(std::make_unique<PageClip>(&square, nullptr));
    plat::scrap().clear();
    const uint32_t one = 1;
    plat::scrap().put(kClipWaitingFlavor, &one, sizeof one, plat::kScrapSenderOnly);
    std::fprintf(stderr, "clip ready\n");
}

void placeBall(RCanvas* canvas) {
    constexpr int16_t w = 72, h = 56;
    memObject* ball = bitmap(w, h, [](int x, int y) {
        const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
        const double d = dx * dx + dy * dy;
        return d > 1.0 ? 0xFFFFFFu : d > 0.72 ? 0x1E3CA0u : 0xFF8C1Au;
    });
    const dcRect c = canvas->CanvasRect();
    const int16_t left = int16_t(c.left + 60), top = int16_t(c.top + 50);
    if (!canvas->PlaceMovableBitmap(ball, {left, top, int16_t(left + w), int16_t(top + h)}) ||
        !canvas->IsPlacingObject())
        return (void)std::fprintf(stderr, "placing failed\n");
    std::fprintf(stderr, "placing ready\n");
}

void nextStep() {
    REasel* easel = e2e::currentEasel();
    RCanvas* canvas = easel ? easel->GetCanvas() : nullptr;
    if (!canvas || !PaintZoneCurrentPage()) return (void)std::fprintf(stderr, "no canvas\n");
    if (!gMaker) {
        gMaker = MakeFrameMaker(easel, EFrameMakerOwner::kPanel, nullptr,
                                std::make_unique<e2e::ProgramFrameHost>(canvas, nullptr))
                     .release();
        gMaker->RegisterInput();
        SetFrameMaker(gMaker);
    }
    if (gStep++ == 0) return putBitmapClip();
    placeBall(canvas);
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, nextStep);
}
