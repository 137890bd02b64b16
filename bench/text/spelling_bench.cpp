// Spelling as you type over a text of 2,000 characters in five paragraphs
// (Andika 18 on the canvas, 560 pixels wide), checked with the system's
// American English dictionary through the spelling bridge.
//   - The whole keystroke: one character typed in the middle or taken away
//     again (KeyDown: the edit, the relayout and every word checked and
//     placed again), then the text drawn with its marks into a memory port;
//     beside HarfBuzz shaping the same text once.
//   - Every word checked (spelling switched on) beside hunspell's spell()
//     called over the same words.
// Counters: both times in microseconds, "ratio" = reference / ours (above 1:
// ours is faster) and "frame" = our time over a 60 Hz frame.

#include "bench/BenchTiming.h"
#include "bench/text/TextBenchReport.h"
#include "text/editor/Editor.h"
#include "text/spelling/SpellingService.h"
#include "text/styled/FontHelpers.h"

#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "platform/core/String.h"
#include "platform/spell/SpellChecker.h"
#include "platform/text/FaceTable.h"
#include "platform/text/FontLibrary.h"

#include <benchmark/benchmark.h>
#include <hb.h>
#include <hunspell.hxx>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

constexpr size_t kLength = 2000;

const std::u16string kParagraph =
    u"Once upon a time a little painter found a box of colours under her bed. "
    u"She mixed the blue with the yelow and the whole sky turned green, so she "
    u"painted a sun in the corner to make it frendly again. Her cat walked "
    u"across the page and left small purple footprints, which she decided were "
    u"flowers. By dinner the picture had a house, three trees and a rainbow.";

std::u16string BenchText() {
    std::u16string text;
    while (text.size() < kLength)
        text += kParagraph + u"\r";
    text.resize(kLength);
    return text;
}

bool Ready() {
    static const bool ready = [] {
        memInit();
        auto library = plat::FontLibrary::create(
            {.fontFolders = {DAUBERY_BENCH_FONTS}, .systemFonts = false});
        if (!library) return false;
        plat::FontLibrary::setShared(library);
        if (!plat::SpellChecker::shared()) return false;
        RegisterSpellingBridge(plat::HunspellBridgeTable());
        return true;
    }();
    return ready;
}

std::unique_ptr<Editor> BenchEditor(uint16_t port) {
    auto e = std::make_unique<Editor>(port, port);
    e->SetMultiStyle(true);
    tTextStyle style;
    std::snprintf(style.fontName, sizeof style.fontName, "Andika");
    style.size = 18;
    e->Init({0, 0, 564, 2000}, style, 128, 0, false);
    e->SetCanvasText(true);
    const std::u16string text = BenchText();
    e->SetTextUTF16(reinterpret_cast<const uint16_t*>(text.data()), text.size(), false, false);
    e->SetBoundsRect({0, 0, 564, 4000});
    e->Activate();
    return e;
}

void BM_KeystrokeWithSpelling(benchmark::State& state) {
    if (!Ready()) return state.SkipWithError("no fonts or no dictionary");
    const uint16_t port = dcNewMemoryPort(600, 1200, 32, nullptr, 0);
    dcLockPort(port);
    auto e = BenchEditor(port);
    e->SetSpellingEnabled(true, false);
    // HarfBuzz on its own, over Andika's face file.
    ATSUFontID font = 0;
    FindFontByName("Andika", &font, kFontFamilyName);
    const plat::FaceEntry* face = plat::FontLibrary::shared()->faces().find(font);
    hb_blob_t* blob = hb_blob_create_from_file(face ? face->file.c_str() : "");
    hb_face_t* hbFace = hb_face_create(blob, face ? unsigned(face->index) : 0);
    hb_font_t* hbFont = hb_font_create(hbFace);
    hb_font_set_scale(hbFont, 18 * 64, 18 * 64);
    hb_buffer_t* buffer = hb_buffer_create();
    const std::string utf8 = plat::String(BenchText()).utf8();
    bool typed = false;
    double ours = 0, reference = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference,
            [&] {
                e->SetSelection(typed ? 1001 : 1000, typed ? 1001 : 1000);
                const char16_t c = typed ? char16_t(8) : u'x';
                e->KeyDown(&c, 1);
                typed = !typed;
                e->Draw(1, true, port);
            },
            [&] {
                hb_buffer_clear_contents(buffer);
                hb_buffer_add_utf8(buffer, utf8.data(), int(utf8.size()), 0, int(utf8.size()));
                hb_buffer_guess_segment_properties(buffer);
                hb_shape(hbFont, buffer, nullptr, 0);
                benchmark::DoNotOptimize(hb_buffer_get_length(buffer));
            });
    }
    bench::reportAgainstReference(state, ours, reference);
    state.counters["marks"] = double(e->Spelling().CountWords());
    hb_buffer_destroy(buffer);
    hb_font_destroy(hbFont);
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    e.reset();
    dcUnlockPort(port);
    dcDisposePort(port);
}
BENCHMARK(BM_KeystrokeWithSpelling)->UseRealTime();

void BM_CheckEveryWord(benchmark::State& state) {
    if (!Ready()) return state.SkipWithError("no fonts or no dictionary");
    const uint16_t port = dcNewMemoryPort(600, 1200, 32, nullptr, 0);
    dcLockPort(port);
    auto e = BenchEditor(port);
    // The same words for hunspell alone, in the dictionary's own encoding.
    Hunspell direct((plat::systemDictionaryFolder() / "en_US.aff").c_str(),
                    (plat::systemDictionaryFolder() / "en_US.dic").c_str());
    std::vector<std::string> words;
    const std::u16string text = BenchText();
    for (size_t i = 0; i < text.size();) {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\r'))
            ++i;
        size_t j = i;
        while (j < text.size() && text[j] != u' ' && text[j] != u'\r')
            ++j;
        if (j > i) {
            std::u16string w = text.substr(i, j - i);
            while (!w.empty() && (w.back() == u'.' || w.back() == u','))
                w.pop_back();
            words.push_back(plat::String(w).utf8());
        }
        i = j;
    }
    double ours = 0, reference = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference, [&] { e->SetSpellingEnabled(true, false); },
            [&] {
                int wrong = 0;
                for (const std::string& w : words)
                    wrong += direct.spell(w) ? 0 : 1;
                benchmark::DoNotOptimize(wrong);
            });
    }
    bench::reportAgainstReference(state, ours, reference);
    state.counters["words"] = double(words.size());
    e.reset();
    dcUnlockPort(port);
    dcDisposePort(port);
}
BENCHMARK(BM_CheckEveryWord)->UseRealTime();

} // namespace
