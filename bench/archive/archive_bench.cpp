// Archive and profile hot paths, each beside a reference in the same run:
//   reading every resource of a 2,000-resource archive, against pread of
//   the same byte ranges from the same file;
//   resFind over 2,000 entries, against a binary search of a sorted vector;
//   profile lookups in a 64 KB file, against a plain search of the text.
// The "ratio" counter is ours divided by the reference (1 = as fast).

#include "archive/resArchive.h"
#include "framework/config/profile.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"
#include "platform/fs/BundlePaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kResources = 2000;
constexpr uint32_t kTypes[] = {0x74424D50, 0x74534352, 0x736E6420, 0x74334441};

// Built once and shared by the benchmarks. The archive and the profile are written first, and what
// is needed to check or bypass the library is kept beside them: byte ranges for pread, the
// profile's text for a plain search.
struct Setup {
    std::string root;
    fileSpec archivePath;
    resArchive archive = nullptr;
    struct Item {
        uint32_t type;
        uint16_t id;
        uint32_t offset, size;
    };
    std::vector<Item> items;
    uint64_t totalBytes = 0;
    int fd = -1;
    fileSpec profilePath;
    std::vector<std::string> profileKeys;
    std::string profileText;

    Setup() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/daubery-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        std::filesystem::create_directories(root + "/Bench.app/Contents/MacOS");
        std::filesystem::create_directories(root + "/Bench.app/Contents/Resources");
        plat::setMainBundleForTesting(root + "/Bench.app");
        wkxInitToolbox();
        memInit();
        fileStartup();
        profileStartup();
        resStartup();
        makeArchive();
        makeProfile();
    }
    // Runs at program exit, because the one instance is a function's static. The subsystems shut
    // down and the descriptor closes before the folder is removed. The error_code overload keeps a
    // failed removal from throwing out of a destructor.
    ~Setup() {
        resShutdown();
        profileShutdown();
        if (fd >= 0) ::close(fd);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // Writes the archive, closes it and opens it again, so the offsets and sizes in items are
    // taken from the finished file.
    void makeArchive() {
        archivePath = fileSpec((root + "/bench.qvk").c_str(), fileEncodingPOSIX);
        resCreateArchive(&archivePath);
        resArchive a = resOpenArchive(&archivePath, false);
        // A fixed seed gives the same bytes and sizes in each run, so results can be compared
        // between runs.
        std::mt19937 random(7);
        std::vector<uint8_t> data(8192);
        for (auto& b : data)
            b = uint8_t(random());
        for (int i = 0; i < kResources; ++i) {
            // Four neighbours share an id and differ in type, so each pair is unique: i = 5 gives
            // kTypes[1] with id 1001, and i = 1999 gives kTypes[3] with id 1499. The loop that
            // fills items must use the same formula.
            resObject h = resAdd(kTypes[i % 4], uint16_t(1000 + i / 4), nullptr);
            // Sizes run from 1024 to 8191, so they fit both the 8192 bytes of data here and the
            // buffer in readAll. Raise all three together.
            uint32_t size = 1024 + random() % 7168;
            resWriteData(h, data.data(), size, 0);
        }
        resCloseArchive(a, true, true);
        archive = resOpenArchive(&archivePath, true);
        for (int i = 0; i < kResources; ++i) {
            Item item{kTypes[i % 4], uint16_t(1000 + i / 4), 0, 0};
            resGetLocation(resFind(item.type, item.id, archive), nullptr, &item.offset, &item.size);
            totalBytes += item.size;
            items.push_back(item);
        }
        fd = ::open(archivePath.path(), O_RDONLY);
    }

    void makeProfile() {
        std::string text;
        for (int s = 0; text.size() < 64 * 1024 - 200; ++s) {
            text += "[Section" + std::to_string(s) + "]\r\n";
            // The limit is tested before each line is added. The last line may pass it, but the
            // 200 spare bytes keep the text under 64 KB.
            for (int k = 0; k < 20 && text.size() < 64 * 1024 - 200; ++k) {
                std::string key = "key" + std::to_string(k) + "_" + std::to_string(s);
                text += key + " = value " + std::to_string(k * s) + "\r\n";
                // Section and key are joined by a newline, which neither contains, so
                // BM_ProfileLookup can split them again: "Section3", newline, "key7_3".
                profileKeys.push_back("Section" + std::to_string(s) + "\n" + key);
            }
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // any lookup.
        std::ofstream(root + "/bench.ini", std::ios::binary) << text;
        profileText = text;
        profilePath = fileSpec((root + "/bench.ini").c_str(), fileEncodingPOSIX);
    }
};

// The first call builds everything. Benchmarks call it ahead of their timed loops, so that cost
// stays out of the results, and repeated runs reuse the same files.
Setup& setup() {
    static Setup s;
    return s;
}

// Both times and units are totals over all iterations. With 2 s for the reference and 1 s for ours
// the ratio is 2, so above 1 means ours is faster.
void report(benchmark::State& state, double oursSeconds, double refSeconds, double units,
            const char* unit) {
    state.counters[std::string("ours_") + unit] = units / oursSeconds;
    state.counters[std::string("ref_") + unit] = units / refSeconds;
    state.counters["ratio"] = refSeconds / oursSeconds;
}

template <typename Work> double seconds(Work work) {
    auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Every resource's bytes read by `ours`, beside pread of the same ranges.
template <typename Ours> void readAll(benchmark::State& state, Ours ours) {
    Setup& s = setup();
    std::vector<uint8_t> buffer(8192);
    double oursTime = 0, refTime = 0;
    // The two take turns at going first: the second finds the file's pages
    // in the processor's cache.
    bool oursFirst = true;
    for (auto _ : state) {
        // The lookup by type and id is part of our time, while the reference starts from an offset
        // already known.
        auto runOurs = [&] {
            oursTime += seconds([&] {
                for (const auto& item : s.items)
                    ours(resFind(item.type, item.id, s.archive), item.size, buffer.data());
            });
        };
        auto runReference = [&] {
            refTime += seconds([&] {
                for (const auto& item : s.items)
                    benchmark::DoNotOptimize(::pread(s.fd, buffer.data(), item.size, item.offset));
            });
        };
        if (oursFirst) {
            runOurs();
            runReference();
        } else {
            runReference();
            runOurs();
        }
        oursFirst = !oursFirst;
    }
    report(state, oursTime, refTime, double(s.totalBytes) * state.iterations() / 1e6, "MBps");
}

void BM_ReadEveryResource(benchmark::State& state) {
    // size is the lambda's own copy, so passing its address leaves the item's size untouched.
    readAll(state, [](resObject h, uint32_t size, uint8_t* buffer) {
        resReadPartial(h, buffer, &size, 0);
    });
}
BENCHMARK(BM_ReadEveryResource)->Unit(benchmark::kMillisecond);

void BM_LoadEveryResource(benchmark::State& state) {
    // Loading and releasing are timed together, and the caller's buffer goes unused.
    readAll(state, [](resObject h, uint32_t, uint8_t*) {
        benchmark::DoNotOptimize(resLoad(h, false));
        resReleaseData(h, false);
    });
}
BENCHMARK(BM_LoadEveryResource)->Unit(benchmark::kMillisecond);

void BM_ResFind(benchmark::State& state) {
    Setup& s = setup();
    std::vector<uint64_t> sorted;
    // The type is widened before the shift, or its upper 16 bits would be lost. Type 0x74424D50
    // with id 1000 becomes 0x74424D5003E8.
    for (const auto& item : s.items)
        sorted.push_back(uint64_t(item.type) << 16 | item.id);
    std::sort(sorted.begin(), sorted.end());
    std::mt19937 random(3);
    // The order is drawn before timing and used by both sides, so they look up the same entries in
    // the same sequence.
    std::vector<size_t> order(4096);
    for (auto& i : order)
        i = random() % s.items.size();
    double ours = 0, ref = 0;
    for (auto _ : state) {
        ours += seconds([&] {
            for (size_t i : order)
                benchmark::DoNotOptimize(resFind(s.items[i].type, s.items[i].id, nullptr).index);
        });
        // Each key comes from items, so lower_bound always finds it and the result can be
        // dereferenced without a test for end.
        ref += seconds([&] {
            for (size_t i : order) {
                uint64_t key = uint64_t(s.items[i].type) << 16 | s.items[i].id;
                benchmark::DoNotOptimize(*std::lower_bound(sorted.begin(), sorted.end(), key));
            }
        });
    }
    report(state, ours, ref, double(order.size()) * state.iterations(), "lookups_per_s");
}
BENCHMARK(BM_ResFind);

void BM_ProfileLookup(benchmark::State& state) {
    Setup& s = setup();
    std::mt19937 random(5);
    std::vector<std::pair<std::string, std::string>> asks;
    for (int i = 0; i < 256; ++i) {
        const std::string& both = s.profileKeys[random() % s.profileKeys.size()];
        size_t cut = both.find('\n');
        asks.emplace_back(both.substr(0, cut), both.substr(cut + 1));
    }
    char value[64];
    double ours = 0, ref = 0;
    for (auto _ : state) {
        ours += seconds([&] {
            for (const auto& [section, key] : asks)
                profileGetString(&s.profilePath, section.c_str(), key.c_str(), value,
                                 sizeof value, "");
        });
        // The closing bracket keeps Section1 from matching Section10. The search for the key then
        // starts at that header, and it stops at the key's position without extracting the value.
        ref += seconds([&] {
            for (const auto& [section, key] : asks) {
                size_t at = s.profileText.find("[" + section + "]");
                benchmark::DoNotOptimize(s.profileText.find(key, at));
            }
        });
    }
    report(state, ours, ref, double(asks.size()) * state.iterations(), "lookups_per_s");
}
BENCHMARK(BM_ProfileLookup);

} // namespace
