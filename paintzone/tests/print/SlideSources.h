#pragma once
// A slide show for print tests: each slide's top and bottom halves in
// colours of its own, so that a printed sheet tells which slide lies where
// and which way up.

#include "paintzone/print/RPrintJob.h"

#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Pictorion {

inline uint32_t topColour(int slide) {
    return uint32_t(40 + 8 * slide) << 16 | uint32_t(200 - 6 * slide) << 8 | (slide % 2 ? 255u : 0u);
}
inline uint32_t bottomColour(int slide) {
    return uint32_t(250 - 8 * slide) << 16 | uint32_t(20 + 6 * slide) << 8 | 128u;
}
inline dcColor colourOf(uint32_t rgb) {
    return dcColorFromRGB(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}
inline bool near(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 8) return false;
    return true;
}

// A show of `count` slides, each 80 x 60: slide n's top half and bottom
// half in colours of its own. Past the last slide there is no picture.
class SlidesSource final : public RPrintSource {
  public:
    SlidesSource(int count, int firstVisible = 0) : count_(count), firstVisible_(firstVisible) {
        port_ = dcNewMemoryPort(80, 60, 32, nullptr, 0);
        EXPECT_NE(0, port_);
        EXPECT_EQ(0, dcLockPort(port_));
    }
    ~SlidesSource() override {
        dcUnlockPort(port_);
        dcDisposePort(port_);
    }
    std::string JobName() override { return "Show"; }
    bool RenderPage(uint16_t page, uint16_t* out, dcRect* canvas) override {
        asked.push_back(page);
        if (page < 1 || page > count_) return false;
        const int32_t previous = dcSetPort(port_);
        dcFillRect({0, 0, 80, 30}, colourOf(topColour(page)), 0);
        dcFillRect({0, 30, 80, 60}, colourOf(bottomColour(page)), 0);
        dcSetPort(uint16_t(previous));
        *out = port_;
        *canvas = {0, 0, 80, 60};
        return true;
    }
    int32_t FirstVisibleSlide() override { return firstVisible_; }
    std::vector<uint16_t> asked;

  private:
    int count_;
    int firstVisible_;
    uint16_t port_ = 0;
};

} // namespace Pictorion
