// The fills of the program's own tiles (from the bundle's "ToolPanels.qvk")
// inside a ring the pencil draws, against golden images: the plain click,
// the click with Command held, the pattern's press and its drag of 16
// pixels. The fill tools' end-to-end test makes the same strokes in the
// window and compares its canvas with these images.

#include "painting/tests/shapes/ShapeToolFixture.h"

#include "archive/resArchive.h"
#include "framework/files/files.h"
#include "painting/fill/RPatternFill.h"
#include "painting/shapes/ROCircle.h"
#include "platform/fs/BundlePaths.h"

namespace painttest {
namespace {

constexpr int16_t kSolidTile = 20500, kStripesTile = 20400;
// The ring's drag and the click in its middle; the drag of the pattern.
const std::vector<int32_t> kRing = {at(108, 56), at(130, 70), at(154, 90)};
const int32_t kInside = at(131, 73), kDragged = at(147, 73);

class FillScene : public ShapeToolTest {
  protected:
    void SetUp() override {
        ShapeToolTest::SetUp();
        const auto resources = plat::mainBundleResourcesPath();
        ASSERT_TRUE(resources);
        const fileSpec path((*resources + "/ToolPanels.qvk").c_str(), fileEncodingPOSIX);
        panels = resOpenArchive(&path, true);
        ASSERT_TRUE(panels) << *resources << "/ToolPanels.qvk";
    }
    void TearDown() override {
        button(false, kInside);
        if (panels) resCloseArchive(panels, false, true);
        ShapeToolTest::TearDown();
    }
    // The live button, as the still-down test of a drag reads it.
    static void button(bool down, int32_t where) {
        plat::InputEvent in;
        in.kind = down ? plat::InputEvent::Kind::MouseDown : plat::InputEvent::Kind::MouseUp;
        in.where = {PackedY(where), PackedX(where)};
        plat::events().deliverInput(in);
    }
    void drawRing() {
        ROCircle ring(&owner);
        useShape(ring, pencil, 2);
        stroke(kRing);
        driver.tell(RToolMgr::kKildMessage);
    }
    resArchive panels = nullptr;
};

TEST_F(FillScene, TheSolidFillPoursTheDrawingColourUpToTheRing) {
    drawRing();
    // The window's test draws the ring first and compares it too.
    ASSERT_TRUE(matchesGolden("shape-ring"));
    const std::vector<uint32_t> ring = canvasPixels();
    struct Case {
        const char* golden;
        bool command;
    } cases[] = {{"fill-ring-solid", false}, {"fill-ring-command", true}};
    std::vector<std::vector<uint32_t>> filled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        if (c.command) hold(plat::kVKCommand, true);
        RSolidFill tool;
        tool.SetFillResource(kSolidTile);
        use(tool, 1);
        driver.press(kInside);
        driver.release(kInside);
        if (c.command) hold(plat::kVKCommand, false);
        EXPECT_EQ(canvasPixel(131, 73), 0xFF000000u);
        EXPECT_EQ(canvasPixel(102, 52), 0xFFFFFFFFu);
        EXPECT_EQ(canvasPixel(160, 95), 0xFFFFFFFFu);
        EXPECT_TRUE(matchesGolden(c.golden));
        filled.push_back(canvasPixels());
        driver.tell(RToolMgr::kKildMessage);
        undo.Undo();
        EXPECT_EQ(canvasPixels(), ring);
    }
    // The wider tolerance takes more of the ring's grey edge.
    size_t plainBlack = 0, wideBlack = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        plainBlack += filled[0][i] == 0xFF000000u;
        wideBlack += filled[1][i] == 0xFF000000u;
    }
    EXPECT_GT(wideBlack, plainBlack);
}

TEST_F(FillScene, TheStripesShowAtThePressAndMoveWithTheDrag) {
    drawRing();
    RPatternFill tool;
    tool.SetFillResource(kStripesTile);
    use(tool, 1);
    button(true, kInside);
    driver.press(kInside);
    const std::vector<uint32_t> pressed = canvasPixels();
    EXPECT_TRUE(matchesGolden("fill-ring-pattern"));
    advanceMs(20);
    driver.move(kDragged);
    EXPECT_TRUE(matchesGolden("fill-ring-pattern-dragged"));
    // Inside the ring the stripes lie 16 pixels right of where they were.
    const auto before = [&](int x, int y) {
        return pressed[size_t(y - kCanvas.top) * 64 + size_t(x - kCanvas.left)];
    };
    for (int y = 70; y < 77; ++y)
        for (int x = 134; x < 147; ++x)
            ASSERT_EQ(canvasPixel(x, y), before(x - 16, y)) << x << "," << y;
    EXPECT_NE(canvasPixels(), pressed);
    button(false, kDragged);
    driver.release(kDragged);
}

} // namespace
} // namespace painttest
