#include "painting/stamps/RSprayGun.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "platform/core/Log.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <map>
#include <vector>

namespace Pictorion {

namespace {

// The sprites in flight, by stage object id, and the record each counts in.
std::map<int16_t, tSprayPictures*>& inFlight() {
    static std::map<int16_t, tSprayPictures*> sprites;
    return sprites;
}

// A sprite the stage dropped before it landed no longer counts.
void dropSprite(int16_t id) {
    auto it = inFlight().find(id);
    if (it == inFlight().end()) return;
    if (it->second) --it->second->useCount;
    inFlight().erase(it);
}

// A sprite lands: drawn into the canvas, then taken off the stage (it
// would otherwise linger hidden and use up the stage's object ids).
void land(vObject* o) {
    if (!inFlight().count(o->id)) return;
    dropSprite(o->id);
    plat::logf(plat::LogLevel::Debug, "spray: a picture landed, %zu in flight", inFlight().size());
    vdState* s = vdGetState();
    if (!s) return;
    // A sprite the stage has not stepped yet has no picture to draw.
    if (o->restartPending) voUpdate(o, s->dirtyRegion);
    vdInvalidateRect(o->bounds);
    const int32_t previous = dcSetPort(s->backdropPort);
    voDrawImages(o);
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    voHide(o, false, false);
    voRemove(o, true, false);
}

void onSpriteEvent(vObject* o, int16_t code) {
    if (code == kvoEventStopped) land(o);
}

} // namespace

RSprayGun::RSprayGun() : RPictureCursor<RTool>(kToolId) {}

RSprayGun::~RSprayGun() {
    // Whatever is still in flight lands, so no sprite outlives its tool.
    BeforeStroke();
}

int32_t RSprayGun::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RTool::BeginUse(port, second, clipRegion);
    mToolRect = mClipBounds;
    mTimer = std::make_unique<RTimer>(this, RTimer::kPeriodic, kTimeOut, nullptr, 0);
    return result;
}

int32_t RSprayGun::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RTool::MouseDown(point, updateRegion, params);
    if (mTimer) mTimer->Start(kPeriodMs, 0, nullptr, 0);
    Spray();
    BuildCursor(kCursorId);
    return result;
}

int16_t RSprayGun::MouseUp(int32_t point, memObject* updateRegion) {
    if (mTimer) mTimer->Stop();
    return RTool::MouseUp(point, updateRegion);
}

void RSprayGun::ListenToMessage(RMessage& message, int) {
    if (message.messageId == kTimeOut) Spray();
}

void RSprayGun::Spray() {
    // Nothing to show without a picture range and its record.
    if (!mRecord || mCount <= 0) return;
    const int32_t mouse = GetMouseInCanvas();
    const int16_t x = PackedX(mouse), y = PackedY(mouse);
    if (x < mToolRect.left || x >= mToolRect.right || y < mToolRect.top || y >= mToolRect.bottom)
        return;
    const dcPoint at{x, y};
    const int16_t picture = int16_t(RandomInRange(mFirstId, mFirstId + mCount - 1));
    const int16_t id = voCreate(kSpriteFlags, picture, &at);
    vObject* o = id > 0 ? voFindById(id) : nullptr;
    if (!o) return;
    o->onEvent = onSpriteEvent;
    o->dragLimits = mToolRect;
    o->stateFlags |= kvoStateLimits;
    ++mRecord->useCount;
    inFlight()[id] = mRecord;
    plat::logf(plat::LogLevel::Debug, "spray: a picture dropped, %zu in flight", inFlight().size());
}

void RSprayGun::BeforeStroke() {
    if (mTimer) mTimer->Stop();
    std::vector<int16_t> mine;
    for (const auto& [id, record] : inFlight())
        if (record == mRecord) mine.push_back(id);
    if (mine.empty()) return;
    if (vdState* s = vdGetState()) vdDirtyAddRect(s->dirtyRegion, GetCanvasRect());
    for (int16_t id : mine) {
        if (vObject* o = voFindById(id))
            land(o);
        else
            dropSprite(id);
    }
}

size_t RSprayGun::InFlight() const {
    size_t n = 0;
    for (const auto& [id, record] : inFlight())
        n += record == mRecord;
    return n;
}

} // namespace Pictorion
