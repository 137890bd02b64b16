#include "painting/effects/RPuffEffect.h"

#include "painting/tools/ToolServices.h"

#include "vdriver/ShellServices.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

RPuffEffect* gInstalled = nullptr;
// Kept for the whole run.
RPuffEffect* gOwn = nullptr;

// The object leaves the stage, its area marked dirty, on any event.
void puffEvent(vObject* object, int16_t) {
    voRemove(object, true, true);
}

} // namespace

RPuffEffect::RPuffEffect() = default;

RPuffEffect::~RPuffEffect() {
    if (mAnimId != 0 && vdGetState()) vdAnimUnload(mAnimId);
    if (mOpenResult == 0) ToolCloseContentFile(kContent);
}

RPuffEffect* RPuffEffect::Get() {
    if (gInstalled) return gInstalled;
    if (!gOwn) {
        gOwn = new RPuffEffect();
        gOwn->Load();
    }
    return gOwn;
}

RPuffEffect* RPuffEffect::Install(RPuffEffect* puff) {
    RPuffEffect* previous = gInstalled;
    gInstalled = puff;
    return previous;
}

int16_t RPuffEffect::Load() {
    mOpenResult = int16_t(ToolOpenContentFile(kContent, 1));
    if (mOpenResult != 0) return 1;
    mAnimId = kAnimation;
    vdAnimLoad(kAnimation, -1, 0, false, -1);
    return 0;
}

dcRect RPuffEffect::PlaceFor(const dcRect& r, const dcRect& canvas, int16_t size) {
    dcRect cut = r;
    if (!rectSect(cut, canvas) || size <= 0) return {};
    const int half = size / 2;
    const int cx = (cut.left + cut.right) / 2, cy = (cut.top + cut.bottom) / 2;
    const int x = std::min(canvas.right - half, std::max(cx, canvas.left + half));
    const int y = std::min(canvas.bottom - half, std::max(cy, canvas.top + half));
    return {int16_t(x - half), int16_t(y - half), int16_t(x - half + size),
            int16_t(y - half + size)};
}

void RPuffEffect::Play(const dcRect& r) {
    mLastSprite = 0;
    if (mAnimId == 0) return;
    int16_t pool = 0, slot = -1;
    if (vdFindRange(mAnimId, &pool, &slot) < 0 || slot < 0) return;
    // The puff's size: the largest side of its frames.
    int16_t size = 0;
    for (int n = 1;; ++n) {
        int16_t w = 0, h = 0;
        if (!vdFrameSize(slot, n, &w, &h)) break;
        size = std::max({size, w, h});
    }
    const dcRect target = PlaceFor(r, GetAppCanvasRect(), size);
    if (rectIsEmpty(target)) return;
    // The image plays at its script's stage rectangle, which becomes the
    // target; the object starts at once and so keeps that place for its
    // whole play, whatever place a later puff writes there.
    uint32_t scriptSize = 0;
    uint8_t* script = vdPoolScript(pool, &scriptSize);
    if (!script || scriptSize < kvdScriptHeaderSize) return;
    vdSetScriptBounds(script, target);
    const dcPoint at{target.left, target.top};
    const int16_t id = voCreate(kSpriteFlags, mAnimId, &at);
    vObject* object = id > 0 ? voFindById(id) : nullptr;
    if (!object) return;
    voSetEventCallbacks(object, puffEvent, nullptr);
    voSetImage(object, mAnimId, nullptr, false);
    mLastSprite = id;
}

} // namespace Pictorion
