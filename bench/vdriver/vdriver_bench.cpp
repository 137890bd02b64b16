// The media driver's hot paths, each beside a reference: one 640 x 480
// screen update (backdrop restore, k moving sprites, upload of the changed
// area) in ms beside the 16.7 ms of one 60 Hz frame, and the frame-block
// unpackers in MB/s beside memcpy of the same output. "ratio" = reference
// / ours (above 1: ours is faster, or for updates: fits the frame).

#include "bench/BenchTiming.h"
#include "vdriver/tests/StageFixture.h"
#include "vdriver/vdDecompress.h"

#include "platform/display/StageRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>

namespace {

using bench::Clock;

// Uploads into textures in memory, as a streaming texture takes them;
// drawing is left to the display.
class MemoryRenderer : public plat::StageRenderer {
  public:
    bool attach() override { return true; }
    void detach() override {}
    plat::StageRendererInfo info() const override {
        plat::StageRendererInfo i;
        i.vendor = "bench";
        i.maxTextureSize = 4096;
        return i;
    }
    bool setBufferRect(const plat::StageRect&) override { return true; }
    bool updateContext() override { return true; }
    void setProjection(const plat::StageRect&) override {}
    // Each call replaces the one texture there is and returns id 1; the width is kept because
    // upload() needs it as the row pitch.
    uint32_t createTexture(int w, int h) override {
        width_ = w;
        texture_.assign(size_t(w) * h * 4, 0);
        return 1;
    }
    void deleteTexture(uint32_t) override {}
    // Copied row by row, since the source's rows are rowBytes apart and the texture's width_ * 4:
    // in a texture 640 wide, a rectangle at x 10, y 2 starts at byte (2 * 640 + 10) * 4 = 5160.
    // The rectangle must lie inside the texture.
    bool upload(uint32_t, int x, int y, int w, int h, const uint8_t* p, size_t rowBytes) override {
        for (int r = 0; r < h; ++r)
            std::memcpy(&texture_[(size_t(y + r) * width_ + x) * 4], p + r * rowBytes,
                        size_t(w) * 4);
        return true;
    }
    void draw(uint32_t, int, int, const plat::StageRect&) override {}
    void finish() override {}

  private:
    int width_ = 0;
    std::vector<uint8_t> texture_;
};

// The test fixture driven by hand: open() and close() run its SetUp and TearDown, and the empty
// TestBody only lets the class be instantiated.
class Stage : public vdtest::StageTest {
  public:
    void TestBody() override {}
    void open(int sprites) {
        SetUp();
        add(kvdTypeFrames, 100, vdtest::frameBlock({{32, 32, 0xFF8000}}));
        add(kvdTypeScript, 100, vdtest::Script(100, {0, 0, 32, 32}).frames({{1, 0, 0}}).end().b);
        vdSetStageRenderer(&renderer);
        start();
        vdAnimLoad(100, 1, 0, false, -1);
        // A fixed seed starts the sprites at the same places in every run; with x below 600 and y
        // below 440, a 32-pixel sprite ends by 631 and 471, inside the screen.
        std::mt19937 random(7);
        const dcPoint at{0, 0};
        for (int i = 0; i < sprites; ++i) {
            vObject* o = voFindById(voCreate(kvoStopAtEnd, 100, &at));
            o->isDue = nullptr;
            voMoveTo(o, {int16_t(random() % 600), int16_t(random() % 440)});
            objects.push_back(o);
        }
        // One update before the timing starts, so that the first measured one does not pay for
        // drawing the new stage.
        vdInvalidateStage();
        vdScreenUpdate(true);
    }
    // Has to run while the Stage still lives: its renderer, whose address the driver was given, is
    // destroyed before the base class.
    void close() { TearDown(); }
    MemoryRenderer renderer;
    std::vector<vObject*> objects;
};

void BM_ScreenUpdate(benchmark::State& state) {
    Stage stage;
    stage.open(int(state.range(0)));
    int step = 0;
    double seconds = 0;
    for (auto _ : state) {
        ++step;
        const auto a = Clock::now();
        for (size_t i = 0; i < stage.objects.size(); ++i) {
            vObject* o = stage.objects[i];
            // Each sprite goes right for 20 steps and left for 20, shifted by its index: at step 1
            // sprite 0 moves by 3 and sprite 19 by -3. The clamp can hold a sprite still at an
            // edge.
            const int dx = (step + int(i)) % 40 < 20 ? 3 : -3;
            voMoveTo(o, {int16_t(std::clamp(o->origin.x + dx, 0, 600)), o->origin.y});
        }
        vdScreenUpdate(true);
        seconds += std::chrono::duration<double>(Clock::now() - a).count();
    }
    const double ms = seconds * 1000 / double(state.iterations());
    state.counters["update_ms"] = ms;
    state.counters["frame_ms"] = 1000.0 / 60;
    state.counters["ratio"] = (1000.0 / 60) / ms;
    stage.close();
}
BENCHMARK(BM_ScreenUpdate)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// A sprite-like payload: runs of one colour with noisy edges.
std::vector<uint8_t> payload(size_t size) {
    // Two bytes make a unit; a new pair is drawn about once in 16 units, which sets the mean run
    // length. An odd size leaves its last byte 0.
    std::vector<uint8_t> p(size);
    std::mt19937 random(5);
    uint8_t a = 0, b = 0;
    for (size_t i = 0; i + 1 < size; i += 2) {
        if (random() % 16 == 0) {
            a = uint8_t(random());
            b = uint8_t(random());
        }
        p[i] = a;
        p[i + 1] = b;
    }
    return p;
}

// Packs with repeats of the previous unit and literal runs; the table
// variant's stream starts by loading its tables.
std::vector<uint8_t> pack(const std::vector<uint8_t>& p, bool table) {
    std::vector<uint8_t> s;
    if (table) {
        s.push_back(0x01);
        s.push_back(1);
        for (int i = 0; i < 32; ++i)
            s.push_back(uint8_t(i));
    }
    size_t i = 0;
    const size_t units = p.size() / 2;
    while (i < units) {
        // Counts the units equal to the one just written, hence i > 0. At most 63 fit below the
        // 0x40 bit: 100 repeats become 0x7F and 0x65.
        size_t run = 0;
        while (i > 0 && i + run < units && run < 63 && p[2 * (i + run)] == p[2 * (i - 1)] &&
               p[2 * (i + run) + 1] == p[2 * (i - 1) + 1])
            ++run;
        if (run) {
            s.push_back(uint8_t(0x40 | run));
            i += run;
            continue;
        }
        // A literal stops before a unit that repeats its neighbour, which the next pass writes as
        // a run: A B B B becomes 02 A B 42.
        size_t lit = 1;
        while (i + lit < units && lit < 63 &&
               !(p[2 * (i + lit)] == p[2 * (i + lit - 1)] &&
                 p[2 * (i + lit) + 1] == p[2 * (i + lit - 1) + 1]))
            ++lit;
        // Here 0x01 is the byte that loads the tables, so a literal of one unit takes the next
        // unit along, even a repeat; the last unit has none to take.
        if (table && lit == 1) lit = std::min<size_t>(2, units - i);
        if (table && lit == 1) {
            // A lone last unit: written by a sub-code of two operands.
            s.push_back(0xC1);
            s.push_back(0x50);
            s.push_back(p[2 * i]);
            s.push_back(p[2 * i + 1]);
            ++i;
            continue;
        }
        s.push_back(uint8_t(lit));
        s.insert(s.end(), p.begin() + long(2 * i), p.begin() + long(2 * (i + lit)));
        i += lit;
    }
    // Zero ends the stream; no run or literal starts with it, as their counts are at least 1.
    s.push_back(0);
    return s;
}

void BM_Unpack(benchmark::State& state) {
    const bool table = state.range(0) == 1;
    const std::vector<uint8_t> plain = payload(1 << 20);
    const std::vector<uint8_t> stream = pack(plain, table);
    std::vector<uint8_t> out(plain.size() + kvdUnpackSlack), copy(plain.size());
    double ours = 0, reference = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference, [&] { vdUnpackFrames(stream, out, plain.size(), table); },
            [&] {
                std::memcpy(copy.data(), plain.data(), plain.size());
                benchmark::DoNotOptimize(copy.data());
            });
        benchmark::DoNotOptimize(out.data());
    }
    // Checked outside the timed part, on the last iteration's output and without the slack after
    // it.
    if (std::memcmp(out.data(), plain.data(), plain.size()) != 0)
        state.SkipWithError("wrong output");
    const double mb = double(plain.size()) * double(state.iterations()) / 1e6;
    state.counters["ours_MBps"] = mb / ours;
    state.counters["memcpy_MBps"] = mb / reference;
    state.counters["ratio"] = reference / ours;
    state.counters["packed_ratio"] = double(plain.size()) / double(stream.size());
}
BENCHMARK(BM_Unpack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
