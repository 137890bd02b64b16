/*
 * Runs the headless and the SDL stage renderers through the same order of calls: attach, set the
 * buffer rectangle and projection, create a texture, upload, draw, finish. The headless one is
 * checked pixel by pixel in its frame and in a saved PNG. The SDL ones run on the dummy video
 * driver and are checked by results and ownership only, and they skip where SDL offers no video or
 * renderer.
 */
#include "platform/display/StageRenderer.h"

#include "platform/display/png_frame.h"

#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using plat::HeadlessStageRenderer;
using plat::StageRect;

// The low default limit lets a texture only 65 wide go beyond it.
plat::StageRendererInfo info(int maxTexture = 64) {
    plat::StageRendererInfo i;
    i.vendor = "Test";
    i.maxTextureSize = maxTexture;
    return i;
}

// A 4 x 2 off-screen: left half red, right half blue.
std::vector<uint8_t> offscreen() {
    std::vector<uint8_t> p;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool red = x < 2;
            // Bytes in the order A, R, G, B; a row of four pixels is 16 bytes, the row length
            // passed to the uploads.
            p.insert(p.end(), {0xFF, uint8_t(red ? 0xFF : 0), 0, uint8_t(red ? 0 : 0xFF)});
        }
    return p;
}

TEST(HeadlessStageRenderer, UploadsAreCheckedAndDrawnScaled) {
    HeadlessStageRenderer r(8, 4, info());
    // Textures need an attached renderer; the name 0 means none was made.
    EXPECT_EQ(r.createTexture(4, 2), 0u) << "not attached";
    ASSERT_TRUE(r.attach());
    ASSERT_TRUE(r.setBufferRect({0, 0, 8, 4}));
    r.setProjection({0, 0, 4, 2});
    const uint32_t t = r.createTexture(4, 2);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(r.createTexture(65, 2), 0u) << "beyond the largest texture";
    const std::vector<uint8_t> p = offscreen();
    // Starting at x 1 with a width of 4 ends at 5, one past the texture's 4.
    EXPECT_FALSE(r.upload(t, 1, 0, 4, 2, p.data(), 16)) << "past the texture";
    EXPECT_FALSE(r.upload(t + 7, 0, 0, 4, 2, p.data(), 16)) << "no such texture";
    ASSERT_TRUE(r.upload(t, 0, 0, 4, 2, p.data(), 16));
    r.draw(t, 0, 0, {0, 0, 4, 2});
    r.finish();
    EXPECT_EQ(r.frames(), 1);
    // Twice the size: window pixel (3, 3) shows stage pixel (1, 1), red;
    // (4, 0) shows (2, 0), blue.
    const auto& f = r.frame();
    // Pixel (3, 3) starts at byte (3 * 8 + 3) * 4 = 108, and its red is byte 109. Pixel (4, 0)
    // starts at byte 16, with red at 17 and blue at 19.
    EXPECT_EQ(f[(3 * 8 + 3) * 4 + 1], 0xFF);
    EXPECT_EQ(f[(0 * 8 + 4) * 4 + 3], 0xFF);
    EXPECT_EQ(f[(0 * 8 + 4) * 4 + 1], 0x00);

    const plat::testing::TempFolder folder;
    const std::string path = (folder / "stage_renderer_test.png").string();
    ASSERT_TRUE(r.savePNG(path));
    plat::Frame back;
    ASSERT_TRUE(plat::readFramePNG(path, &back));
    // The PNG has to give back the same bytes in the same order, alpha included.
    EXPECT_EQ(back.pixels, f);
}

TEST(HeadlessStageRenderer, ADrawOutsideTheRectangleLeavesTheWindow) {
    HeadlessStageRenderer r(4, 2, info());
    ASSERT_TRUE(r.attach());
    r.setBufferRect({0, 0, 4, 2});
    r.setProjection({0, 0, 4, 2});
    const uint32_t t = r.createTexture(4, 2);
    const std::vector<uint8_t> p = offscreen();
    r.upload(t, 0, 0, 4, 2, p.data(), 16);
    // The whole texture is placed at the origin, but only stage x 2 to 4 is asked for. The frame
    // is read without finish(), since draw() already writes to it.
    r.draw(t, 0, 0, {2, 0, 4, 2});
    // Byte 1 is the red of pixel (0, 0), which would be 0xFF had the left half been drawn.
    EXPECT_EQ(r.frame()[1], 0) << "the left half was not asked for";
    EXPECT_EQ(r.frame()[2 * 4 + 3], 0xFF);
}

TEST(SDLStageRenderer, StreamingTexturesOnTheDummyDriver) {
    // Has to come before attach(), which starts SDL's video and so picks the driver.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto r = plat::makeSDLStageRenderer("stage test", 8, 4);
    ASSERT_NE(r, nullptr);
    // The factory itself refuses a size of zero, before any window exists.
    EXPECT_EQ(plat::makeSDLStageRenderer("too big", 0, 4), nullptr);
    if (!r->attach()) GTEST_SKIP() << "no SDL video here";
    EXPECT_FALSE(r->info().vendor.empty());
    EXPECT_GT(r->info().maxTextureSize, 0);
    ASSERT_TRUE(r->setBufferRect({0, 0, 8, 4}));
    r->setProjection({0, 0, 4, 2});
    const uint32_t t = r->createTexture(4, 2);
    ASSERT_NE(t, 0u);
    const std::vector<uint8_t> p = offscreen();
    // The data starts one pixel in, to match x 1, while the row length stays that of the whole
    // picture: a changed rectangle is uploaded straight from the full off-screen.
    EXPECT_TRUE(r->upload(t, 1, 0, 2, 1, p.data() + 4, 16)) << "a part only";
    // Only one texture was made, so the next name is unknown.
    EXPECT_FALSE(r->upload(t + 1, 0, 0, 1, 1, p.data(), 16));
    r->draw(t, 0, 0, {0, 0, 4, 2});
    r->finish();
    r->deleteTexture(t);
    r->detach();
}

} // namespace

#include <SDL2/SDL.h>

namespace {

TEST(SDLStageRenderer, OverTheDisplaysOwnRendererWhichItLeavesAlone) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(plat::makeSDLStageRendererOn(nullptr, 8, 4), nullptr);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video here";
    SDL_Window* window = SDL_CreateWindow("display", 0, 0, 8, 4, 0);
    SDL_Renderer* own = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    // Undoes just what was set up before skipping; the window may be missing as well.
    if (!own) {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no renderer on the dummy driver";
    }
    {
        // The inner block destroys the stage renderer before the check below, so that its
        // destructor is tested along with detach().
        auto r = plat::makeSDLStageRendererOn(own, 8, 4);
        ASSERT_NE(r, nullptr);
        // Succeeds at once, since the renderer was given at construction.
        ASSERT_TRUE(r->attach());
        ASSERT_TRUE(r->setBufferRect({0, 0, 8, 4}));
        r->setProjection({0, 0, 4, 2});
        const uint32_t t = r->createTexture(4, 2);
        ASSERT_NE(t, 0u);
        const std::vector<uint8_t> p = offscreen();
        EXPECT_TRUE(r->upload(t, 0, 0, 4, 2, p.data(), 16));
        r->finish();
        r->detach();
    }
    // Clearing works only on a living renderer, so success shows that neither detach() nor the
    // destructor destroyed it.
    EXPECT_EQ(SDL_RenderClear(own), 0) << "the display's renderer is still there";
    // The test made these and releases them in reverse order, the last call matching its own
    // SDL_InitSubSystem.
    SDL_DestroyRenderer(own);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
