/*
 * Builds a sorted list of font families from fontconfig and opens fonts from it. create makes a
 * fontconfig configuration, load copies out of it what the library keeps, and the configuration is
 * then dropped. After load the families, their character sets and the fallback order do not
 * change, so they are read without a lock; the font cache, the face table and the shared library
 * each have a mutex. Requests by family number or by face both end in openFace, which decides on
 * synthesis, looks in the cache and gives the font its way back to fallbackFont.
 */
#include "platform/text/FontLibrary.h"

#include "platform/core/Log.h"
#include "platform/fs/BundlePaths.h"
#include "platform/text/FaceTable.h"
#include "platform/text/FontEngine.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace plat {

namespace {

// A family number holds the family's place in the list (from 1) above two
// bits of the face it names: 0 the family, 1 its "-bold", 2 its "-italic".
constexpr int kVariantBits = 2;
constexpr int kBoldVariant = 1;
constexpr int kItalicVariant = 2;
// (0x7FFF >> 2) - 1 is 8190, so the largest number, 8190 × 4 + 2 = 32762, still fits a signed
// 16-bit integer.
constexpr int kMaxFamilies = (0x7FFF >> kVariantBits) - 1;
// Weights from fontconfig's scale: regular, bold, and the least that counts
// as bold.
constexpr int kRegularWeight = FC_WEIGHT_REGULAR;
constexpr int kBoldWeight = FC_WEIGHT_BOLD;
constexpr int kLeastBoldWeight = FC_WEIGHT_DEMIBOLD;

// Fallback fonts have no fallback of their own, so that no two fonts keep
// each other alive.
constexpr bool kWithFallback = true;

constexpr std::string_view kBoldSuffix = "-bold";
constexpr std::string_view kItalicSuffix = "-italic";

// Only A to Z are folded. Bytes of UTF-8 letters outside ASCII pass unchanged, so names that
// differ in the case of an accented letter stay different.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The order of the family list. The map in load and the binary search in familyNumber must both
// use it, or names that are listed would not be found.
bool lessNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (lower(a[i]) != lower(b[i])) return lower(a[i]) < lower(b[i]);
    }
    return a.size() < b.size();
}

// The name must be longer than the suffix, so "-bold" alone does not ask for the bold face of a
// family without a name.
bool endsWithNoCase(std::string_view s, std::string_view suffix) {
    return s.size() > suffix.size() && equalNoCase(s.substr(s.size() - suffix.size()), suffix);
}

std::string patternString(FcPattern* p, const char* object) {
    FcChar8* value = nullptr;
    // The string belongs to the pattern, so it is copied before the pattern or its font set is
    // destroyed.
    if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || value == nullptr) return {};
    return reinterpret_cast<const char*>(value);
}

int patternInt(FcPattern* p, const char* object, int fallback) {
    int value = 0;
    return FcPatternGetInteger(p, object, 0, &value) == FcResultMatch ? value : fallback;
}

// The real form adds a folder through fontconfig's cache of it.
bool addFolder(FcConfig* config, const std::string& folder) {
    return FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str()));
}

// The headless form has no cache folders: it adds the folder's files one by
// one, in name order, so that nothing is written.
bool addFiles(FcConfig* config, const std::string& folder) {
    std::error_code ec;
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path().string());
    }
    // An error during the walk gives up the whole folder before any of its files is added.
    if (ec) return false;
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
    return true;
}

// The families fontconfig prefers for sans-serif text, best first.
std::vector<std::string> sansSerifOrder(FcConfig* config) {
    std::vector<std::string> names;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (pattern == nullptr) return names;
    // Both substitutions have to run before FcFontSort: they put the configuration's preferred
    // families and the default values into the pattern that the sort matches against.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    for (int i = 0; sorted != nullptr && i < sorted->nfont; ++i) {
        std::string name = patternString(sorted->fonts[i], FC_FAMILY);
        // The sort lists faces, so a family can turn up several times; its first and best place is
        // the one kept.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    if (sorted != nullptr) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return names;
}

std::mutex gSharedMutex;
std::shared_ptr<FontLibrary> gShared;

} // namespace

bool FontFamily::hasBold() const {
    // Only upright faces count here, and only faces below demibold in hasItalic. A family whose
    // one extra face is bold italic therefore gets neither a "-bold" nor an "-italic" name.
    return std::any_of(faces.begin(), faces.end(),
                       [](const FontFace& f) { return f.weight >= kLeastBoldWeight && !f.italic; });
}

bool FontFamily::hasItalic() const {
    return std::any_of(faces.begin(), faces.end(),
                       [](const FontFace& f) { return f.italic && f.weight < kLeastBoldWeight; });
}

std::shared_ptr<FontLibrary> FontLibrary::create(const FontLibraryOptions& options) {
    std::shared_ptr<FontEngine> engine = FontEngine::create();
    if (!engine) return nullptr;
    FcConfig* config = options.systemFonts ? FcInitLoadConfigAndFonts() : FcConfigCreate();
    if (config == nullptr) return nullptr;
    for (const std::string& folder : options.fontFolders) {
        const bool added =
            options.systemFonts ? addFolder(config, folder) : addFiles(config, folder);
        if (!added)
            logf(LogLevel::Warning, "fonts: the folder %s could not be added", folder.c_str());
    }
    // A shared_ptr must own the library before openFace can use weak_from_this. The constructor is
    // private, which rules out make_shared.
    std::shared_ptr<FontLibrary> library(new FontLibrary);
    library->engine_ = std::move(engine);
    library->load(config, options.systemFonts);
    // Only after load, which still queries the configuration; the library's strings and character
    // sets are its own copies.
    FcConfigDestroy(config);
    return library;
}

std::shared_ptr<FontLibrary> FontLibrary::shared() {
    // Held while the library is made, so that two first callers do not build two. When create
    // fails, gShared stays null and the next call tries again.
    std::lock_guard lock(gSharedMutex);
    if (!gShared) {
        FontLibraryOptions options;
        if (std::optional<std::string> resources = mainBundleResourcesPath()) {
            std::error_code ec;
            const std::string fonts = *resources + "/Fonts";
            if (std::filesystem::is_directory(fonts, ec)) options.fontFolders.push_back(fonts);
        }
        // Tests get the headless form over the bundle's fonts, those of the
        // build tree when they run outside a bundle.
        const char* testing = std::getenv("DAUBERY_TESTING");
        if (testing != nullptr && *testing != '\0' && std::string_view(testing) != "0") {
            options.systemFonts = false;
            if (options.fontFolders.empty()) options.fontFolders.push_back(DAUBERY_BUILD_FONTS);
        }
        gShared = create(options);
    }
    return gShared;
}

void FontLibrary::setShared(std::shared_ptr<FontLibrary> library) {
    std::lock_guard lock(gSharedMutex);
    gShared = std::move(library);
}

FontLibrary::~FontLibrary() {
    // An entry is null for a family whose faces gave no character set.
    for (FcCharSet* c : charsets_)
        if (c != nullptr) FcCharSetDestroy(c);
}

void FontLibrary::load(FcConfig* config, bool systemFonts) {
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_FILE, FC_INDEX, FC_OUTLINE,
                         FC_VARIABLE, FC_WIDTH, FC_CHARSET, nullptr);
    // The empty pattern matches every font of the configuration; objects names the properties each
    // record carries.
    FcFontSet* set = FcFontList(config, all, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);

    // Families by name, each with an owned copy of its first face's
    // characters (the list's own records go when the list does).
    struct Found {
        FontFamily family;
        FcCharSet* charset = nullptr;
    };
    std::map<std::string, Found, decltype(&lessNoCase)> byName(&lessNoCase);
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        // Outline faces only; a variable font counts by its named instances.
        FcBool flag = FcFalse;
        // A face that does not state the property is kept; only an explicit "not outline" drops
        // it.
        if (FcPatternGetBool(p, FC_OUTLINE, 0, &flag) == FcResultMatch && !flag) continue;
        if (FcPatternGetBool(p, FC_VARIABLE, 0, &flag) == FcResultMatch && flag) continue;
        FontFace face;
        face.file = patternString(p, FC_FILE);
        const std::string name = patternString(p, FC_FAMILY);
        if (face.file.empty() || name.empty()) continue;
        face.style = patternString(p, FC_STYLE);
        face.weight = patternInt(p, FC_WEIGHT, kRegularWeight);
        // Oblique faces count as italic too.
        face.italic = patternInt(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
        face.width = patternInt(p, FC_WIDTH, FC_WIDTH_NORMAL);
        face.index = patternInt(p, FC_INDEX, 0);
        // The map ignores case, so families spelled "Arial" and "ARIAL" are joined under the
        // spelling met first.
        Found& found = byName[name];
        if (found.family.name.empty()) found.family.name = name;
        found.family.faces.push_back(std::move(face));
        FcCharSet* chars = nullptr;
        // Taken from the first listed face that has a character set, before the faces are sorted
        // below.
        if (found.charset == nullptr &&
            FcPatternGetCharSet(p, FC_CHARSET, 0, &chars) == FcResultMatch) {
            found.charset = FcCharSetCreate();
            if (found.charset != nullptr) FcCharSetMerge(found.charset, chars, nullptr);
        }
    }
    if (set != nullptr) FcFontSetDestroy(set);

    // The map hands out families in name order, which gives families_ the order familyNumber
    // searches by. charsets_ grows in step with it, so one place indexes both.
    for (auto& [name, found] : byName) {
        if (families_.size() >= size_t(kMaxFamilies)) {
            // A family over the limit is left out, and its character set is freed here because the
            // destructor sees only those in charsets_.
            if (found.charset != nullptr) FcCharSetDestroy(found.charset);
            continue;
        }
        FontFamily& family = found.family;
        charsets_.push_back(found.charset);
        // Upright before italic, then light to bold, then nearest to the normal width: of equal
        // weights, widths 75, 100 and 125 come out as 100, 75, 125. File and index settle what is
        // left, so the order does not depend on fontconfig's. nearestFace keeps the earlier face
        // on a tie, so this order also decides there.
        std::sort(family.faces.begin(), family.faces.end(),
                  [](const FontFace& a, const FontFace& b) {
                      if (a.italic != b.italic) return !a.italic;
                      if (a.weight != b.weight) return a.weight < b.weight;
                      const int aOff = std::abs(a.width - FC_WIDTH_NORMAL);
                      const int bOff = std::abs(b.width - FC_WIDTH_NORMAL);
                      if (aOff != bOff) return aOff < bOff;
                      if (a.width != b.width) return a.width < b.width;
                      if (a.file != b.file) return a.file < b.file;
                      return a.index < b.index;
                  });
        families_.push_back(std::move(family));
    }

    // With no families, systemFamily_ stays -1 and number 0 finds nothing.
    if (families_.empty()) return;

    // The system family: the theme's, else the system's first sans-serif
    // choice, else the first listed. The fallback order starts with it.
    const std::vector<std::string> sans =
        systemFonts ? sansSerifOrder(config) : std::vector<std::string>{};
    // familyNumber searches families_, so the list must be complete and sorted by now.
    systemFamily_ = familyNumber(kThemeFamily);
    for (size_t i = 0; systemFamily_ < 0 && i < sans.size(); ++i)
        systemFamily_ = familyNumber(sans[i]);
    if (systemFamily_ < 0) systemFamily_ = 1 << kVariantBits;

    std::vector<bool> placed(families_.size(), false);
    auto place = [&](int number) {
        if (number <= 0) return;
        const size_t at = size_t(number >> kVariantBits) - 1;
        // Each family is placed at most once, and one without a character set is not placed at
        // all. fallbackFamily and fallbackFont rely on that when they pass charsets_ entries to
        // fontconfig unchecked.
        if (at < families_.size() && !placed[at] && charsets_[at] != nullptr) {
            placed[at] = true;
            fallbackOrder_.push_back(at);
        }
    };
    place(systemFamily_);
    for (const std::string& name : sans)
        place(familyNumber(name));
    for (size_t at = 0; at < families_.size(); ++at)
        place(int(at + 1) << kVariantBits);
}

// The variant bits are ignored: 13 is 3 × 4 + 1 and gives the third family, just as 12 does.
// Numbers 1 to 3 have place 0 and give null.
const FontFamily* FontLibrary::family(int number) const {
    if (number == 0) number = systemFamily_;
    if (number < 0) return nullptr;
    const size_t place = size_t(number >> kVariantBits);
    if (place < 1 || place > families_.size()) return nullptr;
    return &families_[place - 1];
}

int FontLibrary::familyNumber(std::string_view name) const {
    auto find = [this](std::string_view n) -> int {
        auto it = std::lower_bound(
            families_.begin(), families_.end(), n,
            [](const FontFamily& f, std::string_view key) { return lessNoCase(f.name, key); });
        if (it == families_.end() || !equalNoCase(it->name, n)) return -1;
        return int(it - families_.begin() + 1) << kVariantBits;
    };
    if (name.empty()) return -1;
    // The whole name is tried first, so a family really called "Something-bold" wins over the bold
    // face of "Something". For a third family that has a bold face, its name gives 12 and its name
    // with "-bold" gives 13.
    if (int number = find(name); number >= 0) return number;
    if (endsWithNoCase(name, kBoldSuffix)) {
        const int number = find(name.substr(0, name.size() - kBoldSuffix.size()));
        if (number >= 0 && family(number)->hasBold()) return number | kBoldVariant;
    } else if (endsWithNoCase(name, kItalicSuffix)) {
        const int number = find(name.substr(0, name.size() - kItalicSuffix.size()));
        if (number >= 0 && family(number)->hasItalic()) return number | kItalicVariant;
    }
    return -1;
}

std::string FontLibrary::familyName(int number) const {
    const FontFamily* f = family(number);
    if (f == nullptr) return {};
    // The name is empty for a variant the family has no face for, and for the unused variant 3.
    // openFont uses this to refuse such numbers.
    switch (number & ((1 << kVariantBits) - 1)) {
    case 0:
        return f->name;
    case kBoldVariant:
        return f->hasBold() ? f->name + std::string(kBoldSuffix) : std::string();
    case kItalicVariant:
        return f->hasItalic() ? f->name + std::string(kItalicSuffix) : std::string();
    default:
        return {};
    }
}

std::shared_ptr<Font> FontLibrary::font(int familyNumber, double size, uint16_t style) {
    return openFont(familyNumber, size, style, kWithFallback);
}

std::shared_ptr<Font> FontLibrary::fontNamed(std::string_view family, double size, uint16_t style) {
    const int number = familyNumber(family);
    return number < 0 ? nullptr : font(number, size, style);
}

size_t FontLibrary::nearestFace(const FontFamily& family, int weight, bool italic, int width) {
    size_t best = 0;
    int bestScore = 0;
    for (size_t i = 0; i < family.faces.size(); ++i) {
        const FontFace& face = family.faces[i];
        // The lowest score wins. A wrong slant costs 1000, more than weight and width differences
        // on fontconfig's scales add up to. Weight and width are summed, width counting double:
        // for an upright 200 at width 100, a face of weight 180 and width 100 scores 20 and beats
        // one of weight 200 and width 75, which scores 50. With no faces the result is 0, so
        // callers check first.
        const int score = (face.italic != italic ? 1000 : 0) + std::abs(face.weight - weight) +
                          2 * std::abs(face.width - width);
        if (i == 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

std::shared_ptr<Font> FontLibrary::openFont(int familyNumber, double size, uint16_t style,
                                            bool withFallback) {
    const FontFamily* f = family(familyNumber);
    if (f == nullptr || familyName(familyNumber).empty() || f->faces.empty()) return nullptr;
    if ((familyNumber & ((1 << kVariantBits) - 1)) == kBoldVariant) style |= kFontBold;
    if ((familyNumber & ((1 << kVariantBits) - 1)) == kItalicVariant) style |= kFontItalic;
    // The nearest face: the slant asked for first, then the nearest weight,
    // a normal width before a narrow or wide one.
    const size_t best = nearestFace(*f, (style & kFontBold) ? kBoldWeight : kRegularWeight,
                                    (style & kFontItalic) != 0, FC_WIDTH_NORMAL);
    return openFace(*f, f->faces[best], size, style, withFallback);
}

std::shared_ptr<Font> FontLibrary::faceFont(int familyNumber, size_t face, double size,
                                            uint16_t style) {
    const FontFamily* f = family(familyNumber);
    if (f == nullptr || face >= f->faces.size()) return nullptr;
    const FontFace& own = f->faces[face];
    // The face's own weight and slant count as asked for, so the style bits can add bold or italic
    // but not take them away.
    const bool bold = (style & kFontBold) || own.weight >= kLeastBoldWeight;
    const bool italic = (style & kFontItalic) || own.italic;
    const FontFace* chosen = &own;
    if (bold != (own.weight >= kLeastBoldWeight) || italic != own.italic)
        chosen = &f->faces[nearestFace(*f, bold ? std::max(own.weight, kBoldWeight) : own.weight,
                                       italic, own.width)];
    // The face's own traits go into the bits as well, so that its fallback fonts are bold or
    // italic to match.
    uint16_t asked = style & ~uint16_t(kFontBold | kFontItalic);
    if (bold) asked |= kFontBold;
    if (italic) asked |= kFontItalic;
    return openFace(*f, *chosen, size, asked, kWithFallback);
}

std::shared_ptr<Font> FontLibrary::openFace(const FontFamily& f, const FontFace& best, double size,
                                            uint16_t style, bool withFallback) {
    // Written as a negated range so that a NaN size is refused too.
    if (!(size >= kMinSize && size <= kMaxSize)) return nullptr;
    Font::Synthesis synthesis;
    // Synthesis fills in only what the chosen face lacks; a demibold face is not emboldened
    // further.
    synthesis.bold = (style & kFontBold) && best.weight < kLeastBoldWeight;
    synthesis.italic = (style & kFontItalic) && !best.italic;

    // Sizes are compared in 64ths of a pixel, 12.5 becoming 800, so sizes that round to the same
    // 64th share one font.
    const int size64 = static_cast<int>(std::lround(size * 64));
    // The fallback bit keeps the two kinds apart: a font opened as a fallback must not be handed
    // to a caller who expects one with a fallback, nor the other way round.
    const uint16_t key = uint16_t(style | (synthesis.bold ? 0x100 : 0) |
                                  (synthesis.italic ? 0x200 : 0) | (withFallback ? 0x400 : 0));
    // Held through Font::open, so that two threads do not open the same font twice. The mutex is
    // not recursive, so nothing done under it may come back to openFace.
    std::lock_guard lock(cacheMutex_);
    for (const CacheEntry& e : cache_) {
        if (e.file == best.file && e.index == best.index && e.size64 == size64 && e.synth == key)
            return e.font;
    }
    Font::Face face{best.file, best.index, f.name, best.style};
    std::shared_ptr<Font> font = Font::open(engine_, face, size, style, synthesis);
    // A failure is not cached: the next request tries the file again and logs again.
    if (!font) {
        logf(LogLevel::Warning, "fonts: %s could not be opened", best.file.c_str());
        return nullptr;
    }
    const uint16_t fallbackStyle = style & (kFontBold | kFontItalic);
    if (withFallback)
        font->setFallback([library = weak_from_this(), size, fallbackStyle,
                           name = f.name](char32_t c) -> std::shared_ptr<Font> {
            std::shared_ptr<FontLibrary> held = library.lock();
            return held ? held->fallbackFont(c, size, fallbackStyle, name) : nullptr;
        });
    // A small cache: the program uses a handful of fonts at a few sizes.
    constexpr size_t kMaxCachedFonts = 64;
    // The entry added first goes, however recently it was used. Callers that still hold its font
    // keep it alive.
    if (cache_.size() >= kMaxCachedFonts) cache_.erase(cache_.begin());
    cache_.push_back({best.file, best.index, size64, key, font});
    return font;
}

int FontLibrary::fallbackFamily(char32_t c, std::string_view except) const {
    // This goes by the character sets alone and opens nothing, so it can name a family whose file
    // fails to open, where fallbackFont would move on to the next.
    for (size_t at : fallbackOrder_) {
        if (equalNoCase(families_[at].name, except) || !FcCharSetHasChar(charsets_[at], c))
            continue;
        return int(at + 1) << kVariantBits;
    }
    return -1;
}

std::shared_ptr<Font> FontLibrary::fallbackFont(char32_t c, double size, uint16_t style,
                                                std::string_view except) {
    for (size_t at : fallbackOrder_) {
        if (equalNoCase(families_[at].name, except) || !FcCharSetHasChar(charsets_[at], c))
            continue;
        // Opening without a fallback ends the chain here: a character missing from the opened face
        // does not start another search.
        if (std::shared_ptr<Font> found =
                openFont(int(at + 1) << kVariantBits, size, style, !kWithFallback))
            return found;
    }
    return nullptr;
}

FaceTable& FontLibrary::faces() {
    std::lock_guard lock(facesMutex_);
    // The table is built on the first call and belongs to the library, so the reference returned
    // is good only as long as the library lives.
    if (!faces_) faces_.reset(new FaceTable(*this, engine_));
    return *faces_;
}

} // namespace plat
