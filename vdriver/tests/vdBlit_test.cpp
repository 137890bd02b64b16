/*
 * Tests how the finished stage reaches the window, first as a plan and then as real blits. The
 * plan tests feed hand-made requests to vdPlanTiles and check the rectangles that come back, with
 * no driver running. The blit tests install a headless renderer, start the driver, load one orange
 * sprite and let vdScreenUpdate do the work. They then compare the renderer's frame with the stage
 * bytes, or read the window port when the driver copies instead. The last tests check scaling and
 * display mode choices without the stage fixture.
 */
#include "vdriver/tests/StageFixture.h"

#include "platform/display/DisplayModes.h"
#include "platform/display/StageRenderer.h"
#include "vdriver/vdTiles.h"

namespace {

using namespace vdtest;

// ---- the tile plan -------------------------------------------------------------------

// A request for an off-screen of rowPixels x rows 32-bit pixels.
vdTileRequest request(uint32_t target, int32_t maxTexture, int rowPixels, int rows, dcRect v) {
    vdTileRequest q;
    q.target = target;
    q.maxTextureSize = maxTexture;
    // The row length is in bytes: 1024 pixels give 4096, a whole number of 32-byte units, which
    // the texture range test depends on.
    q.rowBytes = uint32_t(rowPixels) * 4;
    q.stageRows = rows;
    q.visible = v;
    return q;
}

TEST(vdPlanTiles, OneAnySizeTextureHoldsTheVisibleStage) {
    const vdTilePlan p =
        vdPlanTiles(request(kvdTextureRectangle, 4096, 1024, 1024, {0, 0, 640, 480}));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.textureCount, 1u);
    ASSERT_EQ(p.tiles.size(), 1u);
    EXPECT_EQ(p.tiles[0].source, (dcRect{0, 0, 640, 480}));
    EXPECT_EQ(p.tiles[0].destination, (dcRect{0, 0, 640, 480}));
}

TEST(vdPlanTiles, PowerOfTwoTilesShrinkToWhatIsLeftAndStayInsideTheOffscreen) {
    const vdTilePlan p = vdPlanTiles(request(kvdTexture2D, 256, 640, 480, {0, 0, 640, 480}));
    ASSERT_TRUE(p.ok);
    // Three columns (256, 256 and 128 wide) by two rows make six textures.
    EXPECT_EQ(p.textureCount, 6u);
    ASSERT_EQ(p.tiles.size(), 6u);
    EXPECT_EQ(p.tiles[0].source, (dcRect{0, 0, 256, 256}));
    EXPECT_EQ(p.tiles[2].source, (dcRect{512, 0, 640, 256})) << "128 columns left";
    EXPECT_EQ(p.tiles[2].destination, (dcRect{512, 0, 640, 256}));
    // The second row needs 224 rows; its 256-row texture moves up to end
    // at the off-screen's last row.
    EXPECT_EQ(p.tiles[3].source, (dcRect{0, 224, 256, 480}));
    // The source keeps all 256 rows of the texture, but its first 32 rows (224 to 255) were
    // already drawn by the tile above, so the destination covers just the 224 rows still missing.
    EXPECT_EQ(p.tiles[3].destination, (dcRect{0, 256, 256, 480}));
}

TEST(vdPlanTiles, TheTileHalvesWhileLargerThanTheOffscreen) {
    const vdTilePlan p = vdPlanTiles(request(kvdTexture2D, 2048, 640, 480, {0, 0, 600, 400}));
    ASSERT_TRUE(p.ok);
    // The width halves 2048, 1024, 512 until it fits in 640; the height goes one step further, to
    // 256, because 512 is more than 480. A 600 x 400 visible area then needs two columns and two
    // rows.
    EXPECT_EQ(p.tileWidth, 512);
    EXPECT_EQ(p.tileHeight, 256);
    EXPECT_EQ(p.textureCount, 4u);
}

TEST(vdPlanTiles, ATextureRangeWidensTheSpanToWhole32ByteUnits) {
    vdTileRequest q = request(kvdTextureRectangle, 4096, 1024, 1024, {3, 10, 637, 470});
    q.textureRange = true;
    vdTilePlan p = vdPlanTiles(q);
    ASSERT_TRUE(p.ok);
    // At 4 bytes a pixel a 32-byte unit is 8 pixels, so left 3 goes down to 0 and right 637 goes
    // up to 640. The rows are left as they were.
    EXPECT_EQ(p.span, (dcRect{0, 10, 640, 470}));
    q.rowBytes = 4084; // not a multiple of 32
    // With rows of 4084 bytes a column has a different alignment in each row, so the span is not
    // widened and stays the visible rectangle.
    p = vdPlanTiles(q);
    EXPECT_EQ(p.span, (dcRect{3, 10, 637, 470}));
}

TEST(vdPlanTiles, Refusals) {
    vdTileRequest q = request(kvdTextureRectangle, 0, 640, 480, {0, 0, 640, 480});
    EXPECT_FALSE(vdPlanTiles(q).ok) << "no largest texture";
    // Each fault is put right before the next one is set, so a refusal can be blamed on a single
    // field.
    q.maxTextureSize = 1024;
    q.bytesPerPixel = 2;
    EXPECT_FALSE(vdPlanTiles(q).ok) << "16-bit pixels";
    q.bytesPerPixel = 4;
    q.visible = {0, 0, 700, 480};
    EXPECT_FALSE(vdPlanTiles(q).ok) << "V outside the off-screen";
}

// ---- blits ------------------------------------------------------------------------------

plat::StageRendererInfo offered(const char* vendor = "Test", int maxTexture = 4096) {
    plat::StageRendererInfo info;
    info.vendor = vendor;
    info.maxTextureSize = maxTexture;
    return info;
}

class vdBlitTest : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        add(kvdTypeFrames, 100, frameBlock({{20, 20, 0xFF8000}}));
        add(kvdTypeScript, 100, Script(100, {0, 0, 20, 20}).frames({{1, 0, 0}}).end().b);
    }
    // The renderer is handed over before start-up and the frames are loaded after it. A failed
    // ASSERT here ends just this helper, not the test that called it.
    void startWith(plat::StageRenderer* renderer) {
        vdSetStageRenderer(renderer);
        start();
        ASSERT_EQ(vdAnimLoad(100, 1, 0, false, -1), 0);
    }
    vObject* sprite(dcPoint at) {
        // Animation 100 must already be loaded, so startWith comes before this. voCreate gives
        // back an id, and the object has to be looked up from it.
        const int16_t id = voCreate(kvoStopAtEnd, 100, &at);
        vObject* o = voFindById(id);
        o->isDue = nullptr;
        return o;
    }
    // Kept until after the driver's shutdown in TearDown.
    plat::HeadlessStageRenderer& make(int w, int h, plat::StageRendererInfo info) {
        // Call this once in a test: the driver is given a plain pointer, and a second call would
        // destroy the renderer it points to.
        renderer_ = std::make_unique<plat::HeadlessStageRenderer>(w, h, std::move(info));
        return *renderer_;
    }
    std::unique_ptr<plat::HeadlessStageRenderer> renderer_;
    uint32_t windowPixel(int x, int y) const {
        // The bytes lie in memory as alpha, red, green, blue. Joining them one at a time gives
        // 0xFFFF8000 for the sprite's orange whatever the byte order of the host.
        const uint8_t* p = dcPortAt(windowPort)->pixMap()->row(y) + x * 4;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
};

TEST_F(vdBlitTest, TheFirstBlitLoadsTheStageLaterOnesUploadOnlyTheChange) {
    plat::HeadlessStageRenderer& renderer = make(640, 480, offered());
    startWith(&renderer);
    vObject* o = sprite({0, 0});
    vdInvalidateStage();
    vdScreenUpdate(true);
    EXPECT_EQ(renderer.textureCount(), 1u);
    ASSERT_EQ(renderer.uploads().size(), 1u);
    EXPECT_EQ(renderer.uploads()[0].rect.right, 640) << "loaded whole";
    EXPECT_EQ(renderer.frame(), stageBytes());

    // Forgetting the first, whole upload lets the next count show just what the move caused.
    renderer.clearUploads();
    voMoveTo(o, {5, 3});
    vdScreenUpdate(true);
    ASSERT_EQ(renderer.uploads().size(), 1u);
    const plat::StageRect r = renderer.uploads()[0].rect;
    // A 20-pixel sprite moved by (5, 3) sweeps 20 + 5 columns and 20 + 3 rows; the 2 leaves room
    // for half a pixel rounded outwards on each side.
    EXPECT_LE(r.right - r.left, 25 + 2) << "only the old and new places (and half a pixel)";
    EXPECT_LE(r.bottom - r.top, 23 + 2);
    EXPECT_EQ(renderer.frame(), stageBytes());

    renderer.clearUploads();
    vdScreenUpdate(true);
    EXPECT_TRUE(renderer.uploads().empty()) << "an empty dirty region blits nothing";
}

TEST_F(vdBlitTest, TilesAreDrawnOneByOneAcrossTheirBorders) {
    plat::StageRendererInfo info = offered("Test", 256);
    // Without any-size textures the plan falls back to power-of-two tiles, here the same six as in
    // the plan test for 640 x 480 with a largest texture of 256.
    info.anySizeTextures = false;
    plat::HeadlessStageRenderer& renderer = make(640, 480, info);
    startWith(&renderer);
    vObject* o = sprite({0, 0});
    vdInvalidateStage();
    vdScreenUpdate(true);
    EXPECT_EQ(renderer.textureCount(), 6u);
    renderer.clearUploads();
    voMoveTo(o, {250, 250}); // across the four tiles at (256, 256)
    vdScreenUpdate(true);
    EXPECT_GE(renderer.uploads().size(), 4u);
    EXPECT_EQ(renderer.frame(), stageBytes());
}

TEST_F(vdBlitTest, TheScaledWindowShowsTheStageScaled) {
    plat::HeadlessStageRenderer& renderer = make(320, 240, offered());
    // Window and picture are both half the stage's size, so window pixel (5, 5) shows stage point
    // (10, 10) and (15, 15) shows (30, 30). The layout is set before the driver starts.
    layout.windowRect = {0, 0, 320, 240};
    layout.pictureRect = {0, 0, 320, 240};
    startWith(&renderer);
    sprite({0, 0});
    vdInvalidateStage();
    vdScreenUpdate(true);
    const auto& f = renderer.frame();
    auto at = [&](int x, int y) {
        const uint8_t* p = &f[(size_t(y) * 320 + x) * 4];
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    EXPECT_EQ(at(5, 5), 0xFFFF8000u);
    EXPECT_EQ(at(15, 15), 0xFF000080u);
}

// One renderer set-up and the path it should lead to: failAttach makes the renderer refuse to
// attach, and texturePath is the expected outcome, true for textures and false for the copy into
// the window.
struct PathCase {
    const char* name;
    const char* vendor;
    bool clientStorage;
    bool failAttach;
    bool texturePath;
};

class BlitPaths : public vdBlitTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(BlitPaths, TexturesOrTheCopyIntoTheWindow) {
    const PathCase& c = GetParam();
    plat::StageRendererInfo info = offered(c.vendor);
    info.clientStorage = c.clientStorage;
    plat::HeadlessStageRenderer& renderer = make(640, 480, info);
    renderer.failAttach = c.failAttach;
    startWith(&renderer);
    sprite({0, 0});
    vdInvalidateStage();
    vdScreenUpdate(true);
    EXPECT_EQ(renderer.frames() > 0, c.texturePath);
    // The texture path never writes to the window port, so its pixel stays 0 there; the copy path
    // leaves the sprite's orange.
    EXPECT_EQ(windowPixel(5, 5), c.texturePath ? 0u : 0xFFFF8000u);
    // Once refused, never tried again.
    renderer.failAttach = false;
    // In the no_context case the renderer would now attach, so a frame count still at zero shows
    // that the driver remembers the refusal.
    vdInvalidateStage();
    vdScreenUpdate(true);
    EXPECT_EQ(renderer.frames() > 0, c.texturePath);
}

// Each row after the first changes one thing from the usable set-up, so a wrong path points to
// that condition. The names become part of the test names and must stay unique, with letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Renderers, BlitPaths,
    ::testing::Values(PathCase{"usable", "Test", true, false, true},
                      PathCase{"refused_vendor", "Intel Inc.", true, false, false},
                      PathCase{"no_vendor", "", true, false, false},
                      PathCase{"one_to_one_without_client_storage", "Test", false, false, false},
                      PathCase{"no_context", "Test", true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(vdBlitTest, SuspendedOrWithoutAWindowNothingIsBlitted) {
    plat::HeadlessStageRenderer& renderer = make(640, 480, offered());
    startWith(&renderer);
    sprite({0, 0});
    state.blit.blitSuspended = 1;
    vdInvalidateStage();
    vdScreenUpdate(true);
    EXPECT_EQ(renderer.frames(), 0);
    state.blit.blitSuspended = 0;
    // A window of no width takes no blit. With the real rectangle back, the same call draws
    // exactly one frame, so neither hold-off leaves blitting switched off.
    layout.windowRect = {0, 0, 0, 480};
    vdScreenBlitVisible();
    EXPECT_EQ(renderer.frames(), 0);
    layout.windowRect = kStage;
    vdScreenBlitVisible();
    EXPECT_EQ(renderer.frames(), 1);
}

TEST_F(vdBlitTest, WithoutARendererTheCopyPathServes) {
    // A null renderer is a valid choice. The result is then read from the window port, as there is
    // no renderer frame to look at.
    startWith(nullptr);
    sprite({10, 10});
    vdInvalidateStage();
    vdScreenUpdate(true);
    EXPECT_EQ(windowPixel(5, 5), 0xFFFF8000u);
    EXPECT_EQ(windowPixel(30, 30), 0xFF000080u);
    EXPECT_EQ(state.blit.flushPending, 0);
}

TEST(vdBlitInterpolation, ByThePictureWidth) {
    // A picture wider than the stage, a narrower one and an equal one each give their own value.
    EXPECT_EQ(vdBlitInterpolation({0, 0, 1280, 960}, kStage), 3);
    EXPECT_EQ(vdBlitInterpolation({0, 0, 320, 240}, kStage), 2);
    EXPECT_EQ(vdBlitInterpolation(kStage, kStage), 0);
}

TEST(vdDisplayMode, OnlyAnExactModeSwitches) {
    plat::installDisplayModes(std::make_unique<plat::DisplayModes>(plat::makeHeadlessModeSource()));
    EXPECT_EQ(vdSetDisplayMode(800, 600, 32), 0);
    EXPECT_EQ(plat::displayModes().current(), (plat::DisplayMode{800, 600, 32}));
    // No mode matches 700 x 500 exactly, so the call fails and the mode set before stays current;
    // no nearest mode is picked.
    EXPECT_EQ(vdSetDisplayMode(700, 500, 32), -1);
    EXPECT_EQ(plat::displayModes().current(), (plat::DisplayMode{800, 600, 32}));
    EXPECT_EQ(vdRestoreDisplayMode(), 0);
    // The installed mode list outlives this test, so a fresh one replaces it and later tests do
    // not inherit the switches made here.
    plat::installDisplayModes(std::make_unique<plat::DisplayModes>(plat::makeHeadlessModeSource()));
}

} // namespace
