// End-to-end program of the edit frames: the program itself on its easel,
// with a test hook after start-up that places a sticker as placing will:
//   - F5 puts a movable bitmap (an orange ball on white, which draws
//     transparently) on the page at (60, 50) of the canvas, 72 x 56, and
//     gives it its edit frame through the frame maker's AddFrame with
//     editing; it prints "frame ready" once the frame is there.
//   - F5 again puts an animation object without its movie yet at (240,
//     120), 150 x 90, and edits it: its frame shows the play, step and
//     flip buttons under it and the path buttons over it; it prints
//     "animation frame ready".
// The frame maker is the easel's own (NewFrameMaker), so the undo steps of
// the frames go to the program's undo managers and Ctrl+Z takes each move
// and resize back.

#include "app/tests/e2e_tool_hook.h"

#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/memory/memory.h"
#include "painting/tools/RTool.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/frames/RBMP.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "vdriver/paths/PathObjectServices.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using namespace Pictorion;

constexpr int16_t kWidth = 72, kHeight = 56;

// The paint zone's own services, with this maker as the easel's.
struct PathServices : RPathObjectServices {
    RPathObjectServices* inner = nullptr;
    RFrameMaker* maker = nullptr;
    RPageDataView* CurrentPageData() override { return inner->CurrentPageData(); }
    RPageObjectView* SelectedObject() override { return inner->SelectedObject(); }
    RFrameMaker* FrameMaker() override { return maker; }
    void PlaceMovie(RPageObjectView* o, const dcRect& r) override { inner->PlaceMovie(o, r); }
    bool FlipMovie(FlashMovieRecord* m, bool* u, RMoviePlacement* p) override {
        return inner->FlipMovie(m, u, p);
    }
    uint16_t CanvasPort() override { return inner->CanvasPort(); }
};

// Made once and kept to the end of the process: the program's own
// teardown runs after main's statics would have gone.
RFrameMaker* gMaker = nullptr;
PathServices gPaths;

// An orange ball with a blue rim on white: inside the ellipse's rim ring
// blue, inside that orange.
memObject* ballBitmap() {
    const uint32_t rowBytes = uint32_t(kWidth) * 4;
    memObject* h = memAllocHandle(uint32_t(bmHeaderSize + rowBytes * uint32_t(kHeight)));
    if (!h) return nullptr;
    auto* p = static_cast<uint8_t*>(memDerefHandle(h));
    bmWriteHeader(p, {uint16_t(kWidth), uint16_t(kHeight), uint16_t(rowBytes), bmDepth32});
    uint8_t* px = p + bmHeaderSize;
    const double cx = kWidth / 2.0, cy = kHeight / 2.0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double dx = (x + 0.5 - cx) / cx, dy = (y + 0.5 - cy) / cy;
            const double d = dx * dx + dy * dy;
            uint8_t* q = px + size_t(y) * rowBytes + size_t(x) * 4;
            const uint8_t white[4] = {255, 255, 255, 255}, orange[4] = {255, 255, 140, 26},
                          blue[4] = {255, 30, 60, 160};
            std::memcpy(q, d > 1.0 ? white : d > 0.72 ? blue : orange, 4);
        }
    return h;
}

// The second F5: an animation object the frame maker edits.
void placeAnimation(RCanvas* canvas, RPage* page) {
    const dcRect c = canvas->CanvasRect();
    auto* animation = new RVectorGraphicPageObject(kFlashObjectType, 42, 0);
    const int16_t left = int16_t(c.left + 240), top = int16_t(c.top + 120);
    animation->SetBounds({left, top, int16_t(left + 150), int16_t(top + 90)});
    animation->SetOwner(page->GetPageData());
    page->GetPageData()->AppendObject(animation);
    static_cast<REditFrameMaker*>(gMaker)->AddFrame(animation, true);
    std::fprintf(stderr, "animation frame ready\n");
}

void placeSticker() {
    REasel* easel = e2e::currentEasel();
    RPage* page = PaintZoneCurrentPage();
    if (!easel || !easel->GetCanvas() || !page || !page->GetPageData())
        return (void)std::fprintf(stderr, "no frame\n");
    if (gMaker) return placeAnimation(easel->GetCanvas(), page);
    RCanvas* canvas = easel->GetCanvas();
    const dcRect c = canvas->CanvasRect();
    auto* sticker = new RMoveableBMPPageObject(kMoveableBitmapObjectType, 41);
    const int16_t left = int16_t(c.left + 60), top = int16_t(c.top + 50);
    sticker->SetBounds({left, top, int16_t(left + kWidth), int16_t(top + kHeight)});
    sticker->SetOwner(page->GetPageData());
    page->GetPageData()->AppendObject(sticker);
    RBMP::Get()->Attach(ballBitmap(), sticker);

    gMaker = easel->NewFrameMaker(easel, nullptr).release();
    gPaths.inner = GetPathObjectServices();
    gPaths.maker = gMaker;
    if (gPaths.inner) SetPathObjectServices(&gPaths);
    gMaker->RegisterInput();
    static_cast<REditFrameMaker*>(gMaker)->AddFrame(sticker, true);
    std::fprintf(stderr, "frame ready\n");
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, placeSticker);
}
