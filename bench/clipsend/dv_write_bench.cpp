// NTSC DV stream frames written through plat::DVStreamWriter (a 32-bit
// 720 x 480 picture converted to 4:1:1, encoded, muxed with its 48 kHz
// sound), beside FFmpeg's dvvideo encoder alone on a picture already in
// 4:1:1. "fps" = our frames a second, "realtime" = that over 29.97,
// "ratio" = the reference time / ours. The stream goes to /dev/null.

#include "bench/BenchTiming.h"
#include "bench/clipsend/BenchPicture.h"
#include "platform/movie/DVStream.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

struct Reference {
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    int64_t pts = 0;
    Reference() {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_DVVIDEO);
        encoder = avcodec_alloc_context3(codec);
        encoder->width = 720;
        encoder->height = 480;
        encoder->pix_fmt = AV_PIX_FMT_YUV411P;
        encoder->time_base = {1001, 30000};
        avcodec_open2(encoder, codec, nullptr);
        frame->format = AV_PIX_FMT_YUV411P;
        frame->width = 720;
        frame->height = 480;
        av_frame_get_buffer(frame, 0);
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < frame->linesize[p]; ++x) frame->data[p][y * frame->linesize[p] + x] = uint8_t(x + y);
    }
    ~Reference() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
    }
    void encode() {
        frame->pts = pts++;
        avcodec_send_frame(encoder, frame);
        while (avcodec_receive_packet(encoder, packet) == 0) av_packet_unref(packet);
    }
};

void BM_DVFramesWritten(benchmark::State& state) {
    std::unique_ptr<plat::DVStreamWriter> writer;
    if (plat::DVStreamWriter::create("/dev/null", plat::DVStandard::NTSC, 48000, &writer) != plat::kStatusOK) {
        state.SkipWithError("no DV writer");
        return;
    }
    const plat::SurfaceRef pictures[] = {benchPattern(0), benchPattern(40)};
    // One picture's sound, a tone.
    std::vector<int16_t> sound(1602 * 2);
    for (size_t i = 0; i < sound.size() / 2; ++i)
        sound[2 * i] = sound[2 * i + 1] = int16_t(8000 * std::sin(double(i) * 0.05));
    Reference reference;
    double mine = 0, theirs = 0;
    int64_t n = 0;
    for (auto _ : state) {
        bench::timeBoth(
            mine, theirs,
            [&] {
                writer->addSound(sound.data(), n % 5 == 0 ? 1600 : 1602);
                writer->addFrame(*pictures[n % 2]);
            },
            [&] { reference.encode(); });
        ++n;
    }
    writer->finish();
    state.counters["fps"] = double(n) / mine;
    state.counters["realtime"] = double(n) / mine / (30000.0 / 1001);
    state.counters["ratio"] = theirs / mine;
}

BENCHMARK(BM_DVFramesWritten)->Unit(benchmark::kMillisecond);

} // namespace
