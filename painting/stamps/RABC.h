#pragma once
// Pictorion::RABC, the letter trail, leaves the letters of the child's
// alphabet text along the stroke, one after another in the drawing colour,
// each about one letter away from the one before; the text starts over at
// every stroke and repeats. Every letter plays the tool's special-effect
// sound. An empty text prints nothing.

#include "painting/tools/RTool.h"

#include <string>

namespace Pictorion {

class RABC : public RTool {
  public:
    static constexpr uint32_t kToolId = 39;
    static constexpr int16_t kAnimationId = 2350;
    static constexpr int16_t kCursorId = 10032;
    // The text's first 255 bytes are used.
    static constexpr size_t kMaxTextBytes = 255;

    RABC();
    ~RABC() override;

    RTool* ResetSizes() override;
    // The base's; the stage animation, the text, the sizes 16, 24 and 32.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // The text taken again when it changed, and its first letter printed.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The next letter once the pointer is a letter box away from the last.
    void Step(int32_t point, memObject* updateRegion) override;
    void MoveTo(int32_t point, memObject* updateRegion) override;
    // The font at the size; the letter box from its widest letter and its
    // line height.
    void ChooseSize(int32_t index) override;
    int16_t GetIconResourceID() override { return 3539; }
    void OpenContentFile() override {}
    // Prints the current letter in the box at (x, y) and moves on to the next.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;
    void StartSounds(int32_t point) override;
    void StopSounds(int32_t point) override;

    // The box of the current letter: wider and taller for Hebrew and
    // Arabic letters.
    int16_t BoxWidth() const;
    int16_t BoxHeight() const;
    char16_t CurrentLetter() const { return mLetter; }
    size_t LetterCount() const { return mUnits.size(); }
    uint32_t Font() const { return mFont; }

  private:
    // The mode record's alphabet text, at most 255 bytes.
    static std::string alphabetText();

    int16_t mSlot = -1;
    size_t mIndex = 0;
    std::string mText;
    std::u16string mUnits;
    int16_t mStarted = 0;
    uint32_t mFont = 0;
    char16_t mLetter = 0;
    uint16_t mAdvance = 10;
    uint16_t mLineHeight = 32;
};

} // namespace Pictorion
