// Styled text after one keystroke: a text of 2,000 characters in five
// paragraphs and 20 runs (Andika, Comic Neue and DejaVu Sans at 12 to 36
// points) takes one character in its middle or loses it again; its runs are
// adjusted, it is broken into lines 560 pixels wide and every line's metrics
// are read. Beside it in each iteration: HarfBuzz shaping the whole text
// once, one hb_shape per run in the run's face and size. Counters: both
// times in microseconds, "ratio" = reference / ours (above 1: ours is
// faster) and "frame" = our time over a 60 Hz frame.

#include "bench/BenchTiming.h"
#include "bench/text/TextBenchReport.h"
#include "text/styled/ATSUIInterface.h"
#include "text/styled/FontHelpers.h"

#include "framework/memory/memory.h"
#include "platform/core/String.h"
#include "platform/text/FaceTable.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/StyledLayout.h"

#include <benchmark/benchmark.h>
#include <hb.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kLength = 2000;
constexpr uint32_t kRuns = 20;
constexpr int kWidth = 560;
constexpr uint32_t kTyped = 1000;

const std::u16string kParagraph =
    u"Once upon a time a little painter found a box of colours under her bed. "
    u"She mixed the blue with the yellow and the whole sky turned green, so she "
    u"painted a sun in the corner to make it friendly again. Her cat walked "
    u"across the page and left small purple footprints, which she decided were "
    u"flowers. By dinner the picture had a house, three trees and a rainbow.";

// Five paragraphs, cut to 2,000 characters.
std::u16string BenchText() {
    std::u16string text;
    while (text.size() < kLength)
        text += kParagraph + u"\r";
    text.resize(kLength);
    return text;
}

std::string UTF8(const std::u16string& s) {
    return plat::String(s).utf8();
}

// The fonts: the bundle's with DejaVu, in the headless form.
bool UseBenchFonts() {
    static const bool ready = [] {
        memInit();
        auto library = plat::FontLibrary::create(
            {.fontFolders = {DAUBERY_BENCH_FONTS, DAUBERY_BENCH_DEJAVU}, .systemFonts = false});
        if (!library) return false;
        plat::FontLibrary::setShared(library);
        return true;
    }();
    return ready;
}

struct RunFace {
    ATSUFontID font;
    int points;
};

std::vector<RunFace> RunFaces() {
    const char* families[] = {"Andika", "Comic Neue", "DejaVu Sans"};
    const int sizes[] = {12, 18, 24, 30, 36};
    std::vector<RunFace> faces;
    for (uint32_t i = 0; i < kRuns; ++i) {
        ATSUFontID font = 0;
        FindFontByName(families[i % 3], &font, kFontFamilyName);
        faces.push_back({font, sizes[i % 5]});
    }
    return faces;
}

// HarfBuzz on its own: each run shaped in its face file at its size.
class PlainShaper {
  public:
    explicit PlainShaper(const std::vector<RunFace>& faces) {
        plat::FaceTable& table = plat::FontLibrary::shared()->faces();
        for (const RunFace& f : faces) {
            const plat::FaceEntry* e = table.find(f.font);
            hb_blob_t* blob = hb_blob_create_from_file(e ? e->file.c_str() : "");
            hb_face_t* face = hb_face_create(blob, e ? unsigned(e->index) : 0);
            hb_font_t* font = hb_font_create(face);
            hb_face_destroy(face);
            hb_blob_destroy(blob);
            hb_font_set_scale(font, f.points * 64, f.points * 64);
            fonts_.push_back(font);
        }
        buffer_ = hb_buffer_create();
    }
    ~PlainShaper() {
        hb_buffer_destroy(buffer_);
        for (hb_font_t* f : fonts_)
            hb_font_destroy(f);
    }
    PlainShaper(const PlainShaper&) = delete;
    PlainShaper& operator=(const PlainShaper&) = delete;

    unsigned shape(const std::vector<std::string>& runs) {
        unsigned glyphs = 0;
        for (size_t i = 0; i < runs.size(); ++i) {
            hb_buffer_clear_contents(buffer_);
            hb_buffer_add_utf8(buffer_, runs[i].data(), int(runs[i].size()), 0,
                               int(runs[i].size()));
            hb_buffer_guess_segment_properties(buffer_);
            hb_shape(fonts_[i], buffer_, nullptr, 0);
            glyphs += hb_buffer_get_length(buffer_);
        }
        return glyphs;
    }

  private:
    std::vector<hb_font_t*> fonts_;
    hb_buffer_t* buffer_ = nullptr;
};

// The 20 runs of the text, and each run's characters in UTF-8.
MultiStyleStorage BenchRuns(const std::vector<RunFace>& faces, const std::u16string& text,
                            std::vector<std::string>* runTexts) {
    MultiStyleStorage runs;
    for (uint32_t i = 0; i < kRuns; ++i) {
        ATSUIStyle style;
        style.Set(kATSUFontTag, sizeof faces[i].font, &faces[i].font);
        const Fixed size = Fixed(faces[i].points << 16);
        style.Set(kATSUSizeTag, sizeof size, &size);
        const uint32_t start = i * (kLength / kRuns);
        runs.Append(&style, start, kLength / kRuns);
        runTexts->push_back(UTF8(text.substr(start, kLength / kRuns)));
    }
    return runs;
}

void BM_RelayoutAfterAKeystroke(benchmark::State& state) {
    if (!UseBenchFonts()) {
        state.SkipWithError("no fonts");
        return;
    }
    const std::vector<RunFace> faces = RunFaces();
    std::u16string text = BenchText();
    std::vector<uint16_t> buffer(32000, 0);
    std::copy(text.begin(), text.end(), buffer.begin());
    ATSUIInterface layout(buffer.data(), 0, true);
    layout.SetTextPointer(buffer.data(), 0, kLength, 32000);
    std::vector<std::string> runTexts;
    const MultiStyleStorage runs = BenchRuns(faces, text, &runTexts);
    if (layout.SetStyles(&runs) != kATSUNoErr) {
        state.SkipWithError("runs refused");
        return;
    }
    uint32_t count = 0;
    layout.BreakLines(-1, -1, kWidth, &count);
    PlainShaper shaper(faces);

    uint32_t length = kLength;
    bool typed = false;
    uint32_t lineCount = 0;
    double ours = 0, reference = 0;
    std::vector<uint32_t> breaks(128);
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference,
            [&] {
                // Typing a character, or taking it away again.
                if (!typed) {
                    std::copy_backward(buffer.begin() + kTyped, buffer.begin() + length,
                                       buffer.begin() + length + 1);
                    buffer[kTyped] = u'x';
                    ++length;
                } else {
                    std::copy(buffer.begin() + kTyped + 1, buffer.begin() + length,
                              buffer.begin() + kTyped);
                    --length;
                }
                layout.SetTextPointer(buffer.data(), 0, length, 32000);
                layout.AdjustRuns(kTyped, typed ? -1 : 1, typed);
                typed = !typed;
                uint32_t lines = 0;
                layout.BreakLines(-1, -1, kWidth, &lines);
                uint32_t found = 0;
                layout.GetSoftBreaks(0, length, uint32_t(breaks.size()), breaks.data(), &found);
                lineCount = found + 1;
                plat::LineMetrics m = layout.Layout().lineMetrics(0);
                int height = m.ascent + m.descent + m.leading;
                for (uint32_t i = 0; i < found && i < breaks.size(); ++i) {
                    m = layout.Layout().lineMetrics(breaks[i]);
                    height += m.ascent + m.descent + m.leading;
                }
                benchmark::DoNotOptimize(height);
            },
            [&] { benchmark::DoNotOptimize(shaper.shape(runTexts)); });
    }
    bench::reportAgainstReference(state, ours, reference);
    state.counters["lines"] = lineCount;
}
BENCHMARK(BM_RelayoutAfterAKeystroke)->UseRealTime();

// The text laid out by a new layout in every iteration, each run's first
// character changed, so that no shaped run is found kept (by the layout or
// by its fonts): what opening a text costs.
void BM_LayoutANewStyledText(benchmark::State& state) {
    if (!UseBenchFonts()) {
        state.SkipWithError("no fonts");
        return;
    }
    const std::vector<RunFace> faces = RunFaces();
    std::u16string text = BenchText();
    std::vector<std::string> runTexts;
    const MultiStyleStorage runs = BenchRuns(faces, text, &runTexts);
    PlainShaper shaper(faces);
    double ours = 0, reference = 0;
    uint64_t n = 0;
    for (auto _ : state) {
        // Two letters at each run's start, changed: every run's text is new
        // for 676 iterations.
        const char16_t first = char16_t(u'a' + n % 26), second = char16_t(u'a' + n / 26 % 26);
        ++n;
        runTexts.clear();
        for (uint32_t i = 0; i < kRuns; ++i) {
            text[i * (kLength / kRuns)] = first;
            text[i * (kLength / kRuns) + 1] = second;
            runTexts.push_back(UTF8(text.substr(i * (kLength / kRuns), kLength / kRuns)));
        }
        const std::vector<uint16_t> buffer(text.begin(), text.end());
        bench::timeBoth(
            ours, reference,
            [&] {
                ATSUIInterface layout(buffer.data(), kLength, true);
                layout.SetStyles(&runs);
                uint32_t lines = 0;
                layout.BreakLines(-1, -1, kWidth, &lines);
                benchmark::DoNotOptimize(lines);
            },
            [&] { benchmark::DoNotOptimize(shaper.shape(runTexts)); });
    }
    bench::reportAgainstReference(state, ours, reference);
}
BENCHMARK(BM_LayoutANewStyledText)->UseRealTime();

} // namespace
