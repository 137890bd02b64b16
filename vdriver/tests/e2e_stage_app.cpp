// End-to-end program: sprites from an archive on the stage, shown in an
// SDL window through the stage renderer. One sprite moves and animates over
// nine screen updates; every update after the first must upload only the
// changed area.
// It prints "partial ok" (or what went wrong), then "pixel X Y RRGGBB"
// lines for places the screen must show, then "ready", and keeps the
// window shown until it is ended.

#include "vdriver/tests/StageFixture.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/display/StageRenderer.h"

#include <cstdio>
#include <memory>

namespace {

constexpr const char* kTitle = "Daubery stage e2e";

// Forwards to the real renderer and remembers the uploads' sizes.
class CountingRenderer : public plat::StageRenderer {
  public:
    explicit CountingRenderer(std::unique_ptr<plat::StageRenderer> real) : real_(std::move(real)) {}
    bool attach() override { return real_->attach(); }
    void detach() override { real_->detach(); }
    plat::StageRendererInfo info() const override { return real_->info(); }
    bool setBufferRect(const plat::StageRect& w) override { return real_->setBufferRect(w); }
    bool updateContext() override { return real_->updateContext(); }
    void setProjection(const plat::StageRect& v) override { real_->setProjection(v); }
    uint32_t createTexture(int w, int h) override { return real_->createTexture(w, h); }
    void deleteTexture(uint32_t name) override { real_->deleteTexture(name); }
    bool upload(uint32_t name, int x, int y, int w, int h, const uint8_t* pixels,
                size_t rowBytes) override {
        largest = std::max(largest, w * h);
        return real_->upload(name, x, y, w, h, pixels, rowBytes);
    }
    void draw(uint32_t name, int ox, int oy, const plat::StageRect& r) override {
        real_->draw(name, ox, oy, r);
    }
    void finish() override { real_->finish(); }
    int largest = 0;

  private:
    std::unique_ptr<plat::StageRenderer> real_;
};

// The fixture's set-up, run outside a test.
class StageApp : public vdtest::StageTest {
  public:
    void TestBody() override {}
    int run();
};

int StageApp::run() {
    SetUp();
    add(kvdTypeFrames, 100,
        vdtest::frameBlock({{40, 40, 0xFF8000}, {60, 30, 0x00C000}, {40, 40, 0xFFE000}}));
    // The mover animates: orange and yellow by turns, one frame a step.
    add(kvdTypeScript, 100,
        vdtest::Script(100, {0, 0, 40, 40})
            .frames({{1, 0, 0}})
            .step()
            .frames({{3, 0, 0}})
            .step()
            .end()
            .b);
    add(kvdTypeScript, 101, vdtest::Script(101, {400, 300, 460, 330}).frames({{2, 0, 0}}).end().b);
    auto sdl = plat::makeSDLStageRenderer(kTitle, 640, 480);
    if (!sdl) {
        std::printf("no SDL\n");
        return 1;
    }
    CountingRenderer renderer(std::move(sdl));
    vdSetStageRenderer(&renderer);
    start();
    if (vdAnimLoad(100, 2, 0, false, -1) != 0) {
        std::printf("no animation\n");
        return 1;
    }
    const dcPoint at{0, 0};
    vObject* mover = voFindById(voCreate(0, 100, &at));
    mover->isDue = nullptr;
    voCreate(kvoStopAtEnd, 101, &at);
    vdInvalidateStage();
    vdScreenUpdate(true);
    if (!state.blit.renderer) {
        std::printf("the texture path was refused\n");
        return 1;
    }
    const int whole = renderer.largest;
    renderer.largest = 0;
    for (int step = 1; step <= 9; ++step) {
        voMoveTo(mover, {int16_t(20 * step), int16_t(10 * step)});
        vdScreenUpdate(true);
    }
    // Each upload covers the sprite's old and new places, not the stage.
    if (whole >= 640 * 480 && renderer.largest > 0 && renderer.largest <= 64 * 54) {
        std::printf("partial ok %d of %d\n", renderer.largest, whole);
    } else {
        std::printf("partial FAIL %d of %d\n", renderer.largest, whole);
    }
    std::printf("pixel 200 110 ffe000\n"); // the mover at (180, 90), tenth step: yellow
    std::printf("pixel 430 315 00c000\n"); // the still sprite
    std::printf("pixel 20 20 000080\n");   // where the mover started: the backdrop again
    std::printf("pixel 600 20 000080\n");
    std::printf("ready\n");
    std::fflush(stdout);
    // The stage is shown again every tenth of a second until the driver
    // ends the program, or for 30 s.
    plat::RunLoop& loop = plat::RunLoop::main();
    constexpr plat::Clock::Micros kReshow{100000};
    auto reshow = std::make_shared<plat::RunLoopTimer>(
        loop.now() + kReshow, kReshow, [](plat::RunLoopTimer&) { vdScreenBlitVisible(); });
    loop.addTimer(reshow, plat::kDefaultMode);
    loop.runUntil(plat::kDefaultMode, loop.now() + plat::Clock::Micros{30000000}, {});
    reshow->invalidate();
    TearDown();
    return 0;
}

} // namespace

int main() {
    StageApp app;
    return app.run();
}
