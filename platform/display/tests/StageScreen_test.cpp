#include "platform/display/StageScreen.h"

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/StageRenderer.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

namespace {

constexpr int kW = 64, kH = 48;

// The stage's whole picture in one colour, A, R, G, B.
std::vector<uint8_t> filled(uint32_t rgb) {
    std::vector<uint8_t> p;
    for (int i = 0; i < kW * kH; ++i)
        p.insert(p.end(), {0xFF, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    return p;
}

// A headless display showing a stage beneath the window server's screen: a
// window that shows the stage, and others over it.
class StageScreen : public testing::Test {
  protected:
    void SetUp() override {
        plat::resetWindowServer(kW, kH);
        server = &plat::windowServer();
        ASSERT_TRUE(display.open(kW, kH, "stage"));
        plat::presentWindowServer(*server, &display, kW, kH);
        stageWindow = make(plat::WindowClass::Plain, {0, 0, kW, kH});
        plat::setStageWindow(stageWindow);
    }
    void TearDown() override {
        plat::setStageWindow(nullptr);
        plat::presentWindowServer(*server, nullptr, kW, kH);
        plat::resetWindowServer();
    }
    plat::Window* make(plat::WindowClass c, plat::Rect content) {
        plat::WindowSpec spec;
        spec.windowClass = c;
        spec.content = content;
        plat::Window* w = server->createWindow(spec);
        server->show(w);
        return w;
    }
    // Draws the stage in one colour and finishes its frame.
    void drawStage(plat::StageRenderer& stage, uint32_t rgb) {
        const std::vector<uint8_t> p = filled(rgb);
        if (!texture) {
            ASSERT_TRUE(stage.attach());
            ASSERT_TRUE(stage.setBufferRect({0, 0, kW, kH}));
            stage.setProjection({0, 0, kW, kH});
            texture = stage.createTexture(kW, kH);
            ASSERT_NE(texture, 0u);
        }
        ASSERT_TRUE(stage.upload(texture, 0, 0, kW, kH, p.data(), size_t(kW) * 4));
        stage.draw(texture, 0, 0, {0, 0, kW, kH});
        stage.finish();
    }
    uint32_t frameRGB(int x, int y) const {
        const uint8_t* p = display.lastFrame().data() + (size_t(y) * kW + size_t(x)) * 4;
        return uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    uint32_t screenRGB(int x, int y) const {
        const plat::RGB c = server->screen().colorOf(server->screen().pixel(x, y));
        return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }

    plat::HeadlessDisplay display;
    plat::WindowServer* server = nullptr;
    plat::Window* stageWindow = nullptr;
    uint32_t texture = 0;
};

// Each frame shows the stage where the stage window shows, and every window
// in front of it over the stage: after a stage frame and after a screen
// change alike.
TEST_F(StageScreen, AWindowOverTheStageShowsInTheFrame) {
    std::unique_ptr<plat::StageRenderer> stage = display.makeStageRenderer(kW, kH);
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(display.showsStage());
    EXPECT_EQ(display.makeStageRenderer(kW, kH), nullptr) << "one stage at a time";
    drawStage(*stage, 0xFF0000);
    server->compose();
    EXPECT_EQ(frameRGB(5, 30), 0xFF0000u);

    plat::Window* front = make(plat::WindowClass::Plain, {30, 10, 50, 30});
    server->compose();
    const uint32_t frontColour = screenRGB(40, 20);
    EXPECT_NE(frontColour, 0xFF0000u);
    EXPECT_EQ(frameRGB(40, 20), frontColour);
    EXPECT_EQ(frameRGB(5, 30), 0xFF0000u);

    drawStage(*stage, 0x00C000);
    EXPECT_EQ(frameRGB(40, 20), frontColour);
    EXPECT_EQ(frameRGB(5, 30), 0x00C000u);

    // The clear area is the stage window's content less what covers it.
    const plat::Region clear = plat::stageClearArea(*server, stageWindow);
    EXPECT_TRUE(clear.contains(5, 30));
    EXPECT_FALSE(clear.contains(40, 20));
    server->hide(front);
    EXPECT_TRUE(plat::stageClearArea(*server, stageWindow).contains(40, 20));

    // Without the stage the screen is shown as it is.
    stage.reset();
    EXPECT_FALSE(display.showsStage());
    server->compose();
    EXPECT_EQ(frameRGB(5, 30), screenRGB(5, 30));
}

// A frame whose content is opaque only in its middle.
class MiddleOpaque final : public plat::WindowDefinition {
  public:
    plat::Region partRegion(const plat::Window&, plat::WindowRegionCode) const override { return {}; }
    plat::Rect structureFor(const plat::Window&, const plat::Rect& content) const override {
        return content;
    }
    void drawFrame(const plat::Window&, plat::GraphicsPort&) const override {}
    std::optional<plat::Region> opaqueRegion(const plat::Window& w) const override {
        const plat::Rect& c = w.contentBounds();
        return plat::Region({c.left + 4, c.top + 4, c.right - 4, c.bottom - 4});
    }
};

// The see-through edge of a window over the stage lies over the stage's
// picture, not over the stage window's own pixels.
TEST_F(StageScreen, ASeeThroughWindowLiesOverTheStage) {
    std::unique_ptr<plat::StageRenderer> stage = display.makeStageRenderer(kW, kH);
    ASSERT_NE(stage, nullptr);
    plat::WindowSpec spec;
    spec.content = {20, 22, 44, 46}; // below the menu bar
    spec.definition = std::make_shared<MiddleOpaque>();
    plat::Window* shadow = server->createWindow(spec);
    server->show(shadow);
    plat::Surface& pixels = shadow->port().surface();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            pixels.setPixel(x, y, 0x80000000u); // half-seen black
    server->flushPort(shadow);
    drawStage(*stage, 0xFF0000);
    server->compose();
    EXPECT_EQ(frameRGB(21, 23), 0x7F0000u); // the stage at half strength
    EXPECT_EQ(frameRGB(5, 30), 0xFF0000u);
    // The opaque middle covers the stage; the edge does not.
    const plat::Region clear = plat::stageClearArea(*server, stageWindow);
    EXPECT_FALSE(clear.contains(32, 34));
    EXPECT_TRUE(clear.contains(21, 23));
}

TEST_F(StageScreen, NoStageWindowNoClearArea) {
    plat::setStageWindow(nullptr);
    EXPECT_TRUE(plat::stageClearArea(*server, nullptr).empty());
    server->hide(stageWindow);
    EXPECT_TRUE(plat::stageClearArea(*server, stageWindow).empty());
}

} // namespace
