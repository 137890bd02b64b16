// The sound container's decoders on a 10-minute 22050 Hz mono sound read in
// 512-frame runs, each beside libsndfile reading the same samples in the
// same iteration (bench::timeBoth): IMA ADPCM against an IMA ADPCM WAV,
// linear PCM against a 16-bit big-endian AIFF (sf_readf_short). Counters:
// "ratio" = libsndfile's time / ours (at least 1: ours is as fast),
// "Mfps" = our million frames per second. The worst seek: backward, with
// only the container's frame-0 checkpoint (and those the decoder kept while
// it decoded to the end), to the sound's last run, beside a forward decode
// of the same span; "share" = its time as a share of an 11.6 ms output
// slice (goal: at most 0.5).

#include "audio/waveObj.h"
#include "bench/BenchTiming.h"
#include "vdriver/sound/vdImaAdpcm.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRate = 22050;
constexpr uint32_t kFrames = kRate * 600;
constexpr uint32_t kRun = 512;

const std::vector<int16_t>& sweep() {
    static const std::vector<int16_t> s = [] {
        std::vector<int16_t> v(kFrames);
        for (uint32_t f = 0; f < kFrames; ++f)
            v[f] = int16_t(12000 * std::sin(double(f) * (0.02 + 0.03 * std::sin(f * 1e-5))));
        return v;
    }();
    return s;
}

void be16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void be32(std::vector<uint8_t>& b, uint32_t v) {
    be16(b, v >> 16);
    be16(b, v & 0xFFFF);
}

// A container of the sweep: encoding 1 (with a frame-0 checkpoint) or 0.
std::vector<uint8_t> container(uint16_t encoding) {
    std::vector<uint8_t> samples;
    std::vector<uint8_t> adpc;
    if (encoding == 1) {
        samples.resize(vdsound::imaPackedBytes(kFrames, 1));
        std::vector<vdsound::ImaState> states;
        const uint32_t zero = 0;
        vdsound::vdImaEncode(sweep(), 1, {&zero, 1}, samples.data(), states);
        be16(adpc, 1);
        be16(adpc, 1);
        be32(adpc, 0);
        be16(adpc, uint16_t(states[0].predicted));
        be16(adpc, states[0].index);
    } else {
        for (int16_t s : sweep())
            be16(samples, uint16_t(s));
    }
    std::vector<uint8_t> b = {'Q', 'R', 'V', 'K', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    if (!adpc.empty()) {
        b.insert(b.end(), {'A', 'D', 'P', 'C'});
        be32(b, uint32_t(adpc.size()));
        b.insert(b.end(), adpc.begin(), adpc.end());
    }
    b.insert(b.end(), {'D', 'a', 't', 'a'});
    be32(b, uint32_t(28 + samples.size()));
    be16(b, kRate);
    be32(b, kFrames);
    b.push_back(16);
    b.push_back(1);
    be16(b, encoding);
    be16(b, 0);
    be32(b, 0);
    be32(b, 0);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// The sweep as a libsndfile file of the format, in the temporary folder.
std::string soundFile(int format, const char* name) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return {};
    sf_writef_short(f, sweep().data(), kFrames);
    sf_close(f);
    return path;
}

void decodeBeside(benchmark::State& state, uint16_t encoding, int format, const char* name) {
    const std::vector<uint8_t> block = container(encoding);
    const std::string path = soundFile(format, name);
    waveObj* reader = waveObjReadBlock(block);
    if (!reader || path.empty()) {
        state.SkipWithError("no sound to read");
        return;
    }
    std::vector<int16_t> ours(kRun), theirs(kRun);
    double oursTime = 0, theirTime = 0;
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        bench::timeBoth(
            oursTime, theirTime,
            [&] {
                for (uint32_t first = 0; first < kFrames; first += kRun)
                    waveObjDecode(reader, ours.data(), int32_t(std::min(kRun, kFrames - first)), int32_t(first));
                benchmark::DoNotOptimize(ours.data());
            },
            [&] {
                while (sf_readf_short(f, theirs.data(), kRun) > 0) {
                }
                benchmark::DoNotOptimize(theirs.data());
            });
        sf_close(f);
    }
    state.counters["ratio"] = theirTime / oursTime;
    state.counters["Mfps"] = double(kFrames) * double(state.iterations()) / oursTime / 1e6;
    waveObjRelease(reader);
    std::filesystem::remove(path);
}

void BM_AdpcmXDec(benchmark::State& state) {
    decodeBeside(state, 1, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, "daubery_bench_ima.wav");
}
BENCHMARK(BM_AdpcmXDec)->Unit(benchmark::kMillisecond);

void BM_PcmXDec(benchmark::State& state) {
    decodeBeside(state, 0, SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, "daubery_bench_pcm.aiff");
}
BENCHMARK(BM_PcmXDec)->Unit(benchmark::kMillisecond);

void BM_WorstAdpcmSeek(benchmark::State& state) {
    const std::vector<uint8_t> block = container(1);
    waveObj* reader = waveObjReadBlock(block);
    waveObj* forward = waveObjReadBlock(block);
    std::vector<int16_t> out(kRun);
    const uint32_t last = kFrames - kRun;
    double seekTime = 0, forwardTime = 0;
    for (auto _ : state) {
        waveObjDecode(reader, out.data(), int32_t(kRun), int32_t(last)); // at the end
        waveObjDecode(forward, out.data(), 1, 0);                        // at the start
        bench::timeBoth(
            seekTime, forwardTime,
            [&] { // back by one run: from the checkpoint kept before it
                waveObjDecode(reader, out.data(), int32_t(kRun), int32_t(last - 1));
                benchmark::DoNotOptimize(out.data());
            },
            [&] {
                for (uint32_t first = 1; first < last - 1 + kRun; first += kRun)
                    waveObjDecode(forward, out.data(), int32_t(std::min(kRun, last - 1 + kRun - first)),
                                  int32_t(first));
                benchmark::DoNotOptimize(out.data());
            });
    }
    const double n = double(state.iterations());
    state.counters["seek_ms"] = seekTime / n * 1e3;
    state.counters["forward_ms"] = forwardTime / n * 1e3;
    state.counters["share"] = seekTime / n / 0.0116;
    waveObjRelease(reader);
    waveObjRelease(forward);
}
BENCHMARK(BM_WorstAdpcmSeek)->Unit(benchmark::kMillisecond);

} // namespace
