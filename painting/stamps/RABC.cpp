/*
 * Prints the letters of a text one after another along a drag. A press rereads the text from the
 * application state and starts again at its first letter; Draw prints the current letter, moves on
 * to the next and starts the sound. Step lets a move through only once the pointer has left the
 * letter's box, whose size comes from the font metrics that ChooseSize reads. mLetter and mIndex
 * carry the place in the text from one print to the next.
 */
#include "painting/stamps/RABC.h"

#include "painting/tools/ToolServices.h"
#include "painting/tools/ToolVectorArea.h"

#include "audio/RSpatialSound.h"
#include "documents/prefs/RAppState.h"
#include "documents/prefs/RGlobalSave.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/regions.h"
#include "platform/core/String.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cstdlib>

namespace Pictorion {

namespace {

// The font "Jester" at the size; the system font stands in without it.
constexpr const char* kFontFamily = "Jester";

bool rightToLeftLetter(char16_t c) {
    return c >= 0x0590 && c <= 0x06FF;
}

} // namespace

RABC::RABC() : RTool(kToolId) {
    RABC::ResetSizes();
}

RABC::~RABC() {
    // Only what BeginUse loaded.
    if (mSlot >= 0) vdAnimUnload(kAnimationId);
    if (mFont) dcDisposeFont(mFont);
}

RTool* RABC::ResetSizes() {
    mSizes[0] = 16;
    mSizes[1] = 24;
    mSizes[2] = 32;
    return this;
}

std::string RABC::alphabetText() {
    const RAppState* state = GetModeRecord();
    if (!state) return {};
    std::string text = state->alphabetText;
    if (text.size() <= kMaxTextBytes) return text;
    // Cut before a letter, never inside one.
    size_t end = kMaxTextBytes;
    // text[end] is the first byte to be dropped. If it is a UTF-8 continuation byte (10xxxxxx),
    // the cut falls inside a letter, so it moves back to that letter's lead byte and the whole
    // letter goes.
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

int32_t RABC::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RTool::BeginUse(port, second, clipRegion);
    mSlot = vdAnimLoad(kAnimationId, -1, 0, false, -1);
    mText = alphabetText();
    mUnits = plat::String::fromUTF8(mText).units();
    mIndex = 0;
    mLetter = 0;
    RABC::ResetSizes();
    SetSize(mSizes[1]);
    return result;
}

int32_t RABC::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    mStarted = 0;
    const int32_t result = RTool::MouseDown(point, updateRegion, params);
    const std::string text = alphabetText();
    if (text != mText) {
        mText = text;
        mUnits = plat::String::fromUTF8(mText).units();
    }
    // Every stroke starts again at the first letter.
    mLetter = mUnits.empty() ? 0 : mUnits[0];
    // mIndex points one past mLetter. With "ABC" the press prints A and leaves B with mIndex 2;
    // after C is printed, mIndex 3 is past the end and wraps, so A follows.
    mIndex = 1;
    Draw(PackedX(point), PackedY(point), updateRegion);
    mStarted = 1;
    BuildCursor(kCursorId);
    return result;
}

int16_t RABC::BoxWidth() const {
    return int16_t(mAdvance + (rightToLeftLetter(mLetter) ? 10 : 0));
}

int16_t RABC::BoxHeight() const {
    return int16_t(mLineHeight + (rightToLeftLetter(mLetter) ? 3 : 0));
}

void RABC::Step(int32_t point, memObject* updateRegion) {
    const int dx = std::abs(PackedX(point) - PackedX(mLastPoint));
    const int dy = std::abs(PackedY(point) - PackedY(mLastPoint));
    // mLetter is already the next one to print, so its box sets the spacing. For a box of 20 by
    // 30, a move of (20, 30) prints nothing and (21, 0) prints. mLastPoint changes only on a
    // print, so small moves add up.
    if (dx <= BoxWidth() && dy <= BoxHeight()) return;
    RTool::Step(point, updateRegion);
    mLastPoint = point;
}

void RABC::MoveTo(int32_t point, memObject* updateRegion) {
    if (mStarted) Step(point, updateRegion);
}

void RABC::ChooseSize(int32_t index) {
    RTool::ChooseSize(index);
    if (mFont) dcDisposeFont(mFont);
    mFont = dcNewFont(kFontFamily, int16_t(mScaledSize + 0.5f), 0);
    // Without a font or a port the metrics keep their earlier values.
    if (!mFont || !mPort) return;
    const RToolPortScope scope(true, mPort, nullptr, nullptr);
    // The metrics are read from the port's current font, so the new one is set for the query and
    // the previous one put back afterwards.
    const int32_t previous = dcSetFont(mFont);
    dcFontInfo info{};
    if (dcGetFontInfo(&info) == 0) {
        mAdvance = info.maxWidth;
        mLineHeight = info.lineHeight;
    }
    if (previous >= 0) dcSetFont(uint32_t(previous));
}

void RABC::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    // An empty text has no letter to print or to sound.
    if (mUnits.empty()) return;
    const dcRect box{int16_t(x), int16_t(y), int16_t(x + BoxWidth()), int16_t(y + BoxHeight())};
    dcRect overlap = box;
    // A letter partly off the canvas is clipped but still laid out in its full box, so it is cut
    // rather than shifted. One wholly outside is not printed, yet the text still advances and the
    // sound starts.
    if (rectSect(overlap, mClipBounds)) {
        const RToolPortScope scope(true, mPort, nullptr, mSavedClipRegion);
        dcClipRect(overlap);
        dcPort* port = dcPortAt(mPort);
        const dcColor colour = port ? port->setForeColor(mParams.color) : 0;
        const int32_t font = mFont ? dcSetFont(mFont) : -1;
        const uint16_t letter = mLetter;
        dcDrawUnicodeText(box, 0, &letter, 1, 0);
        if (font >= 0) dcSetFont(uint32_t(font));
        if (port) port->setForeColor(colour);
        rgnSetBoundsUnionRect(updateRegion, overlap);
    }
    // The next letter; the text repeats.
    if (mIndex >= mUnits.size()) mIndex = 0;
    mLetter = mUnits[mIndex++];
    StartSounds(PackPoint(int16_t(x), int16_t(y)));
}

void RABC::StartSounds(int32_t) {
    RSpatialSound* fx = mSounds[kSoundSpecialFx].get();
    // Without letters there is nothing to sound.
    if (!fx || mUnits.empty()) return;
    // A sound still playing from the last letter is stopped first, so each letter starts it anew.
    if (fx->IsPlaying()) fx->Stop();
    if (ToolSoundSetting() == RToolSoundSetting::On) fx->Play(0);
}

void RABC::StopSounds(int32_t) {
    RSpatialSound* fx = mSounds[kSoundSpecialFx].get();
    if (fx && fx->IsPlaying()) fx->Stop();
}

} // namespace Pictorion
