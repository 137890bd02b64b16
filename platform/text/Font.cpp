/*
 * Opens a face file twice, as a FreeType face for outlines and metrics and as a HarfBuzz font for
 * shaping, and turns text into positioned glyphs and glyphs into coverage images. Text passes
 * through shaped, which looks in the run cache, then shapeOwn, then shapeMissing, which replaces
 * stretches the face lacks with glyphs of a fallback font. The font's mutex guards its caches, its
 * FreeType face and its list of used fallbacks; the engine's mutex guards making and freeing
 * faces. No font's lock is held while another font is asked for anything, so fonts may fall back
 * to each other without deadlock.
 */
#include "platform/text/Font.h"

#include "platform/text/FontEngine.h"

#include FT_OUTLINE_H
#include <hb.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace plat {

namespace {

// Outlines only: hinting would make widths depend on the size's rounding,
// and embedded bitmaps have no outline to embolden or slant.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
// A slant of about 12 degrees, as 16.16 (tan 12° = 0.2126).
constexpr FT_Fixed kObliqueShear = 0x0366A;
// The glyph cache is emptied when it would grow past either of these.
constexpr size_t kMaxCachedGlyphs = 4096;
constexpr size_t kMaxCachedBytes = size_t(8) << 20;
// Shaped texts kept: the same lines are measured and drawn again and again
// (layout measures each line twice, every redraw shapes it once more).
constexpr size_t kMaxCachedRunText = 4096;
constexpr size_t kMaxCachedRuns = 512;
constexpr size_t kMaxCachedRunGlyphs = 65536;

int ceilPixels(double v) {
    // The small allowance keeps floating-point noise from costing a pixel: 12.0000001 gives 12,
    // 12.01 gives 13.
    return static_cast<int>(std::ceil(v - 1e-6));
}

// The character whose UTF-8 starts at byte `at`; U+FFFD for bytes that do
// not start a well-formed character.
char32_t codepointAt(std::string_view text, size_t at) {
    constexpr char32_t kReplacement = 0xFFFD;
    if (at >= text.size()) return kReplacement;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return lead;
    // Continuation bytes and the leads 0xC0 and 0xC1, which could only start overlong forms, fall
    // through to -1.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
    if (extra < 0 || lead > 0xF4 || at + size_t(extra) >= text.size()) return kReplacement;
    // Keeps the payload bits of the lead. For E2 82 AC, extra is 2 and the mask 0x0F, leaving 2;
    // the loop then makes 0x82 and 0x20AC, the euro sign.
    char32_t c = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(at + k);
        if ((next & 0xC0) != 0x80) return kReplacement;
        c = (c << 6) | (next & 0x3F);
    }
    // The least value that needs each length. E0 80 80 decodes to 0, below 0x800, and is refused
    // as overlong.
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
    return c;
}

} // namespace

std::shared_ptr<FontEngine> FontEngine::create() {
    // The constructor is private, so make_shared could not reach it.
    std::shared_ptr<FontEngine> engine(new FontEngine);
    if (FT_Init_FreeType(&engine->library_) != 0) return nullptr;
    return engine;
}

FontEngine::~FontEngine() {
    // Each font holds a share of the engine, so this runs after the last of their faces has been
    // freed.
    if (library_ != nullptr) FT_Done_FreeType(library_);
}

// The HarfBuzz font and the bold strength are fixed once the font is open and are read without a
// lock; the face and both caches are used under the font's mutex.
struct Font::State {
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    // Emboldening strength in 26.6, 0 without synthetic bold.
    FT_Pos boldStrength = 0;
    std::unordered_map<uint64_t, std::shared_ptr<const GlyphImage>> glyphs;
    size_t cachedBytes = 0;
    // Shaped texts (tabs already spaces) and how many glyphs they hold.
    std::unordered_map<std::string, std::shared_ptr<const std::vector<ShapedGlyph>>> runs;
    size_t cachedRunGlyphs = 0;
};

std::shared_ptr<Font> Font::open(std::shared_ptr<FontEngine> engine, const Face& face, double size,
                                 uint16_t style, Synthesis synthesis) {
    // Written as a negated range so that a NaN size is refused too.
    if (!engine || !(size >= 1 && size <= 1000) || face.index < 0) return nullptr;
    FT_Face ftFace = nullptr;
    {
        std::lock_guard lock(engine->mutex());
        if (FT_New_Face(engine->library(), face.file.c_str(), face.index, &ftFace) != 0)
            return nullptr;
        // At 72 dpi a point is a pixel, so size 12 is set as 768 in 26.6. The units per em are
        // checked here because the metrics below divide by them.
        if (!FT_IS_SCALABLE(ftFace) || ftFace->units_per_EM == 0 ||
            FT_Set_Char_Size(ftFace, 0, std::lround(size * 64), 72, 72) != 0) {
            FT_Done_Face(ftFace);
            return nullptr;
        }
    }

    // HarfBuzz reads the same file with its own font functions: shaping
    // then needs no lock and matches FreeType's unhinted advances. A face
    // index above 0xFFFF names a variable font's instance (from 1).
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(face.file.c_str());
    if (blob == nullptr) {
        std::lock_guard lock(engine->mutex());
        FT_Done_Face(ftFace);
        return nullptr;
    }

    // From here the font's destructor frees the face; the failures above had to do it themselves,
    // under the engine's lock.
    std::shared_ptr<Font> font(new Font);
    font->engine_ = std::move(engine);
    font->face_ = face;
    font->size_ = size;
    font->style_ = style;
    font->synthesis_ = synthesis;
    font->state_ = std::make_unique<State>();
    State& st = *font->state_;
    st.face = ftFace;
    hb_face_t* hbFace = hb_face_create(blob, unsigned(face.index) & 0xFFFF);
    st.hb = hb_font_create(hbFace);
    // The HarfBuzz font keeps its own reference to the face, and the face to the blob, so dropping
    // these two leaves st.hb as the one owner.
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    const int size64 = static_cast<int>(std::lround(size * 64));
    // Scaling to 64ths of a pixel makes HarfBuzz's advances and offsets come out in 26.6, as
    // ShapedGlyph wants them.
    hb_font_set_scale(st.hb, size64, size64);
    // The upper half of the index counts instances from 1, HarfBuzz from 0: index 0x20000 selects
    // instance 1 there.
    if (unsigned instance = unsigned(face.index) >> 16; instance > 0)
        hb_font_set_var_named_instance(st.hb, instance - 1);
    // One twenty-fourth of the size: 12 pixels give 32, half a pixel.
    if (synthesis.bold) st.boldStrength = std::lround(size * 64 / 24);

    // Vertical metrics from the face's design units, scaled to the size:
    // ascent and descent rounded up so that every line holds its glyphs.
    const double scale = size / ftFace->units_per_EM;
    FontMetrics& m = font->metrics_;
    m.ascent = std::max(0, ceilPixels(ftFace->ascender * scale));
    m.descent = std::max(0, ceilPixels(-ftFace->descender * scale));
    // Only what the rounded ascent and descent leave over. At size 12 with 2048 units, ascender
    // 1900, descender -500 and height 2355 give 12, 3 and 14, so the leading is 0 and the line
    // height 15.
    m.leading =
        std::max(0, static_cast<int>(std::lround(ftFace->height * scale)) - m.ascent - m.descent);
    m.lineHeight = m.ascent + m.descent + m.leading;
    m.maxAdvance = ceilPixels(ftFace->max_advance_width * scale + st.boldStrength / 64.0);
    m.underlineThickness =
        std::max(1, static_cast<int>(std::lround(ftFace->underline_thickness * scale)));
    // FreeType gives the centre of the underline, so half the thickness is taken off to reach its
    // top; the minimum of 1 keeps it below the baseline.
    m.underlinePosition =
        std::max(1, static_cast<int>(std::lround(-ftFace->underline_position * scale -
                                                 m.underlineThickness / 2.0)));
    return font;
}

Font::~Font() {
    if (!state_) return;
    hb_font_destroy(state_->hb);
    std::lock_guard lock(engine_->mutex());
    FT_Done_Face(state_->face);
}

std::vector<ShapedGlyph> Font::shape(std::string_view utf8) const {
    return *shaped(utf8);
}

// Returns a shared pointer so that a caller's glyphs survive another thread emptying the cache.
// Swapping tabs for spaces keeps the byte count, so clusters still index the caller's text.
std::shared_ptr<const std::vector<ShapedGlyph>> Font::shaped(std::string_view utf8) const {
    std::string text(utf8.substr(0, std::min(utf8.size(), kMaxTextBytes)));
    for (char& c : text)
        if (c == '\t') c = ' ';
    const bool keep = text.size() <= kMaxCachedRunText;
    if (keep) {
        std::lock_guard lock(mutex_);
        if (auto it = state_->runs.find(text); it != state_->runs.end()) return it->second;
    }
    // Shaped without the lock: fallback fonts take theirs.
    auto glyphs = std::make_shared<std::vector<ShapedGlyph>>(shapeOwn(text));
    if (fallback_) shapeMissing(text, *glyphs);
    if (keep) {
        std::lock_guard lock(mutex_);
        State& st = *state_;
        if (st.runs.size() >= kMaxCachedRuns ||
            st.cachedRunGlyphs + glyphs->size() > kMaxCachedRunGlyphs) {
            st.runs.clear();
            st.cachedRunGlyphs = 0;
        }
        // Another thread may have stored the same text meanwhile; the glyph count grows only when
        // this insertion took place.
        if (st.runs.emplace(std::move(text), glyphs).second) st.cachedRunGlyphs += glyphs->size();
    }
    return glyphs;
}

// Glyph images stay cached, since they come from this face alone and do not depend on the
// fallback.
void Font::setFallback(Fallback fallback) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(fallback);
    // Runs shaped before may lack what the fallback now draws.
    state_->runs.clear();
    state_->cachedRunGlyphs = 0;
}

std::vector<ShapedGlyph> Font::shapeOwn(std::string_view text) const {
    hb_buffer_t* buffer = hb_buffer_create();
    // Keeps clusters in order without merging a mark into its base, so shapeMissing can cut the
    // text at cluster offsets.
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0,
                       static_cast<int>(text.size()));
    // Direction, script and language are guessed once for the whole text, so it is shaped as a
    // single run in one direction.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(state_->hb, buffer, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<ShapedGlyph> glyphs(count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph& g = glyphs[i];
        g.glyph = info[i].codepoint;
        g.cluster = info[i].cluster;
        g.xOffset = pos[i].x_offset;
        g.yOffset = pos[i].y_offset;
        g.advance = pos[i].x_advance;
        const unsigned char lead = g.cluster < text.size() ? text[g.cluster] : 0;
        if (lead < 0x20 || lead == 0x7F) {
            g.visible = false;
            g.advance = 0;
        } else if (g.advance > 0) {
            // Glyphs without an advance, such as combining marks, are not widened; otherwise they
            // would push the following text along.
            g.advance += static_cast<int32_t>(state_->boldStrength);
        }
    }
    hb_buffer_destroy(buffer);
    return glyphs;
}

bool Font::hasCharacter(char32_t c) const {
    std::lock_guard lock(mutex_);
    return FT_Get_Char_Index(state_->face, c) != 0;
}

std::shared_ptr<Font> Font::fallbackFor(char32_t c) const {
    // A fallback already used comes first, so that one stays in use once
    // the library is gone.
    std::vector<std::shared_ptr<Font>> kept;
    {
        std::lock_guard lock(mutex_);
        // Copied so that the other fonts are asked without this font's lock held.
        kept = fallbacks_;
    }
    for (const std::shared_ptr<Font>& f : kept)
        if (f->hasCharacter(c)) return f;
    // Not empty here: shaped calls shapeMissing, the way to this method, only when a fallback is
    // set.
    return fallback_(c);
}

void Font::shapeMissing(std::string_view text, std::vector<ShapedGlyph>& glyphs) const {
    auto missing = [](const ShapedGlyph& g) { return g.glyph == 0 && g.visible; };
    if (std::none_of(glyphs.begin(), glyphs.end(), missing)) return;

    // Clusters grow along the glyphs for left-to-right text and shrink for
    // right-to-left text; a run's bytes end where its neighbour's begin.
    const bool forward = glyphs.front().cluster <= glyphs.back().cluster;
    std::vector<ShapedGlyph> result;
    result.reserve(glyphs.size());
    for (size_t i = 0; i < glyphs.size();) {
        if (!missing(glyphs[i])) {
            result.push_back(glyphs[i++]);
            continue;
        }
        size_t j = i;
        while (j < glyphs.size() && missing(glyphs[j]))
            ++j;
        // For a one-byte letter, two missing three-byte characters and another letter, the
        // clusters are 0, 1, 4, 7 and the run covers bytes 1 to 7. In right-to-left text the run's
        // last glyph has the lowest offset, and the glyph before the run marks the end.
        const size_t from = forward ? glyphs[i].cluster : glyphs[j - 1].cluster;
        size_t to = forward ? (j < glyphs.size() ? glyphs[j].cluster : text.size())
                            : (i > 0 ? glyphs[i - 1].cluster : text.size());
        to = std::clamp(to, from, text.size());
        std::shared_ptr<Font> other = fallbackFor(codepointAt(text, from));
        // Without a fallback font, or when the run shares its cluster with its neighbour and has
        // no bytes of its own, this font's missing-character glyphs stay.
        if (!other || to == from) {
            result.insert(result.end(), glyphs.begin() + ptrdiff_t(i),
                          glyphs.begin() + ptrdiff_t(j));
            i = j;
            continue;
        }
        // Uses shapeOwn, so the other font's own fallbacks are not consulted and the search cannot
        // go round in circles. Clusters come back relative to the slice and are moved to the whole
        // text.
        for (ShapedGlyph g : other->shapeOwn(text.substr(from, to - from))) {
            g.cluster += static_cast<uint32_t>(from);
            g.font = other.get();
            result.push_back(g);
        }
        {
            std::lock_guard lock(mutex_);
            // Glyphs carry a bare pointer to the fallback font, also in the run cache, so each
            // font used is held here once for as long as this one lives.
            if (std::find(fallbacks_.begin(), fallbacks_.end(), other) == fallbacks_.end())
                fallbacks_.push_back(std::move(other));
        }
        i = j;
    }
    glyphs = std::move(result);
}

int Font::width(std::string_view utf8) const {
    int64_t sum = 0;
    for (const ShapedGlyph& g : *shaped(utf8))
        sum += g.advance;
    if (sum <= 0) return 0;
    // Adding 32 rounds to the nearest pixel: a sum of 95 gives 1, 100 gives 2.
    return static_cast<int>(std::min<int64_t>((sum + 32) >> 6, INT_MAX));
}

// The glyph number belongs to this font; a glyph whose `font` is set must be asked of that font
// instead.
std::shared_ptr<const GlyphImage> Font::glyphImage(uint32_t glyph, int step) const {
    if (step < 0 || step >= kSubpixelSteps) return nullptr;
    const uint64_t key = (uint64_t(glyph) << 8) | unsigned(step);
    // Held through loading and rendering, because the face has a single glyph slot that each load
    // overwrites.
    std::lock_guard lock(mutex_);
    State& st = *state_;
    if (auto it = st.glyphs.find(key); it != st.glyphs.end()) return it->second;

    std::shared_ptr<GlyphImage> image;
    FT_GlyphSlot slot = st.face->glyph;
    if (FT_Load_Glyph(st.face, glyph, kLoadFlags) == 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Synthetic bold widens the strokes to the right by the strength it
        // adds to the advance; synthetic italic shears about the baseline.
        if (st.boldStrength > 0) {
            FT_Outline_EmboldenXY(&slot->outline, st.boldStrength, st.boldStrength / 2);
            FT_Outline_Translate(&slot->outline, st.boldStrength / 2, 0);
        }
        if (synthesis_.italic) {
            // Moves each point right by 0.2126 of its height: 10 pixels above the baseline shifts
            // about 2.1 pixels. The advance is unchanged.
            FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        // Step 3 shifts the outline by 48/64 of a pixel, before rendering so that the coverage
        // takes it in.
        FT_Outline_Translate(&slot->outline, step * 64 / kSubpixelSteps, 0);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
            slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const FT_Bitmap& bm = slot->bitmap;
            image = std::make_shared<GlyphImage>();
            image->left = slot->bitmap_left;
            image->top = slot->bitmap_top;
            image->width = static_cast<int>(bm.width);
            image->height = static_cast<int>(bm.rows);
            image->coverage.resize(size_t(bm.width) * bm.rows);
            for (unsigned y = 0; y < bm.rows; ++y) {
                // Rows are copied top first without their padding. A negative pitch means the
                // bottom row is stored first: with 3 rows and pitch -8, the top row starts at byte
                // 16.
                const unsigned char* src =
                    bm.buffer + (bm.pitch >= 0 ? ptrdiff_t(y) * bm.pitch
                                               : ptrdiff_t(bm.rows - 1 - y) * -bm.pitch);
                std::copy(src, src + bm.width, image->coverage.begin() + ptrdiff_t(y) * bm.width);
            }
        }
    }
    const size_t bytes = image ? image->coverage.size() : 0;
    if (st.glyphs.size() >= kMaxCachedGlyphs || st.cachedBytes + bytes > kMaxCachedBytes) {
        st.glyphs.clear();
        st.cachedBytes = 0;
    }
    // A failed glyph is stored as NULL, so it is not tried again while cached; it adds no bytes
    // but counts towards the glyph limit.
    st.glyphs.emplace(key, image);
    st.cachedBytes += bytes;
    return image;
}

} // namespace plat
