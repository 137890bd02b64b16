/*
 * Draws a single letter as a stamp, on the canvas when printed and on the cursor sprite as a
 * preview. Both paths set the kept style again and call the same centring routine, so preview and
 * print agree in shape and placing. The stamp draws nothing until a letter is set and the layout
 * exists. The ink rectangle it keeps comes from whichever path drew last.
 */
#include "panels/RAlphaSimpleBitmap.h"

#include "painting/tools/ToolHelpers.h"
#include "painting/tools/ToolServices.h"
#include "painting/tools/ToolVectorArea.h"
#include "text/styled/ATSUIInterface.h"

#include "audio/RSpatialSound.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

// Rectangles that are apart or only touch give the all-zero rectangle, which isEmpty then
// recognises: a right edge of 10 against a left edge of 10 leaves no width.
dcRect intersect(const dcRect& a, const dcRect& b) {
    const dcRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
    return r.left < r.right && r.top < r.bottom ? r : dcRect{};
}

bool isEmpty(const dcRect& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// The current port's clip cut to a rectangle for the scope, then back.
class ClipScope {
  public:
    explicit ClipScope(const dcRect& r) : saved_(rgnNew()) {
        if (saved_) dcGetClipRegion(saved_);
        dcClipRect(r);
    }
    // Nested scopes end innermost first, so each puts back the clip it found.
    ~ClipScope() {
        if (!saved_) return;
        dcSetClipRegion(saved_);
        rgnDispose(saved_);
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

  private:
    memObject* saved_;
};

} // namespace

// ---- LetterLayout ----

LetterLayout::LetterLayout() : mStyle(std::make_unique<ATSUIStyle>()) {
    if (!mStyle) return;
    // The layout gets the address of the member buffer, which belongs to this one object. Members
    // are destroyed in reverse order, so the layout goes before its style and buffer.
    mLayout = std::make_unique<ATSUIInterface>(mBuffer, 1, false);
    mLayout->SetTextPointer(mBuffer, 0, 1, 1);
}

LetterLayout::~LetterLayout() = default;

void LetterLayout::SetLetter(char16_t letter) {
    mBuffer[0] = uint16_t(letter);
    if (mLayout) mLayout->SetTextPointer(mBuffer, 0, 1, 1);
}

// Starts from a blank style, so that a font set earlier does not linger when style.font is 0.
void LetterLayout::SetStyle(const LetterStyle& style) {
    if (!mLayout) return;
    *mStyle = ATSUIStyle();
    if (style.font != 0) mStyle->Set(kATSUFontTag, sizeof style.font, &style.font);
    // Fixed is 16.16: size 36 becomes 36 x 65536 = 2359296. A size of 0 or less counts as 1.
    const Fixed size = Fixed(uint32_t(std::max<int16_t>(style.size, 1)) << 16);
    mStyle->Set(kATSUSizeTag, sizeof size, &size);
    // Times 257 spreads 8 bits exactly over 16: 255 becomes 65535.
    const ATSURGBColor colour{uint16_t(style.red * 257), uint16_t(style.green * 257),
                              uint16_t(style.blue * 257)};
    mStyle->Set(kATSUColorTag, sizeof colour, &colour);
    const uint8_t bold = 1;
    mStyle->Set(kATSUBoldTag, 1, &bold);
    mLayout->SetRunStyle(mStyle.get(), kATSUFromTextBeginning, kATSUToTextEnd);
}

dcRect LetterLayout::Measure() {
    dcRect ink{};
    if (mLayout) mLayout->MeasureTextImage(0, 1, 0, 0, &ink);
    return ink;
}

// The ink's own offset is taken off again when centring. In an area from 0 to 48, ink from 2 to 22
// is 20 wide, so x is 14 - 2 = 12 and the ink lands on 14 to 34.
dcRect LetterLayout::DrawCentred(const dcRect& area) {
    const dcRect ink = Measure();
    // Without a layout Measure gives the empty rectangle, so mLayout is not null below.
    if (isEmpty(ink) || isEmpty(area)) return {};
    const int w = ink.right - ink.left, h = ink.bottom - ink.top;
    const int x = area.left + ((area.right - area.left) - w) / 2 - ink.left;
    const int y = area.top + ((area.bottom - area.top) - h) / 2 - ink.top;
    {
        const ClipScope clip(area);
        mLayout->DrawText(0, 1, x, y, nullptr);
    }
    return intersect({int16_t(x + ink.left), int16_t(y + ink.top), int16_t(x + ink.right),
                      int16_t(y + ink.bottom)},
                     area);
}

// ---- RAlphaSimpleBitmap ----

RAlphaSimpleBitmap::RAlphaSimpleBitmap() {
    mStyle.size = kDefaultLetterSize;
}

RAlphaSimpleBitmap::~RAlphaSimpleBitmap() = default;

void RAlphaSimpleBitmap::SetLetter(char16_t letter) {
    mLetter = letter;
    mLetterLayout.SetLetter(letter);
}

void RAlphaSimpleBitmap::SetLetterStyle(const LetterStyle& style) {
    mStyle = style;
    mLetterLayout.SetStyle(style);
}

void RAlphaSimpleBitmap::Draw(int32_t, int32_t, memObject* updateRegion) {
    if (IsLocked() || IsEmpty() || !HasLayout() || mLetter == 0) return;
    const dcRect area = intersect(mToolRect, mClipBounds);
    if (isEmpty(area)) return;
    {
        const RToolPortScope scope(true, mPort, nullptr, mSavedClipRegion);
        mLetterLayout.SetStyle(mStyle);
        // Centred on the whole square, cut to the canvas.
        const ClipScope clip(area);
        mGlyphRect = mLetterLayout.DrawCentred(mToolRect);
    }
    if (updateRegion) rgnSetBoundsUnionRect(updateRegion, mToolRect);
    RSpatialSound* start = mSounds[kSoundStart].get();
    // A start sound still playing is left to finish instead of starting over.
    if (start && !start->IsPlaying() && ToolSoundSetting() == RToolSoundSetting::On) start->Play(0);
}

// For a 48 x 48 square the side margin is 24, 16 or 12 and the margin above and below is 12. With
// class 1, a canvas from 0 to 640 gives side limits of -16 and 656.
dcRect RAlphaSimpleBitmap::CursorLimitsFor(const dcRect& canvas, const dcRect& square,
                                           int16_t widthClass) {
    const int w = square.right - square.left, h = square.bottom - square.top;
    const int divisor = widthClass == 1 ? 3 : widthClass == 2 ? 4 : 2;
    const int16_t dx = int16_t(w / divisor), dy = int16_t(h / 4);
    return {int16_t(canvas.left - dx), int16_t(canvas.top - dy), int16_t(canvas.right + dx),
            int16_t(canvas.bottom + dy)};
}

int32_t RAlphaSimpleBitmap::BuildCursor(int16_t) {
    if (GetToolServices() && GetToolServices()->CanvasPlacesObject()) return 0;
    RemoveCursor();
    vObject* sprite = NewCursorSprite();
    if (!sprite) return 0;
    sprite->interval = kStepMs;
    sprite->origin = {sprite->bounds.left, sprite->bounds.top};
    sprite->needsDrawing = 1;
    attachCursor(sprite, CursorLimitsFor(GetCanvasRect(), mToolRect, mWidthClass));
    return 0;
}

void RAlphaSimpleBitmap::DrawCursor(vObject* sprite) {
    if (IsLocked() || IsEmpty() || !sprite) return;
    // The canvas may have begun placing an object since BuildCursor, so this is asked again. The
    // sprite is not touched once RemoveCursor has run.
    if (GetToolServices() && GetToolServices()->CanvasPlacesObject()) {
        RemoveCursor();
        return;
    }
    if (RToolServices* services = GetToolServices()) {
        RMessage message(kPreviewDrawMessage, nullptr, 25);
        services->TellCanvas(message);
    }
    if (!HasLayout() || mLetter == 0) return;
    const dcRect area = intersect(sprite->bounds, mClipBounds);
    if (isEmpty(area)) return;
    mLetterLayout.SetStyle(mStyle);
    const ClipScope clip(area);
    mGlyphRect = mLetterLayout.DrawCentred(sprite->bounds);
}

} // namespace Pictorion
