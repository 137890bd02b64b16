// A 60 s 720 x 480 movie (10 pictures a second, with sound) converted to an
// NTSC DV clip by the movie track provider through the 'dvc!' component
// and the movie's data sources (the sound to a temporary AIFF file and
// resampled to 48 kHz, each picture repeated at 30000/1001), beside
// the DV writer fed the same 1,798 ready pictures and sound directly.
// "realtime" = movie seconds per second of ours, "ratio" = the reference
// time / ours. The DV encoder's time depends on what the pictures hold, and
// the movie's pictures (decoded from MPEG-4) cost it more than the clean
// ones: "ratio_same_pictures" = the time of the writer alone fed the
// pictures as the movie gives them (their decoding not timed) / ours.
// The clips go to a temporary folder, removed at the end.

#include "bench/BenchTiming.h"
#include "bench/clipsend/BenchPicture.h"
#include "frameworks/clipsend/iMovieTrackProvider.h"
#include "platform/movie/DVStream.h"
#include "platform/movie/Movie.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSeconds = 60, kRate = 10;

std::vector<int16_t> tone(int rate, double seconds) {
    std::vector<int16_t> out(size_t(rate * seconds) * 2);
    for (size_t i = 0; i < out.size() / 2; ++i)
        out[2 * i] = out[2 * i + 1] = int16_t(8000 * std::sin(double(i) * 0.05));
    return out;
}

void BM_MovieToNTSCDV(benchmark::State& state) {
    std::string folder = (fs::temp_directory_path() / "clipsend-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The framework's working folder (the temporary sound file) goes there too.
    ::setenv("TMPDIR", folder.c_str(), 1);
    std::vector<plat::SurfaceRef> pictures;
    for (int i = 0; i < kSeconds * kRate; ++i) pictures.push_back(benchPattern(i));
    plat::MovieSound sound;
    sound.samples = tone(sound.rate, kSeconds);
    std::vector<uint8_t> bytes;
    if (plat::writeMovie(pictures, kRate, plat::MovieCodec::Mpeg4, &bytes, &sound) != plat::kStatusOK) {
        state.SkipWithError("no movie");
        return;
    }
    const std::string movie = folder + "/movie.mov";
    std::ofstream(movie, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::vector<int16_t> sound48 = tone(48000, kSeconds);
    const int frames = int(std::llround(kSeconds * 30000.0 / 1001));

    std::unique_ptr<plat::Movie> decoder;
    if (plat::Movie::openFile(movie, &decoder) != plat::kStatusOK) {
        state.SkipWithError("no movie to decode");
        return;
    }
    // The writer alone fed the movie's own pictures: its seconds.
    auto writeDecoded = [&] {
        std::unique_ptr<plat::DVStreamWriter> writer;
        plat::DVStreamWriter::create(folder + "/decoded.dv", plat::DVStandard::NTSC, 48000, &writer);
        double seconds = 0;
        auto timed = [&](auto&& step) {
            const auto t0 = bench::Clock::now();
            step();
            seconds += std::chrono::duration<double>(bench::Clock::now() - t0).count();
        };
        timed([&] { writer->addSound(sound48.data(), sound48.size() / 2); });
        int written = 0;
        for (int i = 0; i < kSeconds * kRate; ++i) {
            plat::SurfaceRef picture;
            decoder->pictureAt(int64_t(i) * 1000 / kRate, &picture, nullptr);
            const int until = int(std::llround((i + 1) * 30000.0 / 1001 / kRate));
            timed([&] { writer->addFrame(*picture, until - written); });
            written = until;
        }
        timed([&] { writer->finish(); });
        return seconds;
    };

    iMovieTrackProviderFromMovieViaProc provider(movie, nullptr);
    double mine = 0, theirs = 0, sameContent = 0;
    int runs = 0;
    for (auto _ : state) {
        bench::timeBoth(
            mine, theirs,
            [&] { provider.writeTrack("Bench", iMovieExportVideoStandardNTSC, folder + "/ours.dv"); },
            [&] {
                std::unique_ptr<plat::DVStreamWriter> writer;
                plat::DVStreamWriter::create(folder + "/reference.dv", plat::DVStandard::NTSC, 48000, &writer);
                writer->addSound(sound48.data(), sound48.size() / 2);
                int written = 0;
                for (int i = 0; i < kSeconds * kRate; ++i) {
                    const int until = int(std::llround((i + 1) * 30000.0 / 1001 / kRate));
                    writer->addFrame(*pictures[size_t(i)], until - written);
                    written = until;
                }
                writer->finish();
                (void)frames;
            });
        sameContent += writeDecoded();
        ++runs;
    }
    state.counters["realtime"] = kSeconds * runs / mine;
    state.counters["ratio"] = theirs / mine;
    state.counters["ratio_same_pictures"] = sameContent / mine;
    decoder.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

BENCHMARK(BM_MovieToNTSCDV)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
