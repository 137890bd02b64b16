// The picture effects against golden images: all 22 with and without the
// option key on one little scene, side by side in one picture; and, on the
// program's own 600 x 452 canvas with the real brush's golden stroke where
// the end-to-end test paints it, the effects that test presses in the
// window (its golden images are these).

#include "painting/tests/wacky/WackyFixture.h"

#include "painting/wacky/RGeometricEffects.h"

#include "framework/global/RandomSource.h"
#include "platform/display/png_frame.h"

#include <cstring>

namespace painttest {
namespace {

std::string goldenPath(const std::string& name) {
    return std::string(DAUBERY_TEST_FIXTURES) + "/goldens/" + name + ".png";
}

class EffectGrid : public WackyTest {
  protected:
    // Sky over grass, a sun, a red house with a purple roof and a dark door.
    void scene() {
        const int32_t previous = dcSetPort(state.backdropPort);
        const int16_t l = canvasArea.left, t = canvasArea.top;
        auto r = [&](int x0, int y0, int x1, int y1) {
            return dcRect{int16_t(l + x0), int16_t(t + y0), int16_t(l + x1), int16_t(t + y1)};
        };
        dcFillRect(r(0, 0, 64, 30), dcColorFromRGB(127, 208, 255), 0);
        dcFillRect(r(0, 30, 64, 48), dcColorFromRGB(107, 203, 61), 0);
        dcFillOval(r(40, 4, 54, 18), dcColorFromRGB(255, 210, 63), 0);
        dcFillRect(r(8, 22, 24, 38), dcColorFromRGB(255, 79, 121), 0);
        dcFillRect(r(6, 16, 26, 22), dcColorFromRGB(155, 93, 229), 0);
        dcFillRect(r(13, 29, 18, 38), dcColorFromRGB(43, 34, 80), 0);
        dcSetPort(uint16_t(previous));
    }
};

// Eleven effects a row, without and then with the option key: the colour
// effects over the warps, each pressed once at the scene's middle.
TEST_F(EffectGrid, EveryEffectWithAndWithoutTheOptionKey) {
    services.color = dcColorFromRGB(255, 79, 121);
    const int w = width(), h = height();
    auto grid = plat::Surface::create(11 * w, 4 * h, 32);
    for (int16_t id = kFirstPictureEffect; id <= kLastPictureEffect; ++id)
        for (bool option : {false, true}) {
            SCOPED_TRACE(testing::Message() << RTool::ToolName(uint32_t(id)) << " " << option);
            scene();
            GetRandomSource().Seed(7);
            applyAt(id, w / 2, h / 2, option);
            const int k = id - kFirstPictureEffect;
            const int x0 = (k % 11) * w, y0 = ((k / 11) * 2 + (option ? 1 : 0)) * h;
            for (int i = 0; i < h; ++i)
                for (int j = 0; j < w; ++j)
                    grid->setPixel(x0 + j, y0 + i, px(j, i));
        }
    EXPECT_TRUE(plat::testing::matchesGolden(*grid, goldenPath("effect-grid")));
}

// The program's canvas, white, with the real brush's golden stroke at
// (180, 150), as the end-to-end test paints it.
class EffectScene : public WackyTest {
  protected:
    static constexpr dcRect kProgramCanvas{0, 0, 600, 452};
    EffectScene() { canvasArea = kProgramCanvas; }
    void SetUp() override {
        WackyTest::SetUp();
        plat::Frame stroke;
        ASSERT_TRUE(plat::readFramePNG(goldenPath("brush-RealBrush"), &stroke));
        fillCanvas(dcColorWhite);
        plat::Surface* port = dcPortAt(state.backdropPort)->pixMap();
        for (int y = 0; y < stroke.height; ++y)
            std::memcpy(port->row(150 + y) + 180 * 4, &stroke.pixels[size_t(y * stroke.width) * 4],
                        size_t(stroke.width) * 4);
    }
};

TEST_F(EffectScene, TheEffectsTheWindowShows) {
    const struct Case {
        const char* name;
        int16_t id;
        int x, y;
        bool option;
    } cases[] = {{"XRay", 65, 300, 200, false},
                 {"Flip", RFlip::kToolId, 300, 200, false},
                 {"Flip-option", RFlip::kToolId, 300, 200, true},
                 {"Posterize", 74, 300, 200, false},
                 {"Whirl", RWhirl::kToolId, 300, 210, false}};
    const std::vector<uint32_t> before = canvasPixels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        applyAt(c.id, c.x, c.y, c.option);
        EXPECT_TRUE(matchesGolden(std::string("effect-scene-") + c.name));
        undo.Undo();
        ASSERT_EQ(canvasPixels(), before);
    }
}

} // namespace
} // namespace painttest
