/*
 * Checks that GL drawing done between beginFrame and endFrame reaches the right pixels of an
 * offscreen port. The fixture supplies two 32-bit ports and a context. A drawing test attaches a
 * port, opens a frame over a rectangle, issues plain GL calls, closes the frame and reads the port
 * back. Attaching has to come first, since beginFrame refuses to start without a world. The last
 * two tests stand apart: one runs the context with GL turned off, the other checks the 3x3 matrix
 * helpers.
 */
#include "flash/gl/openGLRenderingContext.h"

#include "painting/tools/ToolHelpers.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gl/GL.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace swf;
namespace gl = plat::gl;

// Opaque red as OpenGL leaves it in memory (B, G, R, A), read in the port's
// order (A, R, G, B): the tools swap it into place.
constexpr uint32_t kGLRed = 0x0000FFFF;

class GLRenderingContext : public ::testing::Test {
  protected:
    void SetUp() override {
        // Mesa looks at this variable when it picks a driver, so it is set before a test can
        // attach. The last argument replaces a value already in the environment.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        world = plat::GraphicsPort::createOffscreen(120, 80, 32);
        other = plat::GraphicsPort::createOffscreen(30, 20, 32);
        // White differs from kGLRed, so a pixel no drawing reached can be told from a drawn one.
        // The second port stays unfilled because no test reads its pixels.
        fill(*world, 0xFFFFFFFF);
    }
    static void fill(plat::GraphicsPort& port, uint32_t value) {
        for (int y = 0; y < port.surface().height(); ++y)
            for (int x = 0; x < port.surface().width(); ++x)
                port.surface().setPixel(x, y, value);
    }
    uint32_t at(int x, int y) const { return world->surface().pixel(x, y); }
    // Needs an open frame. Callers pass half coordinates, the centres of pixels: 10.5 lands in
    // pixel 10, with no rounding at a pixel's edge.
    void points(std::initializer_list<std::pair<float, float>> list) {
        gl::Color4ub(255, 0, 0, 255);
        gl::Begin(gl::kPoints);
        for (auto [x, y] : list)
            gl::Vertex2f(x, y);
        gl::End();
    }
    // The ports are declared before the context, so the context is destroyed first, while a world
    // it is still attached to exists.
    std::unique_ptr<plat::GraphicsPort> world, other;
    openGLRenderingContext context;
};

TEST_F(GLRenderingContext, TheContextAndWhatWasMadeInItOutliveAttachesAndDetaches) {
    ASSERT_EQ(context.attachGWorld(world.get(), 120, 80, 0, 0, 120, 80), 0);
    plat::GLContext* first = context.surface().context();
    ASSERT_NE(first, nullptr);
    context.makeCurrent();
    // The empty list serves as a token of the GL context. List names belong to the context that
    // made them, so IsList would answer false if a later attach had quietly made a new one.
    const uint32_t list = gl::GenLists(1);
    gl::NewList(list, gl::kCompile);
    gl::EndList();
    EXPECT_EQ(context.attachGWorld(world.get(), 120, 80, 10, 10, 50, 50), 0);
    EXPECT_EQ(context.surface().context(), first);
    context.makeCurrent();
    EXPECT_TRUE(gl::IsList(list)); // still the same context
    EXPECT_EQ(context.attachGWorld(other.get(), 30, 20, 0, 0, 30, 20), 0);
    EXPECT_EQ(context.surface().world(), other.get());
    // Detaching drops the world but keeps the GL context, which is why makeCurrent and IsList
    // still work below while beginFrame fails.
    context.detach();
    EXPECT_EQ(context.pixelBufferInfo(nullptr, nullptr, nullptr), 0);
    context.makeCurrent();
    EXPECT_TRUE(gl::IsList(list)); // a tool's lists survive another tool's detach
    EXPECT_FALSE(context.beginFrame({0, 0, 10, 10}, 0)); // no world to draw into
    EXPECT_EQ(context.attachGWorld(world.get(), 120, 80, 0, 0, 120, 80), 0);
    EXPECT_EQ(context.surface().context(), first);
    context.makeCurrent();
    EXPECT_TRUE(gl::IsList(list));
    context.releaseCurrent();
}

TEST_F(GLRenderingContext, AWorldThatIsNotThirtyTwoBitsIsNotAttached) {
    auto grey = plat::GraphicsPort::createOffscreen(8, 8, 8);
    EXPECT_EQ(context.attachGWorld(grey.get(), 8, 8, 0, 0, 8, 8), openGLSurface::kError);
    EXPECT_EQ(context.attachGWorld(nullptr, 8, 8, 0, 0, 8, 8), openGLSurface::kError);
    // Each test gets a fresh fixture, so null here shows that refused attaches leave no GL context
    // behind.
    EXPECT_EQ(context.surface().context(), nullptr);
}

TEST_F(GLRenderingContext, TheProjectionPutsTheRectanglesCornersOnTheViewportsCorners) {
    ASSERT_EQ(context.attachGWorld(world.get(), 120, 80, 10, 20, 110, 70), 0);
    ASSERT_TRUE(context.beginFrame({10, 20, 110, 70}, 0));
    // Right and bottom are exclusive: the rectangle 10..110 by 20..70 ends at pixel (109, 69). 9.5
    // is just left of it and 70.5 just below. An upside-down projection would put the first point
    // on row 69 and fail.
    points({{10.5f, 20.5f}, {109.5f, 69.5f}, {9.5f, 20.5f}, {60.5f, 70.5f}});
    context.endFrame();
    // The two points outside the rectangle are clipped away.
    EXPECT_EQ(at(10, 20), kGLRed);
    EXPECT_EQ(at(109, 69), kGLRed);
    EXPECT_EQ(at(9, 20), 0xFFFFFFFFu);
    EXPECT_EQ(at(60, 70), 0xFFFFFFFFu);
}

TEST_F(GLRenderingContext, AnEmptyFrameChangesNoPixel) {
    // The unsigned products wrap and scatter values over all four bytes, alpha included, so a
    // shifted row, a flip or swapped channels would show in the comparison.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            world->surface().setPixel(x, y, uint32_t(x * 2654435761u ^ y * 40503u));
    // Copies whole rows by rowBytes, so any padding at the row ends is compared too.
    std::vector<uint8_t> before(world->surface().data(),
                                world->surface().data() + 80 * world->surface().rowBytes());
    ASSERT_EQ(context.attachGWorld(world.get(), 120, 80, 0, 0, 120, 80), 0);
    ASSERT_TRUE(context.beginFrame({0, 0, 120, 80}, 1));
    context.endFrame();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), world->surface().data()));
}

TEST_F(GLRenderingContext, ARedQuadLandsRedAndOpaqueInThePortsByteOrder) {
    fill(*world, 0xFF0000FF); // opaque blue
    ASSERT_EQ(context.attachGWorld(world.get(), 120, 80, 0, 0, 120, 80), 0);
    const dcRect quad{20, 10, 40, 30};
    // The world is swapped to GL's byte order before the frame and back after it. Two swaps cancel
    // out, so pixels outside the quad must come back as the same blue.
    Pictorion::SwapPixelBytesInRect(&context, 0, 0, 120, 80);
    ASSERT_TRUE(context.beginFrame({0, 0, 120, 80}, 0));
    gl::Color4f(1, 0, 0, 0.5f); // half covering: blue shows through, alpha stays
    gl::Rectf(quad.left, quad.top, quad.right, quad.bottom);
    context.endFrame();
    Pictorion::SwapPixelBytesInRect(&context, 0, 0, 120, 80);
    // (25, 15) is inside the quad. Half of 255 is 127.5, so red and blue may each round either
    // way. (19, 15) is one pixel left of the quad and (25, 30) is on its exclusive bottom row.
    const uint32_t mixed = at(25, 15);
    EXPECT_EQ(mixed >> 24, 0xFFu);
    EXPECT_NEAR(int((mixed >> 16) & 0xFF), 128, 1);
    EXPECT_EQ((mixed >> 8) & 0xFF, 0u);
    EXPECT_NEAR(int(mixed & 0xFF), 127, 1);
    EXPECT_EQ(at(19, 15), 0xFF0000FFu);
    EXPECT_EQ(at(25, 30), 0xFF0000FFu);
}

TEST_F(GLRenderingContext, ALimitedFrameMovesOnlyTheLimitedPixels) {
    ASSERT_EQ(context.attachGWorld(world.get(), 120, 80, 0, 0, 120, 80), 0);
    // Set before beginFrame. Both points are drawn, but (50, 50) is outside the 30 by 30 limit and
    // must not reach the world.
    context.limitTransfer({0, 0, 30, 30});
    ASSERT_TRUE(context.beginFrame({0, 0, 120, 80}, 0));
    points({{5.5f, 5.5f}, {50.5f, 50.5f}});
    context.endFrame();
    EXPECT_EQ(at(5, 5), kGLRed);
    EXPECT_EQ(at(50, 50), 0xFFFFFFFFu);
    // The limit was for that frame only.
    ASSERT_TRUE(context.beginFrame({0, 0, 120, 80}, 0));
    points({{50.5f, 50.5f}});
    context.endFrame();
    EXPECT_EQ(at(50, 50), kGLRed);
}

TEST_F(GLRenderingContext, AFrameStartedWhiteIgnoresTheWorldsPixelsItCovers) {
    fill(*world, 0xFF102030);
    ASSERT_EQ(context.attachGWorld(world.get(), 120, 80, 0, 0, 120, 80), 0);
    context.limitTransfer({10, 10, 20, 20});
    context.startWhite();
    ASSERT_TRUE(context.beginFrame({0, 0, 120, 80}, 0));
    points({{12.5f, 12.5f}});
    context.endFrame();
    EXPECT_EQ(at(15, 15), 0xFFFFFFFFu); // opaque white, whatever the world held
    EXPECT_EQ(at(12, 12), kGLRed);
    EXPECT_EQ(at(25, 25), 0xFF102030u); // outside the frame's pixels
    // The next frame copies the world in again.
    ASSERT_TRUE(context.beginFrame({0, 0, 120, 80}, 0));
    // An empty frame over the whole world: if the white start had lasted, (25, 25) would now be
    // white.
    context.endFrame();
    EXPECT_EQ(at(25, 25), 0xFF102030u);
    EXPECT_EQ(at(15, 15), 0xFFFFFFFFu);
}

TEST(GLRenderingContextOff, WithoutEGLNothingAttachesAndNothingIsDrawn) {
    setenv("DAUBERY_GL", "off", 1);
    auto world = plat::GraphicsPort::createOffscreen(8, 8, 32);
    openGLRenderingContext context;
    EXPECT_EQ(context.attachGWorld(world.get(), 8, 8, 0, 0, 8, 8), openGLSurface::kError);
    EXPECT_FALSE(context.beginFrame({0, 0, 8, 8}, 0));
    // Ending a frame that was refused must be harmless.
    context.endFrame();
    // The environment belongs to the whole process, so a leftover value could turn GL off for
    // later tests. The checks above are EXPECTs, which let a failing test still get here.
    unsetenv("DAUBERY_GL");
}

TEST(Matrix3, InverseAndDeterminant) {
    struct Case {
        Matrix3 m;
        Matrix3 inverse;
        double det;
    };
    // Translation sits in the last row. For the second case the scale 2 inverts to 0.5 and the
    // translation (10, 20) to (-5, -10), with determinant 2 * 2 * 1 = 4.
    const Case cases[] = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1},
        {{{2, 0, 0}, {0, 2, 0}, {10, 20, 1}}, {{0.5, 0, 0}, {0, 0.5, 0}, {-5, -10, 1}}, 4},
        {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(determinant3x3(c.m), c.det);
        Matrix3 out, product;
        inverse3x3(out, c.m);
        // Multiplying back to the identity checks the inverse independently of the table.
        multiply3x3(product, c.m, out);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(out[i][j], c.inverse[i][j], 1e-12) << i << j;
                EXPECT_NEAR(product[i][j], i == j ? 1 : 0, 1e-12);
            }
    }
}

} // namespace
