// Writing media files. Movie: 48 pictures of 800 x 600 (a moving gradient)
// through the movie file writer (BT.709 4:2:0 by libswscale, libx264 at the
// quality 768, into a QuickTime file) beside libx264 through libavcodec fed
// the same pictures with the same settings and nothing written (the
// reference costs less than ours). Counters: "fps" = our pictures per
// second, "ratio" = the reference's time / ours (goal: 0.8 or more). Sound:
// a 60 s 44.1 kHz stereo sound file exported as AIFF beside libsndfile
// writing the same samples read beforehand; "xrt" = seconds of sound per
// second of ours (goal: 50 or more), "ratio" as above. Slide-show
// transition: the 20 frames of a two-second transition between two
// 600 x 452 slides, each step drawn by the first effect kind and written
// by the movie file writer; "fps" = transition frames per second (no
// reference: the effect is our own).

#include "audio/SoundExport.h"
#include "bench/BenchTiming.h"
#include "platform/audio/SoundFileWriter.h"
#include "platform/gfx/Surface.h"
#include "platform/movie/Effects.h"
#include "platform/movie/MovieFileWriter.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 800, kHeight = 600, kFrames = 48;

std::vector<plat::SurfaceRef> Pictures() {
    std::vector<plat::SurfaceRef> out;
    for (int f = 0; f < kFrames; ++f) {
        plat::SurfaceRef s = plat::Surface::create(kWidth, kHeight, 32);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* p = s->row(y);
            for (int x = 0; x < kWidth; ++x, p += 4) {
                p[0] = 255;
                p[1] = uint8_t(x + f * 4);
                p[2] = uint8_t(y + f * 2);
                p[3] = uint8_t((x ^ y) + f);
            }
        }
        out.push_back(s);
    }
    return out;
}

// libx264 through libavcodec with the writer's settings, the pictures
// converted by libswscale from their A, R, G, B bytes; the packets dropped.
void ReferenceEncode(const std::vector<plat::SurfaceRef>& pictures) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->width = kWidth;
    c->height = kHeight;
    c->time_base = {1, 600};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = 24;
    c->max_b_frames = 3;
    c->colorspace = AVCOL_SPC_BT709;
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "crf", plat::h264RateFactor(768), 0);
    av_dict_set(&options, "preset", "veryfast", 0);
    avcodec_open2(c, codec, &options);
    av_dict_free(&options);
    AVFrame* frame = av_frame_alloc();
    frame->format = c->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    av_frame_get_buffer(frame, 0);
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_ARGB, kWidth, kHeight,
                                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVPacket* packet = av_packet_alloc();
    const auto drain = [&] {
        while (avcodec_receive_packet(c, packet) == 0)
            av_packet_unref(packet);
    };
    for (int i = 0; i < kFrames; ++i) {
        av_frame_make_writable(frame);
        const uint8_t* src[1] = {pictures[size_t(i)]->data()};
        const int stride[1] = {int(pictures[size_t(i)]->rowBytes())};
        sws_scale(sws, src, stride, 0, kHeight, frame->data, frame->linesize);
        frame->pts = i * 25;
        avcodec_send_frame(c, frame);
        drain();
    }
    avcodec_send_frame(c, nullptr);
    drain();
    av_packet_free(&packet);
    sws_freeContext(sws);
    av_frame_free(&frame);
    avcodec_free_context(&c);
}

void BM_MovieWriter(benchmark::State& state) {
    const std::vector<plat::SurfaceRef> pictures = Pictures();
    const std::string path = (fs::temp_directory_path() / "daubery_bench_movie.mov").string();
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, theirs,
            [&] {
                plat::MovieFileSettings settings;
                settings.width = kWidth;
                settings.height = kHeight;
                std::unique_ptr<plat::MovieFileWriter> writer;
                plat::MovieFileWriter::create(path, settings, &writer);
                for (int i = 0; i < kFrames; ++i)
                    writer->addPicture(*pictures[size_t(i)], i * 25, 25);
                writer->finish({});
            },
            [&] { ReferenceEncode(pictures); });
    }
    state.counters["fps"] = double(kFrames) * double(state.iterations()) / ours;
    state.counters["ratio"] = theirs / ours;
    fs::remove(path);
}
BENCHMARK(BM_MovieWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SlideShowTransition(benchmark::State& state) {
    constexpr int kSlideWidth = 600, kSlideHeight = 452, kSteps = 120, kStepsPerFrame = 6;
    auto slide = [](int shade) {
        plat::SurfaceRef s = plat::Surface::create(kSlideWidth, kSlideHeight, 32);
        for (int y = 0; y < kSlideHeight; ++y) {
            uint8_t* p = s->row(y);
            for (int x = 0; x < kSlideWidth; ++x, p += 4) {
                p[0] = 255;
                p[1] = uint8_t(x + shade);
                p[2] = uint8_t(y * 2 - shade);
                p[3] = uint8_t((x ^ y) + shade);
            }
        }
        return s;
    };
    const plat::SurfaceRef from = slide(0), to = slide(90);
    const plat::SurfaceRef step = plat::Surface::create(kSlideWidth, kSlideHeight, 32);
    const plat::Rect whole{0, 0, kSlideWidth, kSlideHeight};
    const plat::EffectFrame frame{from.get(), whole, to.get(), whole, step.get(), whole};
    const uint32_t kind = plat::effectKinds().front().code;
    const std::string path = (fs::temp_directory_path() / "daubery_bench_transition.mov").string();
    int frames = 0;
    for (auto _ : state) {
        plat::MovieFileSettings settings;
        settings.width = kSlideWidth;
        settings.height = kSlideHeight;
        std::unique_ptr<plat::MovieFileWriter> writer;
        plat::MovieFileWriter::create(path, settings, &writer);
        for (int s = kStepsPerFrame, i = 0; s <= kSteps; s += kStepsPerFrame, ++i, ++frames) {
            plat::drawEffectStep(kind, frame, s, kSteps);
            writer->addPicture(*step, i * 60, 60);
        }
        writer->finish({});
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    fs::remove(path);
}
BENCHMARK(BM_SlideShowTransition)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_SoundExport(benchmark::State& state) {
    constexpr int kRate = 44100, kSeconds = 60;
    const fs::path source = fs::temp_directory_path() / "daubery_bench_export_in.aiff";
    const fs::path ours = fs::temp_directory_path() / "daubery_bench_export_ours.aiff";
    const fs::path theirs = fs::temp_directory_path() / "daubery_bench_export_ref.aiff";
    std::vector<float> samples(size_t(kRate) * kSeconds * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * float(std::sin(double(i / 2) * 2 * M_PI * 440 / kRate));
    {
        std::unique_ptr<plat::SoundFileWriter> writer;
        plat::SoundFileWriter::create(source, kRate, 2, plat::AiffEncoding::pcm16, writer);
        writer->write(samples.data(), samples.size() / 2);
    }
    double oursTime = 0, theirTime = 0;
    for (auto _ : state) {
        bench::timeBoth(
            oursTime, theirTime,
            [&] {
                audiolayer::ExportSoundFile(source.c_str(), ours.c_str(), audiolayer::kExportAiff,
                                            audiolayer::kExportNative, nullptr, 0.0, 1.0, 0.0, 1.0);
            },
            [&] {
                SF_INFO info{};
                info.samplerate = kRate;
                info.channels = 2;
                info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
                SNDFILE* f = sf_open(theirs.c_str(), SFM_WRITE, &info);
                sf_writef_float(f, samples.data(), sf_count_t(samples.size() / 2));
                sf_close(f);
            });
    }
    state.counters["xrt"] = double(kSeconds) * double(state.iterations()) / oursTime;
    state.counters["ratio"] = theirTime / oursTime;
    for (const fs::path& p : {source, ours, theirs})
        fs::remove(p);
}
BENCHMARK(BM_SoundExport)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
