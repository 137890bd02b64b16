/*
 * Checks the off-screen context on Mesa's software renderer with a target of 8 x 6 pixels. The
 * fixture makes a fresh context and target for each of its tests, which then upload or clear, draw
 * through plat::gl and compare the bytes that readBack returns. The last test stands apart from
 * the fixture, because it needs creation to fail.
 */
#include "platform/gl/GL.h"
#include "platform/gl/GLContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace plat;

class OffscreenGL : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the first context, since the display is opened once for the whole process.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        context = GLContext::create();
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->setTargetSize(8, 6));
    }
    // A top-down projection of the whole target, one unit a pixel.
    void pixelProjection() {
        gl::Viewport(0, 0, 8, 6);
        gl::MatrixMode(gl::kProjection);
        gl::LoadIdentity();
        // y = 0 at the bottom of OpenGL's window is row 0 of the buffer, so a growing y moves down
        // the picture.
        gl::Ortho(0, 8, 0, 6, -1, 1);
        gl::MatrixMode(gl::kModelview);
        gl::LoadIdentity();
    }
    std::unique_ptr<GLContext> context;
};

TEST_F(OffscreenGL, RunsOnMesaInTheCompatibilityProfile) {
    EXPECT_NE(context->renderer().find("llvmpipe"), std::string::npos) << context->renderer();
    // Display lists are there: a compatibility profile.
    const uint32_t list = gl::GenLists(2);
    EXPECT_NE(list, 0u);
    gl::NewList(list, gl::kCompile);
    gl::EndList();
    EXPECT_TRUE(gl::IsList(list));
    gl::DeleteLists(list, 2);
}

TEST_F(OffscreenGL, PixelsGoInAndComeBackUnchangedWhereNothingIsDrawn) {
    // Rows of 10 pixels (a wider buffer than the target), B, G, R, A bytes.
    std::vector<uint8_t> in(10 * 4 * 6), out(10 * 4 * 6, 0xEE);
    // Multiplying by 7 gives the 240 bytes different values modulo 256, so a shifted or swapped
    // byte shows.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = uint8_t(i * 7);
    context->upload(in.data(), 40, {0, 0, 8, 6});
    context->readBack(out.data(), 40, {2, 1, 5, 4});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            for (int c = 0; c < 4; ++c) {
                const size_t at = size_t(y) * 40 + size_t(x) * 4 + size_t(c);
                const bool inside = x >= 2 && x < 5 && y >= 1 && y < 4;
                // Bytes outside the rectangle must keep the 0xEE fill.
                ASSERT_EQ(out[at], inside ? in[at] : 0xEE) << x << "," << y;
            }
}

TEST_F(OffscreenGL, DrawingLandsTopDownAndLeavesAlphaAsUploaded) {
    std::vector<uint8_t> pixels(8 * 4 * 6);
    for (size_t i = 0; i < pixels.size(); i += 4) { // opaque white, alpha 200 to see it kept
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
        pixels[i + 3] = 200;
    }
    context->upload(pixels.data(), 32, {0, 0, 8, 6});
    pixelProjection();
    gl::Color4ub(255, 0, 0, 255);
    gl::Rectf(0, 0, 3, 2); // rows 0 and 1, the top of the buffer
    context->readBack(pixels.data(), 32, {0, 0, 8, 6});
    auto at = [&](int x, int y) { return &pixels[size_t(y) * 32 + size_t(x) * 4]; };
    EXPECT_EQ((std::vector<uint8_t>(at(1, 1), at(1, 1) + 4)),
              (std::vector<uint8_t>{0, 0, 255, 200}));
    // Pixel centres decide: x = 3.5 lies outside the rectangle, so column 3 stays white.
    EXPECT_EQ((std::vector<uint8_t>(at(3, 1), at(3, 1) + 4)),
              (std::vector<uint8_t>{255, 255, 255, 200}));
    EXPECT_EQ((std::vector<uint8_t>(at(1, 2), at(1, 2) + 4)),
              (std::vector<uint8_t>{255, 255, 255, 200}));
}

TEST_F(OffscreenGL, SamplesAntialiasEdgesAndAreResolvedWhenRead) {
    // A triangle across the target: with samples its slanted edge comes
    // back with part-covered pixels; without, every pixel is in or out.
    for (int samples : {0, 4}) {
        ASSERT_TRUE(context->setSamples(samples));
        ASSERT_TRUE(context->setTargetSize(8, 6));
        context->clear({0, 0, 8, 6}, 0);
        // clear left alpha unwritten; coverage is counted in alpha here, so it is turned on again.
        gl::ColorMask(true, true, true, true);
        pixelProjection();
        gl::Color4ub(255, 255, 255, 255);
        gl::Begin(gl::kTriangles);
        gl::Vertex2f(0, 0);
        gl::Vertex2f(8, 0);
        gl::Vertex2f(0, 6);
        gl::End();
        // The fill's alpha, 0x12, is neither 0 nor 255, so a pixel left unread counts as partial
        // and fails the pass without samples.
        std::vector<uint32_t> px(8 * 6, 0x12345678u);
        context->readBack(reinterpret_cast<uint8_t*>(px.data()), 8 * 4, {0, 0, 8, 6});
        int partial = 0, full = 0;
        for (uint32_t p : px) {
            partial += (p >> 24) != 0 && (p >> 24) != 255;
            full += (p >> 24) == 255;
        }
        EXPECT_GT(full, 10) << samples;
        if (samples) {
            EXPECT_GT(partial, 3);
        } else {
            EXPECT_EQ(partial, 0);
        }
    }
}

TEST(OffscreenGLSwitchedOff, MakesNoContext) {
    setenv("DAUBERY_GL", "off", 1);
    EXPECT_EQ(GLContext::create(), nullptr);
    // create reads the variable each time, so leaving it set would make later tests fail.
    unsetenv("DAUBERY_GL");
}

} // namespace
