// A seeded stroke of every brush of the strips, with the program's own
// pads and sections (the bundle's "BrushPads.qvk" and "DBSX.cfg") at the
// middle size, against golden images: on white, and for the mixing
// brushes over bands of colour. The brushes' end-to-end test makes the same
// strokes in the window and compares the canvas of those without random
// draws with these images.

#include "painting/tests/brushes/BrushFixture.h"

#include "painting/brushes/BrushMaker.h"
#include "painting/tools/RCircle.h"
#include "painting/wacky/WackyMaker.h"

#include "archive/resArchive.h"
#include "framework/files/files.h"
#include "platform/fs/BundlePaths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace painttest {
namespace {

// The stroke, from the canvas's top-left, and the canvas (240 x 120).
const std::vector<std::pair<int, int>> kStroke = {{30, 60},  {60, 40},  {90, 70}, {120, 50},
                                                  {150, 75}, {180, 55}, {210, 62}};
constexpr dcRect kSceneCanvas{20, 20, 260, 140};
// The strips' size: the middle one.
constexpr float kMiddle = 2;

class BrushScene : public BrushTest {
  protected:
    BrushScene() { canvasArea = kSceneCanvas; }
    void SetUp() override {
        BrushTest::SetUp();
        const auto resources = plat::mainBundleResourcesPath();
        ASSERT_TRUE(resources);
        for (const char* name : {"BrushPads.qvk", "TextureMaps.qvk"}) {
            const fileSpec path((*resources + "/" + name).c_str(), fileEncodingPOSIX);
            resArchive archive = resOpenArchive(&path, true);
            ASSERT_TRUE(archive) << *resources << "/" << name;
            archives.push_back(archive);
        }
        std::ifstream in(*resources + "/DBSX.cfg", std::ios::binary);
        config.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(config.empty());
        writeSettings("DBSX.cfg", config);
        profileShutdown();
        profileStartup();
        srandom(7);
    }
    void TearDown() override {
        driver.tell(RToolMgr::kKildMessage);
        for (resArchive archive : archives)
            resCloseArchive(archive, false, true);
        BrushTest::TearDown();
    }
    // The stroke with the tool, at the middle size.
    void strokeWith(RTool& tool) {
        useBrush(tool, kMiddle);
        std::vector<int32_t> points;
        for (const auto& [x, y] : kStroke)
            points.push_back(at(kSceneCanvas.left + x, kSceneCanvas.top + y));
        stroke(points);
    }
    // Bands of colour across the canvas, 20 pixels high.
    void bands() {
        const dcColor colours[] = {dcColorFromRGB(255, 79, 121), dcColorFromRGB(255, 210, 63),
                                   dcColorFromRGB(107, 203, 61), dcColorFromRGB(0, 187, 249),
                                   dcColorFromRGB(155, 93, 229), dcColorFromRGB(43, 34, 80)};
        const int32_t previous = dcSetPort(state.backdropPort);
        for (int k = 0; k < 6; ++k) {
            const int16_t top = int16_t(kSceneCanvas.top + 20 * k);
            dcFillRect({kSceneCanvas.left, top, kSceneCanvas.right, int16_t(top + 20)}, colours[k],
                       0);
        }
        dcSetPort(uint16_t(previous));
    }
    std::vector<resArchive> archives;
};

// Each brush of the pencils' and the brushes' strips paints its stroke on
// white, something inside the stroke's reach and nothing beyond it.
TEST_F(BrushScene, EachBrushPaintsItsStroke) {
    std::vector<int16_t> tools = {99, 100, 101, 102};
    for (int16_t id = 0; id <= 19; ++id)
        tools.push_back(id);
    for (int16_t id : tools) {
        const std::string name = RTool::ToolName(uint32_t(id));
        SCOPED_TRACE(name);
        fillCanvas(dcColorWhite);
        srandom(7);
        GetRandomSource().Seed(7);
        std::unique_ptr<RTool> tool =
            id == 99 ? std::make_unique<RCircle>() : MakeRealMediaBrush(id);
        ASSERT_NE(tool, nullptr);
        strokeWith(*tool);
        const std::vector<uint32_t> pixels = canvasPixels();
        size_t inked = 0;
        for (uint32_t p : pixels)
            inked += (p & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(inked, 100u);
        // The canvas's rim, 6 pixels deep, stays white: the stroke keeps
        // its distance.
        const int w = kSceneCanvas.right - kSceneCanvas.left;
        const int h = kSceneCanvas.bottom - kSceneCanvas.top;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (x >= 6 && y >= 6 && x < w - 6 && y < h - 6) continue;
                ASSERT_EQ(pixels[size_t(y * w + x)] & 0xFFFFFF, 0xFFFFFFu)
                    << "at " << x << "," << y;
            }
        EXPECT_TRUE(matchesGolden("brush-" + name));
        driver.tell(RToolMgr::kKildMessage);
    }
}

// The mixing brushes and the effect brushes work the picture under them:
// each changes it along the stroke and leaves the canvas's corners. The
// mixing brushes go over bands of colour, the effect brushes over the
// bands crossed by a white staircase (so that the mosaic's blocks show).
TEST_F(BrushScene, TheMixingAndEffectBrushesWorkThePictureUnderThem) {
    const auto staircase = [&] {
        bands();
        const int32_t previous = dcSetPort(state.backdropPort);
        for (int k = 0; k < 110; ++k) {
            const int16_t x = int16_t(kSceneCanvas.left + 10 + 2 * k);
            const int16_t y = int16_t(kSceneCanvas.top + 5 + k);
            dcFillRect({x, y, int16_t(x + 3), int16_t(y + 3)}, dcColorWhite, 0);
        }
        dcSetPort(uint16_t(previous));
    };
    std::vector<int16_t> tools = {87, 88, 89, 90};
    for (int16_t id = kFirstEffectBrush; id <= kLastEffectBrush; ++id)
        tools.push_back(id);
    for (int16_t id : tools) {
        const std::string name = RTool::ToolName(uint32_t(id));
        SCOPED_TRACE(name);
        const bool effect = id >= kFirstEffectBrush;
        if (effect)
            staircase();
        else
            bands();
        const std::vector<uint32_t> before = canvasPixels();
        std::unique_ptr<RTool> tool = effect ? MakeWackyTool(id) : MakeRealMediaBrush(id);
        ASSERT_NE(tool, nullptr);
        strokeWith(*tool);
        const std::vector<uint32_t> after = canvasPixels();
        size_t changed = 0;
        for (size_t i = 0; i < after.size(); ++i)
            changed += after[i] != before[i];
        EXPECT_GT(changed, 100u);
        EXPECT_EQ(after.front(), before.front());
        EXPECT_EQ(after.back(), before.back());
        EXPECT_TRUE(matchesGolden("brush-" + name));
        driver.tell(RToolMgr::kKildMessage);
    }
}

} // namespace
} // namespace painttest
