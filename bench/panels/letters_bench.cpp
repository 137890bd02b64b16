// The alphabet panel's letter pictures rebuilt as on a colour change: the
// 71 letters of the default alphabet, each drawn bold in Andika at 36
// points through the styled layout, centred in a 48 x 48 picture on its
// background, beside the reference: cairo filling a 48 x 48 image surface
// and drawing the same letter (HarfBuzz's glyph and position, the same
// face and size) centred by its ink. Counters: both times in milliseconds,
// "ratio" = reference / ours (the goal: above 1 / 1.5), and "frames" = our
// time in 60 Hz frames (the goal: under 3).
#include "bench/BenchTiming.h"
#include "panels/RAlphaPanel.h"
#include "panels/RAlphaSimpleBitmap.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/memory/memory.h"

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using bench::timeBoth;
using namespace Pictorion;

constexpr const char* kBoldFace = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf";
constexpr int kSide = 48, kPoints = 36;

// Cairo and HarfBuzz over the bold face, drawing one letter a surface.
struct CairoLetters {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
    hb_font_t* font = nullptr;
    bool ok = false;

    CairoLetters() {
        if (FT_Init_FreeType(&library) || FT_New_Face(library, kBoldFace, 0, &face)) return;
        FT_Set_Char_Size(face, 0, kPoints * 64, 72, 72);
        cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
        font = hb_ft_font_create_referenced(face);
        ok = true;
    }
    ~CairoLetters() {
        if (font) hb_font_destroy(font);
        if (cairoFace) cairo_font_face_destroy(cairoFace);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    void draw(const std::u16string& letters, std::vector<cairo_surface_t*>& out) {
        hb_buffer_t* buffer = hb_buffer_create();
        for (char16_t letter : letters) {
            hb_buffer_reset(buffer);
            const uint16_t unit = uint16_t(letter);
            hb_buffer_add_utf16(buffer, &unit, 1, 0, 1);
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(font, buffer, nullptr, 0);
            unsigned count = 0;
            hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_rgb(cr, 254 / 255.0, 254 / 255.0, 254 / 255.0);
            cairo_paint(cr);
            cairo_set_font_face(cr, cairoFace);
            cairo_set_font_size(cr, kPoints);
            if (count > 0) {
                cairo_glyph_t glyph{info[0].codepoint, 0, 0};
                cairo_text_extents_t ink;
                cairo_glyph_extents(cr, &glyph, 1, &ink);
                glyph.x = (kSide - ink.width) / 2 - ink.x_bearing;
                glyph.y = (kSide - ink.height) / 2 - ink.y_bearing;
                cairo_set_source_rgb(cr, 0.9, 0.1, 0.2);
                cairo_show_glyphs(cr, &glyph, 1);
            }
            cairo_destroy(cr);
            out.push_back(surface);
        }
        hb_buffer_destroy(buffer);
    }
};

void BM_RecolourTheAlphabet(benchmark::State& state) {
    memInit();
    dcGetGlobals().defaultDepth = 32;
    bmInstallPortDrawing();
    const std::u16string letters = AlphabetSettings::kDefaultAlphabet;
    LetterStyle style;
    style.font = FindLetterFont("Andika");
    style.size = kPoints;
    style.red = 230;
    style.green = 25;
    style.blue = 50;
    const LetterColours colours = LetterColoursFor(dcColorFromRGB(230, 25, 50));
    CairoLetters reference;
    if (!reference.ok || style.font == 0) {
        state.SkipWithError("Andika is not installed");
        return;
    }
    double ours = 0, theirs = 0;
    size_t made = 0;
    for (auto _ : state) {
        std::vector<void*> pictures;
        std::vector<cairo_surface_t*> surfaces;
        timeBoth(ours, theirs, [&] { pictures = MakeLetterPictures(letters, style, colours); },
                 [&] { reference.draw(letters, surfaces); });
        made = pictures.size();
        for (void* p : pictures)
            DisposeBitmapData(p);
        for (cairo_surface_t* s : surfaces)
            cairo_surface_destroy(s);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["cairo_ms"] = theirs / n * 1e3;
    state.counters["ratio"] = theirs / ours;
    state.counters["frames"] = ours / n * 60.0;
    state.counters["pictures"] = double(made);
}
BENCHMARK(BM_RecolourTheAlphabet)->Unit(benchmark::kMillisecond);

} // namespace
