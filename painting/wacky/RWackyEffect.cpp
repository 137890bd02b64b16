/*
 * Runs a one-press effect over the clip rectangle. MouseDown records the press settings, has
 * ApplyEffect do the pixel work, then broadcasts completion and starts the sound. ApplyEffect sets
 * up the rectangle, ports and row pointers that the subclass's EffectPass relies on, so a pass is
 * only valid when called from there.
 */
#include "painting/wacky/RWackyEffect.h"

#include "painting/brushes/BrushPixels.h"
#include "painting/tools/ToolServices.h"

#include "audio/RSpatialSound.h"
#include "framework/config/profile.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/files/files.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "vdriver/packedPoint.h"

#include <cmath>
#include <string>

namespace Pictorion {

namespace {

constexpr size_t kMaxSectionName = 240;

// Shared edges count as inside, so an effect covering the whole port passes.
bool holds(const dcRect& outer, const dcRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

RWackyEffect::RWackyEffect(uint32_t toolId, int16_t iconId)
    : RTool(toolId), CBroadcaster(kBroadcasterCode), mIconId(iconId) {}

RWackyEffect::~RWackyEffect() {
    if (mStartSound && mStartSound->IsPlaying()) mStartSound->Stop();
}

int32_t RWackyEffect::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const float selector = params ? params->sizeSelector : 1.0f;
    // The fraction is dropped, so 2.9 gives 2. NaN, infinities and magnitudes from 32767 up give
    // 0, because converting an out-of-range float to int16_t is undefined.
    mSize = std::isfinite(selector) && std::fabs(selector) < 32767 ? int16_t(selector) : 0;
    mOptionKey = wkxIsModifierKeyDown(kOptionKey) ? 1 : 0;
    mColor = params ? params->color : ToolCurrentColor();
    // The result is not used: the message and sound follow even when no pixels were changed.
    ApplyEffect(point, updateRegion, params);
    RMessage done(kEffectDoneMessage, nullptr, 0);
    BroadcastMessage(done, 0);
    // A flag left set by an earlier press would make StartSounds return without playing.
    mPressPlayed = false;
    StartSounds(point);
    // The tool manager asks for the start sounds after every press: this
    // press has played its own.
    mPressPlayed = true;
    MouseDownHook();
    return 0;
}

int32_t RWackyEffect::ApplyEffect(int32_t point, memObject* updateRegion, const tToolParams*) {
    mEffectRect = ClipBounds();
    mClickPoint = {PackedX(point), PackedY(point)};
    // An inverted rectangle counts as empty and ends the call before any port is made.
    mWidth = uint16_t(std::max(0, mEffectRect.right - mEffectRect.left));
    mHeight = uint16_t(std::max(0, mEffectRect.bottom - mEffectRect.top));
    if (mWidth == 0 || mHeight == 0) return 0;
    const uint16_t canvas = ToolCanvasPort();
    if (!canvas) return 0;
    // An effect that reads only the pixel it writes works without a copy.
    const bool copied = ReadsSourceCopy();
    // The copy is made for mEffectRect itself, so the same coordinates address a pixel in both
    // ports.
    const uint16_t copy = copied ? NewOffscreenPortForRect(mEffectRect, 32, nullptr, 0) : 0;
    if (copied && !copy) return 0;
    if (copy) dcCopyBits(copy, canvas, mEffectRect, mEffectRect, 0);

    int32_t ran = 0;
    {
        // This inner scope destroys both BrushPixels before the copy is unlocked and disposed
        // below.
        BrushPixels dest(mPort ? mPort : dcGetPort());
        BrushPixels source(copy);
        // Without a copy, reads and writes share the destination, so a pass sees its own earlier
        // writes.
        const BrushPixels& from = copy ? source : dest;
        // The pass stays inside both ports.
        if (from.IsOpen() && dest.IsOpen() && from.Depth() == 32 && dest.Depth() == 32 &&
            holds(dest.Bounds(), mEffectRect) && holds(from.Bounds(), mEffectRect)) {
            // These point at locals of this scope, so they are set just before the pass and
            // cleared right after it. Both row starters need them.
            mSourceLock = &from;
            mDestLock = &dest;
            mSourcePixels = from.Description();
            mDestPixels = dest.Description();
            StartSourceRows();
            StartDestinationRows();
            EffectPass();
            mSourceLock = mDestLock = nullptr;
            ran = 1;
        }
    }
    // The update region grows only when the pass ran.
    if (ran) rgnSetBoundsUnionRect(updateRegion, mEffectRect);
    if (copy) {
        dcUnlockPort(copy);
        dcDisposePort(copy);
    }
    return ran;
}

void RWackyEffect::StartSourceRows() {
    if (!mSourceLock) return;
    mSourceRowBytes = mSourceLock->RowBytes();
    // Rows start at the rectangle's top-left corner, not the port's.
    mSourceRow = mSourceLock->At(mEffectRect.left, mEffectRect.top);
}

void RWackyEffect::StartDestinationRows() {
    if (!mDestLock) return;
    mDestRowBytes = mDestLock->RowBytes();
    mDestRow = mDestLock->At(mEffectRect.left, mEffectRect.top);
}

void RWackyEffect::EffectRows(int16_t* top, int16_t* bottom) {
    *top = mEffectRect.top;
    *bottom = mEffectRect.bottom;
}

void RWackyEffect::EffectColumns(int16_t* left, int16_t* right) {
    *left = mEffectRect.left;
    *right = mEffectRect.right;
}

int32_t RWackyEffect::ReadSoundSettings(uint32_t id) {
    const char* name = ToolName(id);
    if (!name) return kToolDone;
    // The name is cut to 240 characters before the suffix, so the section never exceeds 243 and
    // always ends in Snd.
    std::string section(name, std::min(std::char_traits<char>::length(name), kMaxSectionName));
    section += "Snd";
    fileSpec base;
    fileSetToBaseFolder(&base);
    const fileSpec settings(base, kConfigFile, fileEncodingPOSIX);
    int16_t value = 0;
    // A failed read or a value of 0 leaves the present sound in place.
    if (profileGetShort(&settings, section.c_str(), kStartSoundKey, &value, -32768, 32767) == 0 &&
        value != 0) {
        mStartSound.reset();
        mStartSound = RSpatialSound::Make(value);
        if (mStartSound) mStartSound->Prepare();
    }
    return kToolDone;
}

void RWackyEffect::StartSounds(int32_t) {
    // The flag absorbs a single call; the next one plays again.
    if (mPressPlayed) {
        mPressPlayed = false;
        return;
    }
    if (!mStartSound) return;
    // A sound still playing is stopped even when the setting is off, and otherwise restarts from
    // the beginning of this call.
    if (mStartSound->IsPlaying()) mStartSound->Stop();
    if (ToolSoundSetting() == RToolSoundSetting::On) mStartSound->Play(0);
}

} // namespace Pictorion
