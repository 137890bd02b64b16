#pragma once
// The round tools' small canvas with the program's real OpenGL context
// behind the shared context interface (llvmpipe, forced), modifier keys
// held through the toolbox, and golden images compared with a small
// tolerance: OpenGL's rounding is the same only within one Mesa build.

#include "painting/tests/tools/RoundToolFixture.h"

#include "flash/gl/openGLRenderingContext.h"
#include "painting/gl/swfOpenGLRenderingContext.h"
#include "platform/display/png_frame.h"
#include "platform/toolbox/Events.h"

#include <cstdlib>
#include <filesystem>

namespace painttest {

class GLToolTest : public RoundToolTest {
  protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        RoundToolTest::SetUp();
        layout.displayRect = {0, 0, 640, 480};
        previousMaker = swf::swfOpenGLRenderingContext::setMaker(nullptr);
        swf::InstallOpenGLRenderingContext();
        services.color = dcColorFromRGB(255, 0, 0);
    }
    void TearDown() override {
        for (uint8_t key : {plat::kVKShift, plat::kVKOption, plat::kVKCommand})
            hold(key, false);
        ReleaseSharedGLContext();
        swf::swfOpenGLRenderingContext::setMaker(previousMaker);
        RoundToolTest::TearDown();
        unsetenv("DAUBERY_GL");
    }
    // Makes every new OpenGL context fail, as without EGL.
    static void withoutGL() { setenv("DAUBERY_GL", "off", 1); }
    static void hold(uint8_t key, bool down) {
        plat::InputEvent e;
        e.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
        e.keyCode = key;
        plat::events().deliverInput(e);
    }
    // Idle passes at the point, `ms` apart.
    void idle(int32_t p, int passes, int ms = 20) {
        for (int i = 0; i < passes; ++i) {
            advanceMs(ms);
            driver.move(p);
        }
    }
    int inked() const {
        int n = 0;
        for (uint32_t p : canvasPixels())
            n += p != 0xFFFFFFFF;
        return n;
    }
    // The colour channels of a canvas pixel.
    struct Rgb {
        int r, g, b;
    };
    Rgb rgbAt(int x, int y) const {
        const uint32_t p = canvasPixel(x, y);
        return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    }
    // Every pixel within `tolerance` of the golden image on each channel.
    ::testing::AssertionResult nearGolden(const std::string& name, int tolerance = 3) const {
        const std::string path = std::string(DAUBERY_TEST_FIXTURES) + "/goldens/" + name + ".png";
        const std::string actual =
            std::string(DAUBERY_TEST_FIXTURES) + "/goldens/" + name + ".actual.png";
        const plat::SurfaceRef s = canvas();
        plat::Frame golden;
        if (!plat::readFramePNG(path, &golden)) {
            if (std::getenv("DAUBERY_WRITE_GOLDEN") &&
                plat::writeFramePNG(path, s->data(), s->width(), s->height(), s->rowBytes()))
                return ::testing::AssertionSuccess();
            plat::writeFramePNG(actual, s->data(), s->width(), s->height(), s->rowBytes());
            return ::testing::AssertionFailure() << "cannot read " << path;
        }
        if (golden.width != s->width() || golden.height != s->height())
            return ::testing::AssertionFailure() << path << ": another size";
        int worst = 0;
        for (int y = 0; y < s->height(); ++y)
            for (int x = 0; x < s->width(); ++x)
                for (int c = 0; c < 4; ++c)
                    worst = std::max(worst, std::abs(int(s->row(y)[x * 4 + c]) -
                                                     int(golden.pixels[(size_t(y) * size_t(s->width()) + size_t(x)) * 4 + size_t(c)])));
        if (worst <= tolerance) {
            std::filesystem::remove(actual);
            return ::testing::AssertionSuccess();
        }
        plat::writeFramePNG(actual, s->data(), s->width(), s->height(), s->rowBytes());
        return ::testing::AssertionFailure() << path << " differs by " << worst << "; wrote " << actual;
    }

    swf::swfOpenGLContextMaker previousMaker = nullptr;
};

} // namespace painttest
