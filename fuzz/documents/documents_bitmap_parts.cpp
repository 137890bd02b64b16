// A bitmap object's composite as it comes from a picture file: the first
// two bytes give the placement script's length, the script follows and the
// rest is the parts resource. The script and the parts are read, every part
// located, and the composite rendered from the parts and from their
// appended second images on a small canvas.
#include "documents/pages/CompositeParts.h"
#include "documents/pages/RBitMapPageObject.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "fuzz/documents/TwoParts.h"
#include "vdriver/ShellServices.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct SmallCanvas : Pictorion::RApplicationServices {
    int32_t GetMouseInCanvas() override { return 0; }
    Pictorion::RFloatRect CanvasToScreenRect(const Pictorion::RFloatRect& r) override { return r; }
    Pictorion::RFloatRect ScreenToCanvasRect(const Pictorion::RFloatRect& r) override { return r; }
    dcRect GetCanvasRect() override { return {4, 8, 68, 56}; }
};

bool Start() {
    static SmallCanvas canvas;
    memInit();
    dcGetGlobals().defaultDepth = 32;
    bmInstallPortDrawing();
    Pictorion::SetApplicationServices(&canvas);
    return true;
}

memObject* HandleOf(const uint8_t* data, size_t size) {
    static const uint8_t nothing = 0;
    memObject* h = nullptr;
    return NewHandleFromData(&h, size ? data : &nothing, uint32_t(size)) == 0 ? h : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    (void)started;
    TwoParts input;
    if (!SplitTwoParts(data, size, &input)) return 0;
    using namespace Pictorion;
    const uint8_t* script = input.first;
    const size_t scriptSize = input.firstSize;
    const uint8_t* parts = input.second;
    const uint32_t partsSize = uint32_t(input.secondSize);

    std::vector<dcPoint> places;
    ReadPlacementList(script, uint32_t(scriptSize), &places);
    const uint16_t count = CompositePartCount(parts, partsSize);
    for (uint16_t k = 0; k <= count + 1; ++k) {
        CompositePart part;
        if (LocateCompositePart(parts, partsSize, k, &part) == PartFit::Fits &&
            (part.offset > partsSize || part.size > partsSize - part.offset))
            __builtin_trap();
    }

    RBitMapPageObject object(kBitmapObjectType, 1);
    object.SetScriptHandle(HandleOf(script, scriptSize));
    object.SetPartsHandle(HandleOf(parts, partsSize));
    object.RenderComposite(false);
    object.RenderComposite(true);
    return 0;
}
