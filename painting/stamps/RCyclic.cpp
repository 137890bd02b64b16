/*
 * Prints frames of a stage animation in place of the base's bitmap, paced by the base's MoveTo.
 * UseRoller picks the animation and its sound, and Draw prints the current frame and then chooses
 * the next one. BeginUse has to come before UseRoller, since it supplies the base id from which
 * the roller's sound is numbered.
 */
#include "painting/stamps/RCyclic.h"

#include "painting/tools/ToolVectorArea.h"

#include "audio/RSpatialSound.h"
#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

// The frame count of a slot's block; 0 without one.
int16_t slotFrameCount(int16_t slot) {
    const vdState* s = vdGetState();
    if (!s || slot < 0 || slot >= kvdSlotCount || !s->frames[slot]) return 0;
    return vdFrameCount(s->frames[slot], s->frameSizes[slot]);
}

} // namespace

RCyclic::RCyclic() = default;
RCyclic::~RCyclic() = default;

void RCyclic::RefreshSlot() {
    mSlot = vdAnimFindSlot(mAnimationId);
}

void RCyclic::SetSoundIndex(int16_t n) {
    if (mSounds[kSoundStart] && mSounds[kSoundStart]->IsPlaying()) mSounds[kSoundStart]->Stop();
    mSounds[kSoundStart].reset();
    // With a base id of 7000, roller 3 gets sound 7003.
    mSoundIds[kSoundStart] = int16_t(mBaseSoundId + n);
    if (mSoundIds[kSoundStart] == 0) return;
    mSounds[kSoundStart] = RSpatialSound::Make(mSoundIds[kSoundStart]);
    if (mSounds[kSoundStart]) mSounds[kSoundStart]->Prepare();
}

int16_t RCyclic::UseRoller(int16_t n) {
    // Roller 3 uses animation 24300. The id fits 16 bits up to roller 87 (32700).
    mAnimationId = int16_t(kFirstAnimationId + kAnimationStep * n);
    mSlot = vdAnimLoad(mAnimationId, -1, 0, true, -1);
    // A frame number left from a longer animation could lie beyond the end of this one.
    mFrame = 1;
    SetSoundIndex(n);
    return mSlot;
}

int32_t RCyclic::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RTool::BeginUse(port, second, clipRegion);
    // Kept apart because SetSoundIndex overwrites the entry; adding to the entry itself would pile
    // up the offsets of successive rollers.
    if (mSoundIds[kSoundStart] != 0) mBaseSoundId = mSoundIds[kSoundStart];
    return result;
}

int32_t RCyclic::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RSimpleBitmap::MouseDown(point, updateRegion, params);
    BuildCursor(kCursorId);
    return result;
}

void RCyclic::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    const int16_t count = slotFrameCount(mSlot);
    if (count <= 0) return;
    {
        const RToolPortScope scope(true, mPort, mClipRegion, mSavedClipRegion);
        mToolRect = vdAnimDrawFrame(mSlot, mFrame, int16_t(x), int16_t(y));
    }
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
    // A block of one frame has no other to pick.
    mFrame = count > 1 ? int16_t(RandomInRange(1, count - 1)) : 1;
}

} // namespace Pictorion
