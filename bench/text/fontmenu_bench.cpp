// The font menu filled over the machine's fonts: GetFontList, then every
// item given its image (GetFontImages), by a new loader in each iteration.
//   - BM_FillFromTheCache: Glyphrun, the font-image tool, sends every image
//     from a warm "Fonts.Cache"; beside it, fontconfig listing the fonts and
//     zlib inflating the same cached images. Goal: within 2x.
//   - BM_FillRenderedByTheTool: no cache, Glyphrun renders every
//     name; beside it, the same names rendered in process. Goal: within 1.5x.
//   - BM_OneMenuIdleStep: one menu step giving an item its delivered image;
//     beside it, a memcpy of that image. Goal: under 0.1 of a 60 Hz frame.
// Counters: both times in microseconds, "ratio" = reference / ours (above 1:
// ours is faster) and "frame" = our time over a 60 Hz frame.

#include "bench/BenchTiming.h"
#include "bench/text/TextBenchReport.h"
#include "text/fonts/FontMenuLoader.h"
#include "text/styled/FontHelpers.h"

#include "framework/memory/memory.h"
#include "platform/core/PropertyList.h"
#include "platform/text/FontImage.h"
#include "platform/text/FontImageCache.h"
#include "platform/text/FontImageProtocol.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/FontList.h"
#include "platform/toolbox/Menus.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

// The program's own tool, in the built bundle's Resources.
#ifndef DAUBERY_FONT_TOOL
#define DAUBERY_FONT_TOOL ""
#endif

namespace {

namespace fs = std::filesystem;
namespace fi = plat::fontimage;
using Pictorion::FontMenuLoader;

// A private folder for the cache and the connection's socket.
const fs::path& Scratch() {
    static const fs::path folder = [] {
        memInit();
        std::string pattern = (fs::temp_directory_path() / "daubery-fontmenu-bench-XXXXXX").string();
        fs::path made = ::mkdtemp(pattern.data());
        ::setenv("XDG_RUNTIME_DIR", made.c_str(), 1);
        return made;
    }();
    return folder;
}

fs::path CacheFile() {
    return Scratch() / "Fonts.Cache";
}

std::unique_ptr<FontMenuLoader> NewLoader(bool withTool) {
    FontMenuLoader::Options options;
    options.cacheFile = CacheFile();
    if (withTool) options.toolPath = DAUBERY_FONT_TOOL;
    return std::make_unique<FontMenuLoader>(options);
}

size_t Fill(bool withTool) {
    auto loader = NewLoader(withTool);
    const size_t fonts = loader->GetFontList().size();
    benchmark::DoNotOptimize(loader->GetFontImages());
    return fonts;
}

// fontconfig listing every font's family, as the library does.
size_t ListWithFontconfig() {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    const size_t n = set ? size_t(set->nfont) : 0;
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return n;
}

void BM_FillFromTheCache(benchmark::State& state) {
    fs::remove(CacheFile());
    Fill(true); // the warm cache
    const plat::ValueRef cache = plat::readPropertyListFile(CacheFile()).value;
    if (!cache) {
        state.SkipWithError("no cache written");
        return;
    }
    double ours = 0, reference = 0;
    size_t fonts = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference, [&] { fonts = Fill(true); },
            [&] {
                size_t bytes = ListWithFontconfig();
                for (const auto& [name, entry] : *cache->asDictionary())
                    if (plat::ValueRef image = fi::imageFromCacheEntry(*entry, name))
                        bytes += image->get(plat::kFontImageData)->asData()->size();
                benchmark::DoNotOptimize(bytes);
            });
    }
    bench::reportAgainstReference(state, ours, reference);
    state.counters["fonts"] = double(fonts);
}
BENCHMARK(BM_FillFromTheCache)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FillRenderedByTheTool(benchmark::State& state) {
    plat::FaceTable* faces = TextFaces();
    if (!faces) {
        state.SkipWithError("no fonts");
        return;
    }
    const std::vector<plat::FontListRecord> list = plat::buildFontList(*faces);
    const int minHeight = plat::menuItemLineHeight(*TextFontLibrary());
    double ours = 0, reference = 0;
    for (auto _ : state) {
        fs::remove(CacheFile());
        bench::timeBoth(
            ours, reference, [&] { Fill(true); },
            [&] {
                size_t bytes = 0;
                for (const plat::FontListRecord& r : list)
                    bytes += plat::renderFontNameImage(*faces, r.fontID, r.name, minHeight)
                                 .pixels.size();
                benchmark::DoNotOptimize(bytes);
            });
    }
    bench::reportAgainstReference(state, ours, reference);
    state.counters["fonts"] = double(list.size());
}
BENCHMARK(BM_FillRenderedByTheTool)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_OneMenuIdleStep(benchmark::State& state) {
    fs::remove(CacheFile());
    auto loader = NewLoader(true);
    const auto prepare = [&] {
        loader.reset(); // one connection of the process's name at a time
        loader = NewLoader(true);
        loader->SetLoadingEnabled(true);
        loader->GetFontList();
        loader->SetPacing(FontMenuLoader::kPaceEveryCall);
        while (loader->GetMenu(false)->count() == 0)
            loader->MenuIdle(false);
    };
    prepare();
    const plat::ValueRef images = loader->GetFontImages();
    if (!images || images->count() == 0) {
        state.SkipWithError("no images");
        return;
    }
    const plat::Data& first = *images->at(0)->get(plat::kFontImageData)->asData();
    std::vector<uint8_t> copy(first.size());
    prepare();
    double ours = 0, reference = 0;
    for (auto _ : state) {
        if (!loader->MenuPending()) {
            state.PauseTiming();
            prepare();
            state.ResumeTiming();
        }
        bench::timeBoth(
            ours, reference, [&] { loader->MenuIdle(false); },
            [&] {
                std::memcpy(copy.data(), first.data(), first.size());
                benchmark::DoNotOptimize(copy.data());
            });
    }
    bench::reportAgainstReference(state, ours, reference);
}
// Each loader gives out one step per font, and a new one costs a tool run:
// a fixed count of steps.
BENCHMARK(BM_OneMenuIdleStep)->UseRealTime()->Iterations(480);

} // namespace
