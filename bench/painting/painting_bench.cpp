// The drawing tools' hot paths on a stage with a canvas of 600 x 452 and of
// 1200 x 904, each measured beside its reference in the same iteration:
// - one 20-pixel step of the round pencil at size 20 (the tool manager's
//   idle pass and the screen update of what it dirtied), beside cairo
//   stroking the same segment with the same pen into an image surface of
//   the canvas's size; counters give both in ms and the step as a share of
//   one 60 Hz frame (aim: 0.1 or less);
// - one rubber-band step of the filled ellipse drawn with the pencil at
//   size 20 on the 1200 x 904 canvas (the old ellipse's area restored from
//   the drag copy, the new one filled and stroked as one path), beside one
//   cairo fill of the same path into a native image surface of the
//   canvas's size; counters give both in ms and the step as a share of one
//   60 Hz frame;
// - the undo snapshot a stroke begins with (the record the tool manager
//   pushes, a copy of the whole canvas), beside memcpy of the same bytes;
// - a 1200 x 904 page written into its save file, beside libjpeg-turbo and
//   zlib on the same pixels;
// - a tree press (some 250 branches, one vector context a line) and one
//   garland tick (eleven spokes) on the 1200 x 904 canvas, beside cairo
//   stroking the same lines from the same seeded random numbers into a
//   native image surface of the canvas's size; counters give both in ms
//   and the tool's share of one 60 Hz frame;
// - one drag step of the pattern fill over the whole 1200 x 904 canvas,
//   beside one 60 Hz frame;
// - 300 pencil strokes on the 1200 x 904 canvas, each with its undo
//   record: the resident memory they add (aim: under 40 MB) beside what
//   300 whole copies of the canvas would hold.
// "ratio" = reference time / ours (above 1: ours is faster).

#include "bench/BenchTiming.h"
#include "documents/DocumentServices.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/undo/UndoManager.h"
#include "framework/files/files.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "painting/brushes/RTouchless.h"
#include "painting/fill/RPatternFill.h"
#include "painting/manager/RToolMgr.h"
#include "painting/manager/ToolUndo.h"
#include "painting/pens/PenLines.h"
#include "painting/pens/RPenEffects.h"
#include "painting/pens/RRoundPenTools.h"
#include "painting/tools/ToolHelpers.h"
#include "framework/global/RandomSource.h"
#include "framework/graphics/regions.h"
#include "painting/shapes/ROCircle.h"
#include "painting/tools/RCircle.h"
#include "bench/painting/QuietToolServices.h"
#include "painting/tools/ToolServices.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include "audio/VoiceInputMonitor.h"
#include "platform/audio/headless_capture.h"
#include "platform/core/runloop/RunLoop.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <cairo.h>
#include <jpeglib.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using bench::Clock;
using namespace Pictorion;

constexpr double kFrameMs = 1000.0 / 60;
constexpr int kMargin = 100;

// A started stage with the canvas inside a margin, the canvas port the
// stage's backdrop, and the mouse where the benchmark puts it.
class CanvasStage : public RApplicationServices, public QuietToolServices {
  public:
    CanvasStage(int width, int height)
        : canvas_{kMargin, kMargin, int16_t(kMargin + width), int16_t(kMargin + height)} {
        memInit();
        dcGetGlobals().defaultDepth = 32;
        bmInstallPortDrawing();
        const dcRect stage{0, 0, int16_t(width + 2 * kMargin), int16_t(height + 2 * kMargin)};
        layout_.windowRect = layout_.pictureRect = layout_.visibleStageRect = stage;
        layout_.layoutRect = layout_.displayRect = stage;
        layout_.canvasRect = canvas_;
        SetDriverLayout(&layout_);
        stagePort_ = dcNewMemoryPort(stage.right, stage.bottom, 32, nullptr, 0);
        windowPort_ = dcNewMemoryPort(stage.right, stage.bottom, 32, nullptr, 0);
        dcLockPort(stagePort_);
        vdSetState(&state_);
        vdStartup(&state_, windowPort_, stage, stagePort_, stage, 0);
        SetCanvasRect(canvas_);
        previousApp_ = SetApplicationServices(this);
        previousTools_ = SetToolServices(this);
        const int32_t previous = dcSetPort(state_.backdropPort);
        dcFillRect(canvas_, dcColorWhite, 0);
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
        vdInvalidateStage();
        vdScreenUpdate(true);
    }
    ~CanvasStage() override {
        SetToolServices(previousTools_);
        SetApplicationServices(previousApp_);
        vdShutdown(&state_);
        vdSetState(nullptr);
        dcSetPort(0);
        for (uint16_t p : {stagePort_, windowPort_}) {
            while (dcUnlockPort(p) == 0) {
            }
            dcDisposePort(p);
        }
        SetDriverLayout(nullptr);
        SetCanvasRect({});
    }

    // ---- the application's view of the mouse ----
    int32_t GetMouseInCanvas() override { return mouse; }
    RFloatRect CanvasToScreenRect(const RFloatRect& r) override { return r; }
    RFloatRect ScreenToCanvasRect(const RFloatRect& r) override { return r; }
    dcRect GetCanvasRect() override { return canvas_; }

    // ---- the tools' services: only the canvas port and the colour ----
    uint16_t CanvasPort() override { return state_.backdropPort; }
    int32_t OpenContentFile(const char*, int16_t) override { return 2; }
    int32_t CloseContentFile(const char*) override { return 2; }

    const dcRect& canvas() const { return canvas_; }
    uint16_t canvasPort() const { return state_.backdropPort; }
    int32_t mouse = 0;

  private:
    dcRect canvas_;
    RDriverLayout layout_;
    vdState state_;
    uint16_t stagePort_ = 0, windowPort_ = 0;
    RApplicationServices* previousApp_ = nullptr;
    RToolServices* previousTools_ = nullptr;
};

// The n-th point of a zig-zag across the canvas, 20 pixels apart (16
// across, 12 down), turning at the edges.
int32_t zigzag(const dcRect& canvas, int n) {
    const int width = canvas.right - canvas.left - 40, height = canvas.bottom - canvas.top - 40;
    const int across = (n * 16) % (2 * width), down = (n * 12) % (2 * height);
    const int x = across < width ? across : 2 * width - across;
    const int y = down < height ? down : 2 * height - down;
    return PackPoint(int16_t(canvas.left + 20 + x), int16_t(canvas.top + 20 + y));
}

// The manager enabled over the canvas with the tool current at the size
// selector, as a panel hands it over.
void handTool(RToolMgr& manager, RTool& tool, float selector) {
    manager.ResetCanvasRect();
    RMessage enable(RToolMgr::kEnableMessage, nullptr, 0);
    manager.ListenToMessage(enable, 0);
    RMessage born(RToolMgr::kBornMessage, &tool, 0);
    manager.ListenToMessage(born, 0);
    tToolParams params;
    params.sizeSelector = selector;
    RMessage change(RToolMgr::kChangeMessage, &params, 0);
    manager.ListenToMessage(change, 0);
}

// A tool step's counters: ours and the reference's in ms a step, ours as a
// share of a 60 Hz frame, and the ratio.
void reportStep(benchmark::State& state, double ours, double reference, const char* referenceName) {
    const double iterations = double(state.iterations());
    const double oursMs = ours * 1000 / iterations, refMs = reference * 1000 / iterations;
    state.counters["step_ms"] = oursMs;
    state.counters[referenceName] = refMs;
    state.counters["frame_share"] = oursMs / kFrameMs;
    state.counters["ratio"] = refMs / oursMs;
}

void BM_PencilStep(benchmark::State& state) {
    CanvasStage stage(int(state.range(0)), int(state.range(1)));
    RToolMgr manager;
    RCircle pencil;
    pencil.BeginUseRect(stage.canvasPort(), -1, stage.canvas());
    handTool(manager, pencil, 3); // 20 pixels

    const int w = stage.canvas().right - stage.canvas().left;
    const int h = stage.canvas().bottom - stage.canvas().top;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_width(cr, 20);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 30 / 255.0, 90 / 255.0, 200 / 255.0);

    int n = 0;
    stage.mouse = zigzag(stage.canvas(), n);
    manager.MouseDown(0, stage.mouse, 0, 0);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        const int32_t from = zigzag(stage.canvas(), n), to = zigzag(stage.canvas(), ++n);
        bench::timeBoth(
            ours, reference,
            [&] {
                stage.mouse = to;
                manager.Idle(0);
                vdScreenUpdate(true);
            },
            [&] {
                cairo_move_to(cr, PackedX(from) - stage.canvas().left,
                              PackedY(from) - stage.canvas().top);
                cairo_line_to(cr, PackedX(to) - stage.canvas().left,
                              PackedY(to) - stage.canvas().top);
                cairo_stroke(cr);
                cairo_surface_flush(surface);
            });
    }
    manager.MouseUp(0, stage.mouse);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    reportStep(state, ours, reference, "cairo_ms");
}
BENCHMARK(BM_PencilStep)->Args({600, 452})->Args({1200, 904})->Unit(benchmark::kMicrosecond);

void BM_FilledEllipseStep(benchmark::State& state) {
    CanvasStage stage(int(state.range(0)), int(state.range(1)));
    RToolMgr manager;
    const dcRect& c = stage.canvas();
    RCircle pencil;
    pencil.BeginUseRect(stage.canvasPort(), -1, c);
    RFilledCircle ellipse(nullptr);
    ellipse.SetInnerTool(&pencil);
    ellipse.BeginUseRect(stage.canvasPort(), -1, c);
    handTool(manager, ellipse, 3); // 20 pixels

    // The ellipse spans the canvas but for 50 pixels round it; the pointer
    // swings a pixel to and fro so that every step draws anew.
    const int32_t press = PackPoint(int16_t(c.left + 50), int16_t(c.top + 50));
    const int16_t endX = int16_t(c.right - 50), endY = int16_t(c.bottom - 50);
    const int w = c.right - c.left, h = c.bottom - c.top;
    const REllipseCurve curve =
        EllipseCurve({int16_t(c.left + 50), int16_t(c.top + 50), endX, endY});
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 30 / 255.0, 90 / 255.0, 200 / 255.0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);

    stage.mouse = press;
    manager.MouseDown(0, press, 0, 0);
    int n = 0;
    double ours = 0, reference = 0;
    for (auto _ : state) {
        const int16_t swing = int16_t(++n % 2);
        bench::timeBoth(
            ours, reference,
            [&] {
                stage.mouse = PackPoint(int16_t(endX + swing), endY);
                manager.Idle(0);
            },
            [&] {
                auto x = [&](const RCurvePoint& p) { return p.x - c.left + swing; };
                auto y = [&](const RCurvePoint& p) { return p.y - c.top; };
                cairo_move_to(cr, x(curve[0]), y(curve[0]));
                for (size_t i = 1; i < 13; i += 3)
                    cairo_curve_to(cr, x(curve[i]), y(curve[i]), x(curve[i + 1]), y(curve[i + 1]),
                                   x(curve[i + 2]), y(curve[i + 2]));
                cairo_fill(cr);
                cairo_surface_flush(surface);
            });
    }
    manager.MouseUp(0, stage.mouse);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    reportStep(state, ours, reference, "cairo_fill_ms");
    state.counters["frame_ms"] = kFrameMs;
}
BENCHMARK(BM_FilledEllipseStep)->Args({1200, 904})->Unit(benchmark::kMicrosecond);

// A native cairo surface of the canvas's size with the round pen set up.
struct CairoCanvas {
    CairoCanvas(int w, int h)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
          cr(cairo_create(surface)) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    }
    ~CairoCanvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void line(double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
    }
    cairo_surface_t* surface;
    cairo_t* cr;
};

// The tree's branching drawn straight with cairo from the same random
// numbers.
void cairoBranch(CairoCanvas& c, int x, int y, int g, int d, int e) {
    const int j1 = RandomShort(-5, 5), j2 = RandomShort(-5, 5);
    const int j3 = RandomShort(-5, 5), j4 = RandomShort(-5, 5);
    const double a1 = (d - e) * 0.01745, a2 = (d + e) * 0.01745;
    cairo_set_line_width(c.cr, std::max(1, g / 7));
    const int x1 = x + int((g + j1) * std::cos(a1)), y1 = y + int((g + j2) * std::sin(a1));
    const int x2 = x + int((g + j3) * std::cos(a2)), y2 = y + int((g + j4) * std::sin(a2));
    c.line(x, y, x1, y1);
    c.line(x, y, x2, y2);
    const int shrunk = int(g * 0.9f);
    if (10 < shrunk) {
        const int turn = RandomShort(-20, 20);
        cairoBranch(c, x1, y1, shrunk, d - e - turn, e);
        cairoBranch(c, x2, y2, shrunk, d + e, e);
    }
}

void BM_TreePress(benchmark::State& state) {
    CanvasStage stage(1200, 904);
    RTree tree;
    tree.BeginUseRect(stage.canvasPort(), -1, stage.canvas());
    CairoCanvas cairo(1200, 904);
    memObject* update = rgnNew();
    tToolParams params;
    params.sizeSelector = 1;
    const int32_t previous = dcSetPort(stage.canvasPort());
    double ours = 0, reference = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        const int32_t at = zigzag(stage.canvas(), int(seed));
        ++seed;
        bench::timeBoth(
            ours, reference,
            [&] {
                GetRandomSource().Seed(seed);
                tree.MouseDown(at, update, &params);
                tree.MouseUp(at, update);
            },
            [&] {
                GetRandomSource().Seed(seed);
                const int x = PackedX(at) - stage.canvas().left, y = PackedY(at) - stage.canvas().top;
                const int length = RandomInRange(18, 22);
                cairo_set_line_width(cairo.cr, std::max(1, (length + length / 2) / 7));
                cairo.line(x, y, x, y - length - 2);
                cairoBranch(cairo, x, y - length, length, 270, RandomInRange(5, 30));
                cairo_surface_flush(cairo.surface);
            });
    }
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    rgnDispose(update);
    reportStep(state, ours, reference, "cairo_ms");
}
BENCHMARK(BM_TreePress)->Unit(benchmark::kMicrosecond);

void BM_GarlandTick(benchmark::State& state) {
    CanvasStage stage(1200, 904);
    RGarland garland;
    garland.BeginUseRect(stage.canvasPort(), -1, stage.canvas());
    CairoCanvas cairo(1200, 904);
    cairo_set_line_width(cairo.cr, 2);
    memObject* update = rgnNew();
    tToolParams params;
    params.sizeSelector = 2; // 20 pixels
    garland.MouseDown(zigzag(stage.canvas(), 0), update, &params);
    double ours = 0, reference = 0;
    int n = 0;
    for (auto _ : state) {
        const int32_t at = zigzag(stage.canvas(), ++n);
        bench::timeBoth(
            ours, reference, [&] { garland.Draw(PackedX(at), PackedY(at), update); },
            [&] {
                const double x = PackedX(at) - stage.canvas().left;
                const double y = PackedY(at) - stage.canvas().top;
                for (int i = 0; i < RGarland::kSpokes; ++i) {
                    const double a = RandomInRange(0, 360);
                    const dcColor c = RandomPenColor();
                    cairo_set_source_rgb(cairo.cr, dcColorRed(c) / 255.0,
                                         dcColorGreen(c) / 255.0, dcColorBlue(c) / 255.0);
                    cairo.line(x, y, std::trunc(x + std::cos(a) * 20),
                               std::trunc(y + std::sin(a) * 20));
                }
                cairo_surface_flush(cairo.surface);
            });
    }
    garland.MouseUp(zigzag(stage.canvas(), n), update);
    rgnDispose(update);
    reportStep(state, ours, reference, "cairo_ms");
}
BENCHMARK(BM_GarlandTick)->Unit(benchmark::kMicrosecond);

void BM_UndoSnapshot(benchmark::State& state) {
    CanvasStage stage(int(state.range(0)), int(state.range(1)));
    const plat::Surface* pixels = dcPortAt(stage.canvasPort())->pixMap();
    const dcRect& c = stage.canvas();
    const size_t rowBytes = size_t(c.right - c.left) * 4;
    std::vector<uint8_t> copy(rowBytes * size_t(c.bottom - c.top));
    double ours = 0, reference = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference,
            [&] {
                ToolUndoRecord record;
                record.SetRect(c);
                record.TakeSnapshot(stage.canvasPort());
                benchmark::DoNotOptimize(record.GetSnapshot());
            },
            [&] {
                for (int y = c.top; y < c.bottom; ++y)
                    std::memcpy(&copy[size_t(y - c.top) * rowBytes],
                                pixels->row(y) + size_t(c.left) * 4, rowBytes);
                benchmark::DoNotOptimize(copy.data());
            });
    }
    const double iterations = double(state.iterations());
    state.counters["snapshot_ms"] = ours * 1000 / iterations;
    state.counters["memcpy_ms"] = reference * 1000 / iterations;
    state.counters["ratio"] = reference / ours;
}
BENCHMARK(BM_UndoSnapshot)->Args({600, 452})->Args({1200, 904})->Unit(benchmark::kMicrosecond);

// libjpeg-turbo compressing 32-bit pixels (as RGBX) at the quality into
// memory; the compressed size.
size_t jpegOf(const plat::Surface& s, const dcRect& r, int quality) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(r.right - r.left);
    c.image_height = JDIMENSION(r.bottom - r.top);
    c.input_components = 4;
    c.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(s.row(r.top + int(c.next_scanline))) + r.left * 4;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::free(out);
    return size;
}

// A picture's whole page written into its save file beside the picture:
// a 1200 x 904 canvas painted with soft stripes (the lossless background,
// the 96 x 72 thumbnail and the whole picture), beside libjpeg-turbo
// compressing the same pixels at quality 90 and zlib deflating them.
void BM_WritePage(benchmark::State& state) {
    CanvasStage stage(1200, 904);
    fileStartup();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("daubery-writepage-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const fileSpec where(folder.c_str(), fileEncodingPOSIX);
    const dcRect& c = stage.canvas();
    const int32_t previous = dcSetPort(stage.canvasPort());
    for (int y = c.top; y < c.bottom; y += 8)
        dcFillRect({c.left, int16_t(y), c.right, int16_t(y + 8)},
                   dcColorFromRGB(uint8_t(y * 7), uint8_t(255 - y / 4), uint8_t(y * 3)), 0);
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);

    std::unique_ptr<RPage> page = NewPage(where);
    RPageData* data = page ? page->GetPageData() : nullptr;
    if (!data) {
        state.SkipWithError("no new page could be made");
        return;
    }
    data->SetModified(1);
    data->StoreCanvas(1);
    const plat::Surface* pixels = dcPortAt(stage.canvasPort())->pixMap();
    const size_t bytes = size_t(c.right - c.left) * 4;
    std::vector<uint8_t> flat(bytes * size_t(c.bottom - c.top));
    std::vector<uint8_t> deflated(compressBound(uLong(flat.size())));
    double ours = 0, reference = 0;
    int32_t status = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference,
            [&] { status |= data->WriteToTemp(where, stage.canvasPort(), vdCompositionPort(), c); },
            [&] {
                benchmark::DoNotOptimize(jpegOf(*pixels, c, 90));
                for (int y = c.top; y < c.bottom; ++y)
                    std::memcpy(&flat[size_t(y - c.top) * bytes], pixels->row(y) + c.left * 4,
                                bytes);
                uLongf size = uLongf(deflated.size());
                compress2(deflated.data(), &size, flat.data(), uLong(flat.size()), 6);
                benchmark::DoNotOptimize(size);
            });
    }
    if (status) state.SkipWithError("the page could not be written");
    const double iterations = double(state.iterations());
    state.counters["write_ms"] = ours * 1000 / iterations;
    state.counters["jpeg_zlib_ms"] = reference * 1000 / iterations;
    state.counters["ratio"] = reference / ours;
    page.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WritePage)->Unit(benchmark::kMillisecond);

// One drag step of the pattern fill over the whole 1200 x 904 canvas (the
// fill image redrawn for the pointer and laid through the mask onto the
// canvas as it was before the fill), beside one 60 Hz frame.
memObject* patternTile(uint32_t type, uint16_t id) {
    if (type != kBitmapResourceType || id != 20400) return nullptr;
    std::vector<uint8_t> b(bmHeaderSize + 32 * 32 * 4, 0xFF);
    bmWrite16(&b[0], 32);
    bmWrite16(&b[2], 32);
    bmWrite16(&b[4], 32 * 4);
    bmWrite16(&b[6], bmDepth32);
    for (size_t i = bmHeaderSize + 1; i < b.size(); i += 12)
        b[i] = 0x40;
    memObject* h = nullptr;
    NewHandleFromData(&h, b.data(), uint32_t(b.size()));
    return h;
}

void BM_PatternDragStep(benchmark::State& state) {
    CanvasStage stage(1200, 904);
    const ResourceHandleSource previous = SetResourceHandleSource(patternTile);
    {
        RPatternFill fill;
        fill.SetFillResource(20400);
        fill.BeginUseRect(stage.canvasPort(), -1, stage.canvas());
        const int32_t press = PackPoint(700, 550);
        fill.MouseDown(press, nullptr, nullptr);
        double total = 0;
        int16_t dx = 0;
        for (auto _ : state) {
            dx = int16_t((dx + 3) % 32);
            const int32_t at = PackPoint(int16_t(700 + dx), 550);
            const auto t0 = Clock::now();
            fill.RenderFill(at);
            fill.Draw(PackedX(at), PackedY(at), nullptr);
            total += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        fill.FreeFillBuffers();
        const double ms = total * 1000 / double(state.iterations());
        state.counters["step_ms"] = ms;
        state.counters["frame_ms"] = kFrameMs;
        state.counters["frame_share"] = ms / kFrameMs;
    }
    SetResourceHandleSource(previous);
}
BENCHMARK(BM_PatternDragStep)->Unit(benchmark::kMillisecond);

// The undo manager of the application, and nothing else.
class UndoOnly : public RDocumentServices {
  public:
    UndoOnly() : previous_(SetDocumentServices(this)) {}
    ~UndoOnly() override { SetDocumentServices(previous_); }
    uint32_t GetPictureFileType() override { return 0; }
    uint32_t GetTemplateFileType() override { return 0; }
    UndoManager* GetUndoManager() override { return &undo; }
    UndoManager undo{nullptr, UndoManager::kUndoItem, UndoManager::kRedoItem, false};

  private:
    RDocumentServices* previous_;
};

// The process's resident memory in bytes.
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE));
}

void BM_UndoMemoryOf300Strokes(benchmark::State& state) {
    CanvasStage stage(1200, 904);
    UndoOnly documents;
    RToolMgr manager;
    RCircle pencil;
    pencil.BeginUseRect(stage.canvasPort(), -1, stage.canvas());
    handTool(manager, pencil, 3); // 20 pixels
    constexpr int kStrokes = 300, kSteps = 12;
    double growth = 0, kept = 0, seconds = 0;
    for (auto _ : state) {
        // Memory freed before is handed back first, so that the strokes
        // cannot hide what they keep in it.
        malloc_trim(0);
        const double before = residentBytes();
        const auto t0 = Clock::now();
        for (int s = 0; s < kStrokes; ++s) {
            int n = s * 37;
            stage.mouse = zigzag(stage.canvas(), n);
            manager.MouseDown(0, stage.mouse, 0, 0);
            for (int k = 0; k < kSteps; ++k) {
                stage.mouse = zigzag(stage.canvas(), ++n);
                manager.Idle(0);
            }
            manager.MouseUp(0, stage.mouse);
        }
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        growth = residentBytes() - before;
        kept = 0;
        for (size_t i = 0; i < documents.undo.RecordCount(); ++i)
            kept += double(documents.undo.RecordAt(i)->MemorySize());
    }
    const dcRect& c = stage.canvas();
    const double whole = double(c.right - c.left) * (c.bottom - c.top) * 4 * kStrokes;
    state.counters["rss_growth_MB"] = growth / 1e6;
    state.counters["records_MB"] = kept / 1e6;
    state.counters["whole_copies_MB"] = whole / 1e6;
    state.counters["goal_MB"] = 40;
    state.counters["records"] = double(documents.undo.RecordCount());
    state.counters["stroke_ms"] = seconds * 1000 / kStrokes / double(state.iterations());
}
BENCHMARK(BM_UndoMemoryOf300Strokes)->Iterations(1)->Unit(benchmark::kMillisecond);

// One idle pass of a hands-free brush (ring member 8) on the main window:
// a movement under gravity from aside the centre, its rings along the walk
// and the whole painting area redrawn through vdScreenUpdate, beside memcpy
// of the canvas's bytes; as a share of a 60 Hz frame (goal: 0.25 or less).
class MainWindowStage : public CanvasStage {
  public:
    using CanvasStage::CanvasStage;
    bool HasMainWindow() override { return true; }
};

void BM_HandsFreeIdlePass(benchmark::State& state) {
    auto clock = std::make_shared<plat::VirtualClock>();
    plat::RunLoop::resetMain(clock);
    audioSetCaptureDevice(std::make_unique<plat::HeadlessCaptureDevice>(*clock));
    {
        MainWindowStage stage(int(state.range(0)), int(state.range(1)));
        RTouchless8 brush;
        brush.BeginUseRect(stage.canvasPort(), -1, stage.canvas());
        const dcPoint c = brush.Centre();
        const int w = stage.canvas().right - stage.canvas().left;
        const int h = stage.canvas().bottom - stage.canvas().top;
        std::vector<uint32_t> from(size_t(w) * size_t(h), 0xFFFFFFFFu), to(from.size());
        double ours = 0, reference = 0;
        int n = 0, moved = 0;
        for (auto _ : state) {
            // In silence a movement comes once gravityTime has passed.
            clock->advance(std::chrono::milliseconds(110));
            const float dx = float(40 + (n * 37) % 120), dy = float(30 + (n * 23) % 80);
            brush.SetMotion({float(c.x) + dx, float(c.y) - dy}, {float(n % 7) - 3, 4});
            ++n;
            bench::timeBoth(
                ours, reference,
                [&] {
                    brush.Idle(0);
                    vdScreenUpdate(true);
                },
                [&] {
                    std::memcpy(to.data(), from.data(), from.size() * 4);
                    benchmark::ClobberMemory();
                });
            moved += brush.Position().y != float(c.y) - dy;
        }
        reportStep(state, ours, reference, "memcpy_ms");
        // Every pass moved (and so drew and redrew).
        state.counters["moved"] = double(moved) / double(state.iterations());
    }
    audioSetCaptureDevice(nullptr);
    plat::RunLoop::resetMain(std::make_shared<plat::SteadyClock>());
}
BENCHMARK(BM_HandsFreeIdlePass)->Args({600, 452})->Args({1200, 904})->Unit(benchmark::kMicrosecond);

} // namespace
