#pragma once
// The letter stamp: a stamp tool whose stamp is one letter drawn through a
// styled layout, bold (synthesised where the face has no bold) and
// anti-aliased, in the letter font at the letter size and the chosen
// colour. The letter's picture from the alphabet panel gives the tool its
// square; the letter itself is drawn from the layout, both in the preview
// that follows the pointer and when printed.

#include "painting/stamps/RSimpleBitmap.h"
#include "text/styled/ATSUIStyle.h"

#include <cstdint>
#include <memory>

class ATSUIInterface;

namespace Pictorion {

struct LetterStyle {
    ATSUFontID font = 0; // 0: the layout's font matching chooses
    int16_t size = 36;
    uint8_t red = 0, green = 0, blue = 0;
};

// A style and a layout over a one-letter buffer.
class LetterLayout {
  public:
    LetterLayout();
    ~LetterLayout();
    LetterLayout(const LetterLayout&) = delete;
    LetterLayout& operator=(const LetterLayout&) = delete;

    bool IsValid() const { return mLayout != nullptr; }
    void SetLetter(char16_t letter);
    void SetStyle(const LetterStyle& style);
    // The letter's ink drawn at (0, 0), its origin on the baseline; empty
    // when it draws nothing.
    dcRect Measure();
    // Draws the letter on the current port centred in the area and clipped
    // to it; the rectangle its ink took (empty when nothing was drawn).
    dcRect DrawCentred(const dcRect& area);

  private:
    uint16_t mBuffer[4] = {};
    std::unique_ptr<ATSUIStyle> mStyle;
    std::unique_ptr<ATSUIInterface> mLayout;
};

class RAlphaSimpleBitmap : public RStampSimpleBitmap {
  public:
    static constexpr int16_t kDefaultLetterSize = 36;

    RAlphaSimpleBitmap();
    ~RAlphaSimpleBitmap() override;

    void OpenContentFile() override {}
    // Prints the letter centred on the stamp's square, clipped to it and
    // the canvas; the stamp sound plays when the sounds are on.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;
    // The preview, which may stand outside the canvas by half (class 0), a
    // third (class 1) or a quarter (class 2) of its width on the left and
    // right, and by a quarter of its height above and below.
    int32_t BuildCursor(int16_t cursorId) override;
    void DrawCursor(vObject* sprite) override;

    void SetLetter(char16_t letter);
    void SetLetterStyle(const LetterStyle& style);
    // 0, 1 or 2; anything else counts as 0.
    void SetWidthClass(int16_t widthClass) { mWidthClass = widthClass; }

    bool HasLayout() const { return mLetterLayout.IsValid(); }
    char16_t Letter() const { return mLetter; }
    const LetterStyle& Style() const { return mStyle; }
    int16_t WidthClass() const { return mWidthClass; }
    const dcRect& GlyphRect() const { return mGlyphRect; }
    // The preview's limits for a canvas and the tool's square.
    static dcRect CursorLimitsFor(const dcRect& canvas, const dcRect& square, int16_t widthClass);

  private:
    LetterLayout mLetterLayout;
    dcRect mGlyphRect{};
    LetterStyle mStyle;
    char16_t mLetter = 0;
    int16_t mWidthClass = 0;
};

} // namespace Pictorion
