// One 640 x 480 H.264 picture decoded and turned into a 32-bit surface
// (the movie service: libavcodec, then libswscale with the stream's matrix)
// beside FFmpeg's decoder alone on the same stream. "ratio" = the
// reference time / ours; "frame_share" = our picture as a share of a 1/60 s
// frame, whose goal is at most a quarter.

#include "bench/BenchTiming.h"
#include "platform/movie/Movie.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Encodes a synthetic clip to a temporary file once, then has two independent decoders read that
// same file, one picture each per iteration. Each side keeps its own position in the stream and
// starts over from a fresh open when the clip ends, so the iteration count is not tied to the
// clip's length. Those reopenings fall inside the timed lambdas, on both sides.
constexpr int kWidth = 640, kHeight = 480, kPictures = 60;

// A moving picture of soft gradients and a block, as H.264.
std::string movieFile() {
    // The static's initialiser runs on the first call only; openOurs makes that call before the
    // timed loop, so later reopenings just get the path back.
    static const std::string path = [] {
        std::vector<plat::SurfaceRef> frames;
        for (int i = 0; i < kPictures; ++i) {
            plat::SurfaceRef s = plat::Surface::create(kWidth, kHeight, 32);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    // The block's centre moves 10 pixels a picture: columns 0 to 59 in picture 0,
                    // 571 to the right edge in picture 59.
                    const bool block = std::abs(x - 10 * i - 20) < 40 && std::abs(y - 240) < 40;
                    s->setPixel(x, y, block ? 0xFFE03030u
                                            : 0xFF000000u | uint32_t((x + i) & 0xFF) << 16 |
                                                  uint32_t(y & 0xFF) << 8 | uint32_t((x + y) / 5 & 0xFF));
                }
            frames.push_back(s);
        }
        std::vector<uint8_t> bytes;
        plat::writeMovie(frames, 30, plat::MovieCodec::H264, &bytes);
        const std::string p = (std::filesystem::temp_directory_path() / "daubery-bench-decode.mov").string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before anyone opens the path.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 std::streamsize(bytes.size()));
        return p;
    }();
    return path;
}

std::unique_ptr<plat::Movie> openOurs() {
    const std::string path = movieFile();
    std::unique_ptr<plat::Movie> m;
    plat::Movie::openRange(path, 0, std::filesystem::file_size(path), {}, &m);
    return m;
}

// FFmpeg's decoder alone: packets in, pictures out, no conversion.
struct Reference {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int stream = -1;
    Reference() {
        avformat_open_input(&format, movieFile().c_str(), nullptr, nullptr);
        avformat_find_stream_info(format, nullptr);
        const AVCodec* codec = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        decoder = avcodec_alloc_context3(codec);
        // The stream's parameters must be in the context before avcodec_open2, since the H.264
        // setup data from the container travels with them.
        avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
        avcodec_open2(decoder, codec, nullptr);
    }
    ~Reference() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }
    // One picture; false at the end.
    bool next() {
        // Asks for a picture first and feeds a packet only on EAGAIN, because the decoder may need
        // several packets before it gives one out.
        for (;;) {
            const int got = avcodec_receive_frame(decoder, frame);
            if (got == 0) return true;
            if (got != AVERROR(EAGAIN)) return false;
            if (av_read_frame(format, packet) < 0) {
                // A null packet starts draining: the pictures still held back come out, then
                // receive reports the end and next() returns false.
                avcodec_send_packet(decoder, nullptr);
                continue;
            }
            if (packet->stream_index == stream) avcodec_send_packet(decoder, packet);
            // av_read_frame hands over a reference for packets of other streams too, so the
            // release is outside the test.
            av_packet_unref(packet);
        }
    }
};

void BM_DecodePicture(benchmark::State& state) {
    std::unique_ptr<plat::Movie> ours = openOurs();
    auto reference = std::make_unique<Reference>();
    double mine = 0, theirs = 0;
    for (auto _ : state) {
        bench::timeBoth(
            mine, theirs,
            [&] {
                plat::SurfaceRef picture;
                if (ours->nextFrame(&picture, nullptr) != plat::kStatusOK) {
                    ours = openOurs();
                    ours->nextFrame(&picture, nullptr);
                }
                benchmark::DoNotOptimize(picture.get());
            },
            [&] {
                if (!reference->next()) {
                    reference = std::make_unique<Reference>();
                    reference->next();
                }
                benchmark::DoNotOptimize(reference->frame->data[0]);
            });
    }
    const double n = double(state.iterations());
    state.counters["ms"] = mine / n * 1e3;
    state.counters["ratio"] = theirs / mine;
    // The sums are in seconds: 2 ms a picture gives 0.002 * 60 = 0.12.
    state.counters["frame_share"] = (mine / n) / (1.0 / 60);
}

BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMillisecond);

} // namespace
