// Parsing Flash movies (readHeader and readTags over a memory stream, as
// the loaders do it) of a generated 1 MB movie (400 shapes of 100 edges, 300
// frames of moves) and a 100 KB one (a sticker), each beside, in the same
// run, ReadWholeFile of the movie's file (from the page cache) and zlib's
// uncompress of a deflated copy of the same bytes.
//   "inflate_ratio": parse time ÷ inflate time (aim: at most 5);
//   "frame_share": parse time ÷ one 60 Hz frame (aim for the sticker: 0.06).

#include "archive/objects/RFile.h"
#include "flash/swf/movieDef.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"
#include "platform/fs/BundlePaths.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Record header and body.
void record(swf::mstream& s, uint16_t code, const swf::mstream& body) {
    const uint32_t n = body.getPosition();
    if (n > 62) {
        s.writeU16(uint16_t(code * 64 + 63));
        s.writeU32(n);
    } else {
        s.writeU16(uint16_t(code * 64 + n));
    }
    if (n) s.writeBytes(n, const_cast<swf::mstream&>(body).buffer());
}

// A DefineShape2 of one fill and one line style and `edges` edges, half
// straight and half curved, with 13-bit deltas.
void shape(swf::mstream& s, uint16_t id, int edges, std::mt19937& random) {
    swf::mstream b(1024);
    b.writeU16(id);
    b.writeRect({-80000, -80000, 80000, 80000});
    b.align();
    b.writeU8(1);
    b.writeU8(0);
    b.writeColor({uint8_t(id), 100, 200, 255}, false);
    b.writeU8(1);
    b.writeU16(20);
    b.writeColor({0, 0, 0, 255}, false);
    b.writeBits(4, 1);
    b.writeBits(4, 1);
    b.writeBits(6, 0x0B); // line, fill 1, move to
    b.writeBits(5, 2);
    b.writeBits(2, 0);
    b.writeBits(2, 0);
    b.writeBits(1, 1);
    b.writeBits(1, 1);
    auto delta = [&] { return int32_t(random() % 8000) - 4000 + 1; };
    for (int e = 0; e < edges; ++e) {
        if (e % 2 == 0) {
            b.writeBits(2, 3);
            b.writeBits(4, 13 - 2);
            b.writeBits(1, 1);
            b.writeBits(13, uint32_t(delta()));
            b.writeBits(13, uint32_t(delta()));
        } else {
            b.writeBits(2, 2);
            b.writeBits(4, 13 - 2);
            for (int k = 0; k < 4; ++k) b.writeBits(13, uint32_t(delta()));
        }
    }
    b.writeBits(6, 0);
    b.align();
    record(s, 22, b);
}

// A PlaceObject2 that moves the character at a depth.
void move(swf::mstream& s, uint16_t depth, int32_t x, int32_t y) {
    swf::mstream b(32);
    b.writeU8(0x05); // move, has matrix
    b.writeU16(depth);
    b.writeMatrix({0x10000, 0, 0, 0x10000, x, y});
    b.align();
    record(s, 26, b);
}

// A movie of `shapes` shapes placed once, then `frames` frames each moving
// as many of them as make the movie about `target` bytes long.
std::vector<uint8_t> movie(int shapes, int frames, uint32_t target) {
    std::mt19937 random(11);
    swf::mstream s(1 << 20);
    s.writeBytes(3, "FWS");
    s.writeU8(6);
    s.writeU32(0);
    s.writeRect({0, 0, 12800, 9600});
    s.align();
    s.writeU16(0x0C00);
    s.writeU16(uint16_t(frames + 1));
    for (int i = 0; i < shapes; ++i) shape(s, uint16_t(i + 1), 100, random);
    for (int i = 0; i < shapes; ++i) {
        swf::mstream b(32);
        b.writeU8(0x06);
        b.writeU16(uint16_t(i + 1));
        b.writeU16(uint16_t(i + 1));
        b.writeMatrix({});
        b.align();
        record(s, 26, b);
    }
    s.writeU16(1 * 64);
    const uint32_t perMove = 10;
    const uint32_t left = target > s.getPosition() ? target - s.getPosition() : 0;
    const int moves = std::max(1, int(left / (perMove * uint32_t(frames))));
    for (int f = 0; f < frames; ++f) {
        for (int m = 0; m < moves; ++m)
            move(s, uint16_t(1 + (f * moves + m) % shapes), int32_t(random() % 12800), int32_t(random() % 9600));
        s.writeU16(1 * 64);
    }
    s.writeU16(0);
    const uint32_t length = s.getPosition();
    s.setPosition(4);
    s.writeU32(length);
    const uint8_t* b = s.buffer();
    return std::vector<uint8_t>(b, b + length);
}

struct Files {
    std::string root;
    Files() {
        char pattern[] = "/tmp/daubery-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        std::filesystem::create_directories(root + "/Bench.app/Contents/MacOS");
        std::filesystem::create_directories(root + "/Bench.app/Contents/Resources");
        plat::setMainBundleForTesting(root + "/Bench.app");
        wkxInitToolbox();
        memInit();
        fileStartup();
    }
    ~Files() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

Files& files() {
    static Files f;
    return f;
}

int parse(const std::vector<uint8_t>& bytes) {
    void* block = std::malloc(bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    swf::mstream s(block, uint32_t(bytes.size()), 0);
    swf::movieDef def;
    int e = def.readHeader(s);
    if (e == swf::errNone) e = def.readTags();
    def.releaseInput();
    return e;
}

void parseBeside(benchmark::State& state, int shapes, int frames, uint32_t target, const char* name) {
    const std::vector<uint8_t> bytes = movie(shapes, frames, target);
    const std::string path = files().root + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::vector<uint8_t> deflated(compressBound(uLong(bytes.size())));
    uLongf deflatedSize = uLongf(deflated.size());
    compress2(deflated.data(), &deflatedSize, bytes.data(), uLong(bytes.size()), 6);
    std::vector<uint8_t> inflated(bytes.size());
    if (parse(bytes) != swf::errNone) {
        state.SkipWithError("the generated movie does not parse");
        return;
    }
    Pictorion::RFile file(fileSpec(path.c_str(), fileEncodingPOSIX));
    double parseSeconds = 0, readSeconds = 0, inflateSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(parse(bytes));
        const auto t1 = Clock::now();
        void* buffer = nullptr;
        int64_t length = 0;
        benchmark::DoNotOptimize(Pictorion::ReadWholeFile(file, &buffer, &length));
        std::free(buffer);
        const auto t2 = Clock::now();
        uLongf out = uLongf(inflated.size());
        benchmark::DoNotOptimize(uncompress(inflated.data(), &out, deflated.data(), deflatedSize));
        const auto t3 = Clock::now();
        parseSeconds += std::chrono::duration<double>(t1 - t0).count();
        readSeconds += std::chrono::duration<double>(t2 - t1).count();
        inflateSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = double(state.iterations());
    state.counters["bytes"] = double(bytes.size());
    state.counters["parse_ms"] = parseSeconds / n * 1e3;
    state.counters["read_ms"] = readSeconds / n * 1e3;
    state.counters["inflate_ms"] = inflateSeconds / n * 1e3;
    state.counters["inflate_ratio"] = parseSeconds / inflateSeconds;
    state.counters["frame_share"] = parseSeconds / n / (1.0 / 60);
}

void BM_ParseMovie1MB(benchmark::State& state) { parseBeside(state, 400, 300, 1 << 20, "movie.swf"); }
void BM_ParseSticker100KB(benchmark::State& state) { parseBeside(state, 40, 30, 100 << 10, "sticker.swf"); }

BENCHMARK(BM_ParseMovie1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSticker100KB)->Unit(benchmark::kMillisecond);

} // namespace
