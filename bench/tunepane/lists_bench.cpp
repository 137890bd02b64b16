// BM_CopyArtistNames: the sorted, case-free artist names of a 20,000-song
// playlist (2,000 artists, each under two spellings of its case) beside a
// std::set of the same names lower-cased; "ratio" = ours / reference (the
// goal: 3 or less).
// BM_TimerTick: one tick of the preview's timer while a song plays (the
// time told to an observer, the end looked for), as a share of the tick's
// 0.1 s period ("share", the goal: 0.01 or less).

#include "bench/BenchTiming.h"
#include "plugins/tunepane/Tunepane.h"
#include "plugins/tunepane/tests/FakeLibrary.h"

#include "frameworks/albumport/iAppsImport.h"
#include "platform/audio/null_device.h"
#include "platform/core/notify/NotificationCenter.h"
#include "platform/core/runloop/Clock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

// 20,000 songs of 2,000 artists, each artist under two spellings of its
// case.
tunepane_test::FakePlaylist Playlist(size_t songs) {
    tunepane_test::FakePlaylist playlist;
    for (size_t i = 0; i < songs; ++i) {
        std::string artist = "Artist " + std::to_string(i % 2000);
        if (i % 4000 >= 2000) std::transform(artist.begin(), artist.end(), artist.begin(), ::toupper);
        playlist.add(tunepane_test::songInfo(nullptr, artist.c_str(), nullptr));
    }
    return playlist;
}

void BM_CopyArtistNames(benchmark::State& state) {
    tunepane_test::FakePlaylist playlist = Playlist(20000);
    double ours = 0, reference = 0;
    size_t names = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference, [&] { names = CopyArtistNames(&playlist).size(); },
            [&] {
                std::set<std::string> set;
                for (long i = 0; i < playlist.numberOfFiles(); ++i) {
                    auto artist = playlist.fileAtIndex(i)->info()->get(kiTunesFileInfoArtistKey)->asUTF8();
                    std::string lower = *artist;
                    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
                    set.insert(lower);
                }
                benchmark::DoNotOptimize(set);
            });
    }
    state.counters["names"] = double(names);
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["reference_ms"] = reference * 1000 / double(state.iterations());
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(BM_CopyArtistNames)->Unit(benchmark::kMillisecond);

void BM_TimerTick(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path song = fs::temp_directory_path() / ("tunepane-bench-" + std::to_string(::getpid()) + ".wav");
    {
        // A minute of silence: 16-bit mono at 8 kHz.
        const uint32_t frames = 60 * 8000, bytes = frames * 2;
        std::ofstream out(song, std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4); u32(36 + bytes); out.write("WAVEfmt ", 8); u32(16); u16(1); u16(1);
        u32(8000); u32(16000); u16(2); u16(16); out.write("data", 4); u32(bytes);
        std::vector<char> zeros(bytes);
        out.write(zeros.data(), std::streamsize(zeros.size()));
    }
    plat::VirtualClock clock;
    plat::NullAudioDevice device(clock);
    iTunesSoundPlayer player(&device);
    player.SetURL(plat::FileURL::fromPath(song.string()));
    size_t told = 0;
    auto token = plat::NotificationCenter::defaultCenter().addObserver(
        iTunesSoundPlayer::kTimeDidChange, static_cast<const void*>(&player),
        [&](const plat::Notification&) { told += size_t(player.GetCurrentTime() >= 0); });
    player.Play();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        player.TimerTick();
        total += std::chrono::duration<double>(bench::Clock::now() - t0).count();
    }
    plat::NotificationCenter::defaultCenter().removeObserver(token);
    player.Stop();
    fs::remove(song);
    state.counters["told"] = double(told);
    state.counters["tick_us"] = total * 1e6 / double(state.iterations());
    state.counters["share"] = total / double(state.iterations()) / 0.1;
}
BENCHMARK(BM_TimerTick);

} // namespace
