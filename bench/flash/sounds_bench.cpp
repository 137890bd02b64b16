// Movie sounds: a 60 s mono 22050 Hz ADPCM DefineSound decoded on its first
// use (read from a movie, every frame pulled through readSamples) beside
// libsndfile reading the same frames from a 16-bit WAV in memory, in the
// same run. "realtime" is the sound's length over our decoding time (aim:
// 500 or more); "ratio" ours over the reference.

#include "flash/swf/movieDef.h"
#include "flash/swf/sounds.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/SwfAdpcm.h"
#include "tools/sndsynth/Synth.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// 60 x 22,050 gives 1,323,000 frames, which also fits the int32_t count that readSamples takes.
constexpr uint32_t kRate = 22050, kFrames = 60 * kRate;

// The two amplitudes add up to at most 12,000, so the cast to int16_t cannot overflow.
std::vector<int16_t> tone() {
    std::vector<int16_t> s(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i)
        s[i] = int16_t(9000 * std::sin(2 * M_PI * 220 * i / kRate) + 3000 * std::sin(2 * M_PI * 1375 * i / kRate));
    return s;
}

// Builds the smallest movie that carries the sound: header, one DefineSound, one shown frame, end.
// The 64 spare bytes hold everything besides the coded data.
std::vector<uint8_t> movieWithSound(const std::vector<uint8_t>& coded) {
    swf::mstream s(uint32_t(coded.size() + 64));
    s.writeBytes(3, "FWS");
    s.writeU8(6);
    s.writeU32(0);
    s.writeRect({0, 0, 2000, 2000});
    // The rectangle is packed in bits, so the stream must return to a byte boundary before the
    // frame rate.
    s.align();
    // The frame rate is 8.8 fixed point, here 12 frames a second; the frame count follows.
    s.writeU16(12 << 8);
    s.writeU16(1);
    // A tag's code sits above its six length bits; 63 there means that a 32-bit length follows.
    s.writeU16(uint16_t(swf::codeDefineSound * 64 + 63));
    // The 7 is the id (2 bytes), the format byte (1) and the frame count (4).
    s.writeU32(uint32_t(coded.size() + 7));
    s.writeU16(1);
    // ADPCM in the top four bits, 22 kHz, 16-bit samples, mono: 16 + 8 + 2 = 26.
    s.writeU8(uint8_t(1 << 4 | 2 << 2 | 2));
    s.writeU32(kFrames);
    s.writeBytes(uint32_t(coded.size()), coded.data());
    // Code 1 with length 0 (1 * 64) is ShowFrame; the zero after it is the End tag.
    s.writeU16(64);
    s.writeU16(0);
    return std::vector<uint8_t>(s.buffer(), s.buffer() + s.getPosition());
}

void BM_AdpcmSixtySeconds(benchmark::State& state) {
    const std::vector<int16_t> samples = tone();
    std::vector<uint8_t> coded;
    if (!plat::encodeSwfAdpcm(samples.data(), kFrames, 1, kRate, &coded)) {
        state.SkipWithError("encoding failed");
        return;
    }
    const std::vector<uint8_t> movie = movieWithSound(coded);
    const std::vector<uint8_t> wave = sndsynth::waveFile(samples, kRate);
    std::vector<int16_t> out(kFrames);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        {
            // A new stream and movieDef each round make every decode a first use. Copying, parsing
            // and destruction all fall inside our time.
            void* block = std::malloc(movie.size());
            std::memcpy(block, movie.data(), movie.size());
            swf::mstream input(block, uint32_t(movie.size()), 0);
            swf::movieDef def;
            def.readHeader(input);
            def.readTags();
            auto* sound = def.find<swf::tagDefineSound>(1);
            if (!sound || sound->readSamples(0, int32_t(kFrames), out.data()) != 0) state.SkipWithError("decoding failed");
            benchmark::DoNotOptimize(out.data());
        }
        const auto b = Clock::now();
        {
            std::unique_ptr<plat::SoundFile> f;
            std::vector<int16_t> read;
            plat::SoundFile::openMemory({reinterpret_cast<const std::byte*>(wave.data()), wave.size()}, f);
            if (f) f->readInt16(read);
            benchmark::DoNotOptimize(read.data());
        }
        const auto c = Clock::now();
        ours += std::chrono::duration<double>(b - a).count();
        reference += std::chrono::duration<double>(c - b).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["ref_ms"] = reference / n * 1e3;
    state.counters["ratio"] = ours / reference;
    // A mean of 0.1 s gives 600; the aim of 500 allows 0.12 s.
    state.counters["realtime"] = 60.0 / (ours / n);
}
BENCHMARK(BM_AdpcmSixtySeconds)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace
