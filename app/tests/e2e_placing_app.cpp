// End-to-end program of placing and the canvas clipboard: the program
// itself on its easel, with a test hook after start-up. Each F5 does the
// next step:
//   1. a bitmap clip (a green square with a yellow centre, 60 x 40) goes
//      on the clip list and the marker on the scrap, as the cut panel
//      will; it prints "clip ready";
//   2. and 3. a movable bitmap (an orange ball on white, 72 x 56) at
//      (60, 50) of the canvas is handed to the canvas's placing; it
//      prints "placing ready";
//   4. a sticker (a Flash object of one frame, 64 x 60) goes on the page
//      at (20, 20) of the canvas, selected; it prints "sticker ready".
// The frame maker is the program's, so that the canvas finds it while
// placing; the undo steps go to the program's undo managers. The Flash
// layer is a fake that shows each sticker as a yellow star with a red rim
// on a sprite of the stage.

#include "app/tests/e2e_tool_hook.h"

#include "app/tests/e2e_frame_host.h"
#include "documents/clipboard/ClipList.h"
#include "documents/clipboard/PageClip.h"
#include "documents/pages/PageEngines.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "painting/tools/RTool.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "platform/textedit/Scrap.h"
#include "vdriver/paths/pathSprites.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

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

// The Flash layer of stills: every movie a star filling its rectangle, on
// a stage sprite of its own and drawn into ports when asked.
class StarFlashLayer : public RFlashMovieLayer {
    struct Star : RStageSpriteOwner {
        dcRect rect{};
        vObject* sprite = nullptr;
        void StepSprite(vObject*, memObject*) override {}
        void DrawSprite(vObject*) override { draw(rect); }
        void place(const dcRect& r) {
            if (sprite) vdInvalidateRect(rect);
            rect = r;
            if (!sprite) return;
            sprite->bounds = r;
            sprite->origin = {r.left, r.top};
            sprite->needsDrawing = 1;
            vdInvalidateRect(r);
        }
        void release() { ReleaseOwnedSprite(&sprite); }
    };
    static Star* of(FlashMovieRecord* m) { return reinterpret_cast<Star*>(m); }

  public:
    static void draw(const dcRect& r) {
        const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
        const double outer = std::min(r.right - r.left, r.bottom - r.top) / 2.0;
        auto star = [&](double radius) {
            std::vector<dcPoint> points;
            for (int k = 0; k < 10; ++k) {
                const double a = -M_PI / 2 + k * M_PI / 5;
                const double d = k % 2 ? radius * 0.45 : radius;
                points.push_back({int16_t(std::lround(cx + d * std::cos(a))),
                                  int16_t(std::lround(cy + d * std::sin(a)))});
            }
            return points;
        };
        const std::vector<dcPoint> rim = star(outer), inside = star(outer - 4);
        dcFillPolygon(rim.data(), rim.size(), dcColorFromRGB(0xD6, 0x28, 0x28), 0);
        dcFillPolygon(inside.data(), inside.size(), dcColorFromRGB(0xFF, 0xD2, 0x3F), 0);
    }
    FlashMovieRecord* AttachMovie(const void*, uint32_t, RPageObject* object, int16_t) override {
        stars_.push_back(std::make_unique<Star>());
        Star* star = stars_.back().get();
        star->sprite = CreateOwnedSprite(kSpriteFlags, star);
        star->place(object ? object->GetBounds() : dcRect{});
        return reinterpret_cast<FlashMovieRecord*>(star);
    }
    void ReleaseSprite(FlashMovieRecord* m) override { of(m)->release(); }
    void ReleaseMovie(FlashMovieRecord* m) override { of(m)->release(); }
    void MoveTo(FlashMovieRecord* m, const dcRect& r) override { of(m)->place(r); }
    bool HasTiming(FlashMovieRecord*) override { return false; }
    void SetDisplayState(FlashMovieRecord*, int16_t) override {}
    void DrawFrame(FlashMovieRecord* m, uint16_t port, dcPoint p) override {
        const dcRect r = of(m)->rect;
        const int32_t previous = dcSetPort(port);
        draw({p.x, p.y, int16_t(p.x + r.right - r.left), int16_t(p.y + r.bottom - r.top)});
        dcSetPort(uint16_t(previous > 0 ? previous : 0));
    }
    void ReleaseRenderCache(FlashMovieRecord*) override {}
    vObject* GetSprite(FlashMovieRecord* m) override { return of(m)->sprite; }
    int32_t CurrentFrame(FlashMovieRecord*) override { return 1; }

  private:
    // The stage's flags of the movable bitmaps' sprites.
    static constexpr uint32_t kSpriteFlags = 0x402004;
    std::vector<std::unique_ptr<Star>> stars_;
};

StarFlashLayer* gFlash = nullptr;

void installFlash() {
    gFlash = new StarFlashLayer();
    SetFlashMovieLayer(gFlash);
}

void putSticker(RCanvas* canvas) {
    RPageData* data = PaintZoneCurrentPage()->GetPageData();
    const dcRect c = canvas->CanvasRect();
    const int16_t left = int16_t(c.left + 20), top = int16_t(c.top + 20);
    auto* sticker =
        new RVectorGraphicPageObject(kFlashObjectType, data->NextObjectId(kFlashObjectType), 0);
    sticker->SetBounds({left, top, int16_t(left + 64), int16_t(top + 60)});
    sticker->SetOwner(data);
    // A movie header of one frame: what the layer is given to play.
    const uint8_t header[13] = {'F', 'W', 'S', 6, 13, 0, 0, 0, 0, 0, 12, 1, 0};
    memObject* bytes = memAllocHandle(sizeof header);
    std::memcpy(memDerefHandle(bytes), header, sizeof header);
    sticker->SetSource(bytes);
    data->AppendObject(sticker);
    sticker->CreateRuntime(0);
    data->SetSelectedObject(sticker);
    std::fprintf(stderr, "sticker ready\n");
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
    const int step = gStep++;
    if (step == 0) return putBitmapClip();
    if (step == 3) return putSticker(canvas);
    placeBall(canvas);
}

} // namespace

int main(int argc, char** argv) {
    return e2e::runWithF5Hook(argc, argv, nextStep, installFlash);
}
