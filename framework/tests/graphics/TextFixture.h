#pragma once
// A port fixture with the font layer started as graphics start-up starts it:
// the table empty, then the default font (system font, 12, plain).

#include "PortFixture.h"

#include "framework/graphics/dcText.h"

#include <algorithm>
#include <string>

class TextTest : public PortTest {
  protected:
    void SetUp() override {
        PortTest::SetUp();
        dcDisposeFontTable();
        dcInstallFontLayer();
        dcGlobals& g = dcGetGlobals();
        g.defaultFont = int32_t(dcNewFont(nullptr, 12, 0));
        ASSERT_EQ(1, g.defaultFont);
    }
    void TearDown() override {
        PortTest::TearDown();
        dcDisposeFontTable();
        dcGetGlobals().fontUse = nullptr;
    }

    plat::Surface& pixels(uint16_t port) { return *dcPortAt(port)->pixMap(); }

    // Rows of the port's pixels as text: '#' for dark, '+' for grey, '.' for
    // light, over a white background.
    std::string art(uint16_t port, plat::Rect r) {
        plat::Surface& s = pixels(port);
        std::string out;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const uint32_t p = s.pixel(x, y);
                const int grey = int(std::min({p & 0xFF, p >> 8 & 0xFF, p >> 16 & 0xFF}));
                out += grey < 96 ? '#' : grey < 224 ? '+' : '.';
            }
            out += '\n';
        }
        return out;
    }

    // The bounds of every pixel that is not white.
    plat::Rect ink(uint16_t port) {
        plat::Surface& s = pixels(port);
        plat::Rect b{0, 0, 0, 0};
        bool any = false;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if ((s.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    if (!any) b = {x, y, x + 1, y + 1};
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x + 1);
                    b.bottom = std::max(b.bottom, y + 1);
                    any = true;
                }
        return b;
    }

    // A locked, current 32-bit port cleared to white.
    uint16_t white(int16_t w, int16_t h) {
        const uint16_t p = current(w, h, 32);
        dcPortAt(p)->fillRect({0, 0, w, h}, dcColorWhite, 0);
        return p;
    }
};
