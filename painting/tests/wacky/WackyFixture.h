#pragma once
// The mixer's effects and effect brushes on the small canvas of the brush
// tests: test pictures painted straight into the canvas, effects pressed
// through the tool manager, and a listener that counts what they tell.

#include "painting/tests/brushes/BrushFixture.h"

#include "painting/wacky/WackyMaker.h"

#include "framework/events/CListener.h"

#include <memory>
#include <vector>

namespace painttest {

// What an effect tells its listeners.
struct HeardLog : CListener {
    void ListenToMessage(RMessage& m, int) override { ids.push_back(m.messageId); }
    std::vector<uint32_t> ids;
};

inline uint32_t argb(int r, int g, int b, int a = 255) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

class WackyTest : public BrushTest {
  protected:
    int width() const { return canvasArea.right - canvasArea.left; }
    int height() const { return canvasArea.bottom - canvasArea.top; }
    // Pixel (j, i) of the canvas, 0xAARRGGBB.
    uint32_t px(int j, int i) const { return canvasPixel(canvasArea.left + j, canvasArea.top + i); }
    void setPx(int j, int i, uint32_t value) {
        dcPortAt(state.backdropPort)
            ->pixMap()
            ->setPixel(canvasArea.left + j, canvasArea.top + i, value);
    }
    // Every pixel of the canvas from the function of (j, i).
    template <class F>
    void paint(F pixelOf) {
        for (int i = 0; i < height(); ++i)
            for (int j = 0; j < width(); ++j)
                setPx(j, i, pixelOf(j, i));
    }
    // A picture whose every pixel differs: red 4j, green 5i, blue mixed.
    void pattern() {
        paint([](int j, int i) { return argb(4 * j, 5 * i, (j * 7 + i * 13) & 0xFF); });
    }
    // The tool of the id, bound to the canvas and current at the middle
    // size.
    std::unique_ptr<RTool> make(int16_t id) {
        std::unique_ptr<RTool> tool = MakeWackyTool(id);
        if (tool) use(*tool, 2);
        return tool;
    }
    // A press and release at canvas point (j, i), with the option key held
    // through the press when asked.
    void click(int j, int i, bool option = false) {
        const int32_t p = at(canvasArea.left + j, canvasArea.top + i);
        if (option) holdOption(true);
        driver.press(p);
        if (option) holdOption(false);
        driver.release(p);
    }
    // The tool of the id pressed once at (j, i).
    void applyAt(int16_t id, int j, int i, bool option = false) {
        std::unique_ptr<RTool> tool = make(id);
        ASSERT_NE(tool, nullptr) << id;
        click(j, i, option);
        driver.tell(RToolMgr::kKildMessage);
    }
};

} // namespace painttest
