#include "painting/wacky/RColourEffects.h"
#include "painting/wacky/PixelFormulas.h"

#include "framework/global/globals.h"

#include <cstring>
#include <vector>

namespace Pictorion {

// Each channel c becomes 255 - c; with Alt the hue is turned by 180 first.
// Without Alt a whole pixel at once: every bit of the channels flipped,
// alpha set.
void RXRay::EffectPass() {
    if (!mOptionKey) {
        // The word whose first byte (alpha) alone is set.
        const uint8_t alphaBytes[4] = {255, 0, 0, 0};
        uint32_t alpha;
        std::memcpy(&alpha, alphaBytes, 4);
        for (int i = 0; i < mHeight; ++i) {
            uint8_t* row = DestinationAt(0, i);
            for (int j = 0; j < mWidth; ++j) {
                uint32_t word;
                std::memcpy(&word, row + j * 4, 4);
                word = ~word | alpha;
                std::memcpy(row + j * 4, &word, 4);
            }
        }
        return;
    }
    PixelPass([&] {
        const tRGB8 c = fx::HueTurned(mRed, mGreen, mBlue, 180);
        mRed = uint8_t(255 - c.red);
        mGreen = uint8_t(255 - c.green);
        mBlue = uint8_t(255 - c.blue);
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
// HSV with saturation 0: every channel g. The pixel's own value is read
// from the copy too, where it is the same.
void REmboss::EffectPass() {
    const int w = mWidth, h = mHeight;
    // Every pixel's value once: each is needed for itself and for the pixel
    // above and to the left of it.
    std::vector<uint8_t> values(size_t(w) * size_t(h));
    for (int i = 0; i < h; ++i) {
        const uint8_t* p = SourceAt(0, i);
        uint8_t* v = values.data() + size_t(i) * size_t(w);
        for (int j = 0; j < w; ++j, p += 4)
            v[j] = std::max({p[1], p[2], p[3]});
    }
    for (int i = 0; i < h; ++i) {
        const uint8_t* own = values.data() + size_t(i) * size_t(w);
        const uint8_t* below = values.data() + size_t(i + fx::EmbossRowStep(i, h)) * size_t(w);
        uint8_t* dest = DestinationAt(0, i);
        // The columns with a neighbour two to the right, then the last two.
        const int split = std::max(0, w - 2);
        auto emboss = [&](int j, int neighbour) {
            const uint8_t g = fx::EmbossGrey(own[j], below[neighbour]);
            const uint8_t pixel[4] = {255, g, g, g};
            std::memcpy(dest + j * 4, pixel, 4);
        };
        for (int j = 0; j < split; ++j)
            emboss(j, j + 2);
        for (int j = split; j < w; ++j)
            emboss(j, j);
    }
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

// A colour of the value alone, looked up, written opaque.
void RPixelFX::ValuePass(const uint8_t (&table)[256][4]) {
    for (int i = 0; i < mHeight; ++i) {
        uint8_t* p = DestinationAt(0, i);
        for (int j = 0; j < mWidth; ++j, p += 4)
            std::memcpy(p, table[fx::ValueOf(p)], 4);
    }
}

namespace {

// Opaque pixels of the hue and saturation for each value, given by the
// function of the value.
template <class ValueOf>
void fillValueTable(uint8_t (&table)[256][4], int16_t hue, int16_t saturation, ValueOf valueOf) {
    for (int v = 0; v < 256; ++v) {
        const tRGB8 c = HSVToRGB({hue, saturation, int16_t(valueOf(v))});
        table[v][0] = 255;
        table[v][1] = c.red;
        table[v][2] = c.green;
        table[v][3] = c.blue;
    }
}

} // namespace

// Hue 27, saturation 127, the value 16 lighter below 240.
void RSepia::EffectPass() {
    uint8_t table[256][4];
    fillValueTable(table, 27, 127, [](int v) { return v < 240 ? v + 16 : v; });
    ValuePass(table);
}

// The drawing colour's hue and saturation with the pixel's value.
void RColorize::EffectPass() {
    const tHSV brush = RGBToHSV(uint8_t(mColor & 0xFF), uint8_t((mColor >> 8) & 0xFF),
                                uint8_t((mColor >> 16) & 0xFF));
    uint8_t table[256][4];
    fillValueTable(table, brush.hue, brush.saturation, [](int v) { return v; });
    ValuePass(table);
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
