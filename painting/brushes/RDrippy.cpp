#include "painting/brushes/RDrippy.h"

#include "painting/tools/ToolServices.h"

#include "audio/RSpatialSound.h"
#include "framework/events/wkxToolbox.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <map>

namespace Pictorion {

namespace {

// Transfer mode of a tint mask.
constexpr uint16_t kTintMode = 9;

// A drip on the stage: the brush that let it go (none once the brush is
// gone), the colour it prints in, the port and area it prints into.
struct Drip {
    RDrippy* brush = nullptr;
    dcColor color = 0;
    uint16_t port = 0;
    dcRect clip{};
};

std::map<int16_t, Drip>& drips() {
    static std::map<int16_t, Drip> map;
    return map;
}

// The drip of a stage object of ours, or none.
Drip* dripOf(const vObject* sprite) {
    auto it = sprite ? drips().find(sprite->id) : drips().end();
    return it == drips().end() ? nullptr : &it->second;
}

} // namespace

RDrippy::RDrippy() : RRealMedia(kToolId, 0), RSender(kSenderId) {}

RDrippy::~RDrippy() {
    mNoDrip = 1;
    // Drops that have not stepped yet belong to no slot of the animation.
    for (auto it = drips().begin(); it != drips().end();) {
        if (it->second.brush != this) {
            ++it;
            continue;
        }
        voRemoveById(it->first, true, true);
        it = drips().erase(it);
    }
    vdAnimUnload(kAnimation);
}

int RDrippy::RunningDrips() {
    int count = 0;
    for (auto it = drips().begin(); it != drips().end();) {
        const vObject* sprite = voFindById(it->first);
        if (!sprite || sprite->onDraw != DrawDrip) {
            it = drips().erase(it);
            continue;
        }
        ++count;
        ++it;
    }
    return count;
}

int32_t RDrippy::BeginUseRect(int32_t port, int32_t second, dcRect r) {
    const int32_t result = RRealMedia::BeginUseRect(port, second, r);
    vdAnimLoad(kAnimation, -1, 0, true, -1);
    return result;
}

int32_t RDrippy::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RRealMedia::MouseDown(point, updateRegion, params);
    const float selector = params ? params->sizeSelector : 1.0f;
    const int size = selector > -32768 && selector < 32768 ? int(selector) : 1;
    if (size <= 2) {
        mFirstDrop = kSmallDrops;
        mDropCount = kSmallCount;
    } else if (size <= 4) {
        mFirstDrop = kMediumDrops;
        mDropCount = kMediumCount;
    } else {
        mFirstDrop = kLargeDrops;
        mDropCount = kLargeCount;
    }
    mNoDrip = 0;
    mNextDrip = 0;
    BuildCursor(kCursorId);
    return result;
}

void RDrippy::Step(int32_t point, memObject* updateRegion) {
    DrawLine(mLastPoint, point, updateRegion, 0);
}

int16_t RDrippy::MouseUp(int32_t point, memObject* updateRegion) {
    mNoDrip = 1;
    return RRealMedia::MouseUp(point, updateRegion);
}

void RDrippy::MoveTo(int32_t point, memObject* updateRegion) {
    RRealMedia::MoveTo(point, updateRegion);
    if (mNoDrip) return;
    const uint32_t now = wkxMilliseconds();
    if (now < mNextDrip) return;
    mNextDrip = now + uint32_t(RandomInRange(kLeastPauseMs, kGreatestPauseMs));
    ReleaseDrip(mLastPoint);
}

void RDrippy::Draw(int32_t dx, int32_t dy, memObject* updateRegion) {
    const int16_t textureOn = mTextureOn;
    mTextureOn = 0;
    RRealMedia::Draw(dx, dy, updateRegion);
    mTextureOn = textureOn;
}

void RDrippy::ListenToMessage(RMessage& message, int) {
    if (message.messageId != kStartDrip) return;
    if (vObject* sprite = voFindById(message.value); sprite && dripOf(sprite))
        voSetImage(sprite, 0, nullptr, false);
}

// The drop's first picture stands with its registration point on the
// point; it waits for the message that starts its run.
void RDrippy::ReleaseDrip(int32_t point) {
    int16_t image = int16_t(mFirstDrop + RandomInRange(0, mDropCount - 1));
    if (image < mFirstDrop || image >= mFirstDrop + mDropCount) image = mFirstDrop;
    const dcPoint at{PackedX(point), PackedY(point)};
    const int16_t id = voCreateWithCallback(kDripFlags, image, &at, nullptr, nullptr, DrawDrip);
    vObject* sprite = id > 0 ? voFindById(id) : nullptr;
    if (!sprite) return;
    voSetEventCallbacks(sprite, DripEvent, nullptr);
    drips()[id] = {this, ToolCurrentColor(), mPort, mClipBounds};
    PostToListener(this, kStartDrip, nullptr, id);
    RSpatialSound* drop = Sound(kSoundSpecialFx);
    if (drop && ToolSoundSetting() == RToolSoundSetting::On && !drop->IsPlaying()) drop->Play(0);
}

void RDrippy::DrawTinted(vObject* sprite, dcColor color, const dcRect* clip) {
    vdState* s = vdGetState();
    if (!s || sprite->hidden || sprite->slot < 0 || sprite->slot >= kvdSlotCount) return;
    const uint8_t* block = s->frames[sprite->slot];
    const uint32_t size = s->frameSizes[sprite->slot];
    const int count = vdFrameCount(block, size);
    for (int k = 0; k < kvoMaxImages && sprite->images[k].frame != 0; ++k) {
        const voImageEntry& e = sprite->images[k];
        if (e.frame == -1) continue;
        if (e.frame > count) break;
        if (const uint8_t* record = vdFrameRecord(block, size, e.frame, nullptr))
            DrawBitmapData(e.x, e.y, record, color, kTintMode, clip);
    }
}

// While it runs the drop shows in its colour, inside the canvas.
void RDrippy::DrawDrip(vObject* sprite) {
    if (const Drip* drip = dripOf(sprite)) DrawTinted(sprite, drip->color, &drip->clip);
}

// At the end of its run the drop's last picture goes into the picture and
// the drop leaves the stage.
void RDrippy::DripEvent(vObject* sprite, int16_t code) {
    if (code != kvoEventStopped) return;
    auto it = drips().find(sprite->id);
    if (it == drips().end()) return;
    const Drip drip = it->second;
    drips().erase(it);
    const int32_t previous = dcSetPort(drip.port);
    if (previous >= 0) {
        DrawTinted(sprite, drip.color, &drip.clip);
        dcSetPort(uint16_t(previous));
    }
    voRemove(sprite, true, true);
}

} // namespace Pictorion
