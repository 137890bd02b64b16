#include "painting/wacky/RColourEffects.h"
#include "painting/wacky/PixelFormulas.h"

#include "framework/global/globals.h"

#include <array>

namespace Pictorion {

namespace {

// A colour that depends on the value alone, for each value.
using ValueTable = std::array<tRGB8, 256>;

// Hue and saturation fixed, the value given by the function of the value.
template <class ValueOf>
ValueTable valueTable(int16_t hue, int16_t saturation, ValueOf valueOf) {
    ValueTable table;
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = HSVToRGB({hue, saturation, int16_t(valueOf(v))});
    return table;
}

} // namespace

// Each channel c becomes 255 - c; with Alt the hue is turned by 180 first.
void RXRay::EffectPass() {
    const bool turn = mOptionKey != 0;
    PixelPass([&] {
        if (turn) {
            const tRGB8 c = fx::HueTurned(mRed, mGreen, mBlue, 180);
            mRed = c.red, mGreen = c.green, mBlue = c.blue;
        }
        mRed = uint8_t(255 - mRed);
        mGreen = uint8_t(255 - mGreen);
        mBlue = uint8_t(255 - mBlue);
    });
}

// The hue turned by 180; with Alt each channel c then becomes 255 - c.
void RNuclear::EffectPass() {
    const bool invert = mOptionKey != 0;
    PixelPass([&] {
        const tRGB8 c = fx::HueTurned(mRed, mGreen, mBlue, 180);
        mRed = c.red, mGreen = c.green, mBlue = c.blue;
        if (!invert) return;
        mRed = uint8_t(255 - mRed);
        mGreen = uint8_t(255 - mGreen);
        mBlue = uint8_t(255 - mBlue);
    });
}

// Grey g = clamp(v - vn + 127, 0, 255), where vn is the value of the source
// pixel two rows down and two columns right (the steps shrinking at the
// last rows and columns, so nothing outside the rectangle is read). Grey is
// HSV with saturation 0: every channel g.
void REmboss::EffectPass() {
    const int w = mWidth, h = mHeight;
    PixelPass([&] {
        mValue = int16_t(std::max({mRed, mGreen, mBlue}));
        const uint8_t* neighbour = SourceAt(mColumn + fx::EmbossColumnStep(mColumn, w),
                                            mRow + fx::EmbossRowStep(mRow, h));
        mNeighbourValue = int16_t(fx::ValueOf(neighbour));
        const uint8_t g = fx::EmbossGrey(mValue, mNeighbourValue);
        mRed = mGreen = mBlue = g;
    });
}

// Each channel 8 lighter, 255 above 247; with Alt 8 darker, 0 below 8.
void RLighten::EffectPass() {
    const bool darker = mOptionKey != 0;
    auto lighter = [](uint8_t c) { return uint8_t(c > 247 ? 255 : c + 8); };
    auto darkened = [](uint8_t c) { return uint8_t(c < 8 ? 0 : c - 8); };
    PixelPass([&] {
        mRed = darker ? darkened(mRed) : lighter(mRed);
        mGreen = darker ? darkened(mGreen) : lighter(mGreen);
        mBlue = darker ? darkened(mBlue) : lighter(mBlue);
    });
}

// Hue 27, saturation 127, the value 16 lighter below 240: a colour of the
// value alone, looked up.
void RSepia::EffectPass() {
    static const ValueTable table =
        valueTable(27, 127, [](int v) { return v < 240 ? v + 16 : v; });
    PixelPass([&] {
        const tRGB8& c = table[std::max({mRed, mGreen, mBlue})];
        mRed = c.red, mGreen = c.green, mBlue = c.blue;
    });
}

// The drawing colour's hue and saturation with the pixel's value.
void RColorize::EffectPass() {
    const tHSV brush = RGBToHSV(uint8_t(mColor & 0xFF), uint8_t((mColor >> 8) & 0xFF),
                                uint8_t((mColor >> 16) & 0xFF));
    const ValueTable table = valueTable(brush.hue, brush.saturation, [](int v) { return v; });
    PixelPass([&] {
        const tRGB8& c = table[std::max({mRed, mGreen, mBlue})];
        mRed = c.red, mGreen = c.green, mBlue = c.blue;
    });
}

// The hue turned by 30 (by 330 with Alt), saturation and value kept.
void RHueShift::EffectPass() {
    const int by = mOptionKey ? 330 : 30;
    PixelPass([&] {
        const tRGB8 c = fx::HueTurned(mRed, mGreen, mBlue, by);
        mRed = c.red, mGreen = c.green, mBlue = c.blue;
    });
}

// Saturation 0, so every channel becomes the value; with Alt the
// saturation one step lower, so that many presses fade slowly.
void RStripColor::EffectPass() {
    const bool step = mOptionKey != 0;
    PixelPass([&] {
        if (!step) {
            mRed = mGreen = mBlue = std::max({mRed, mGreen, mBlue});
            return;
        }
        tHSV hsv = RGBToHSV(mRed, mGreen, mBlue);
        if (hsv.saturation == 0) return;
        --hsv.saturation;
        const tRGB8 c = HSVToRGB(hsv);
        mRed = c.red, mGreen = c.green, mBlue = c.blue;
    });
}

// The hue jittered by up to 60 degrees and the value raised by up to 127
// (30 and 255 with Alt), two draws a pixel in that order. The value is not
// clamped: its channels keep their low 8 bits, so some bright pixels turn
// dark.
void RPointilize::EffectPass() {
    const int hueJitter = mOptionKey ? 30 : 60, valueJitter = mOptionKey ? 255 : 127;
    PixelPass([&] {
        tHSV hsv = RGBToHSV(mRed, mGreen, mBlue);
        int hue = hsv.hue + RandomInRange(-hueJitter, hueJitter);
        const int value = hsv.value + RandomInRange(0, valueJitter);
        if (hue < 0) hue += 360;
        if (hue > 359) hue -= 360;
        const tRGB8 c = HSVToRGB({int16_t(hue), hsv.saturation, int16_t(value)});
        mRed = c.red, mGreen = c.green, mBlue = c.blue;
    });
}

// The value in steps of 64 (of 16 with Alt): 64, 128, 192, 255.
void RPosterize::EffectPass() {
    const int step = mOptionKey ? 16 : 64;
    PixelPass([&] {
        const tRGB8 c = fx::ValuePosterized(mRed, mGreen, mBlue, step);
        mRed = c.red, mGreen = c.green, mBlue = c.blue;
    });
}

// The value 2v up to 127, 2 (255 - v) above.
void RSolarize::EffectPass() {
    PixelPass([&] {
        const tRGB8 c = fx::ValueSolarized(mRed, mGreen, mBlue);
        mRed = c.red, mGreen = c.green, mBlue = c.blue;
    });
}

} // namespace Pictorion
