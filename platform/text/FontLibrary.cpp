#include "platform/text/FontLibrary.h"

#include "platform/core/Log.h"
#include "platform/fs/BundlePaths.h"
#include "platform/text/FontEngine.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace plat {

namespace {

// A family number holds the family's place in the list (from 1) above two
// bits of the face it names: 0 the family, 1 its "-bold", 2 its "-italic".
constexpr int kVariantBits = 2;
constexpr int kBoldVariant = 1;
constexpr int kItalicVariant = 2;
constexpr int kMaxFamilies = (0x7FFF >> kVariantBits) - 1;
// Weights from fontconfig's scale: regular, bold, and the least that counts
// as bold.
constexpr int kRegularWeight = FC_WEIGHT_REGULAR;
constexpr int kBoldWeight = FC_WEIGHT_BOLD;
constexpr int kLeastBoldWeight = FC_WEIGHT_DEMIBOLD;

constexpr std::string_view kBoldSuffix = "-bold";
constexpr std::string_view kItalicSuffix = "-italic";

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool lessNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (lower(a[i]) != lower(b[i])) return lower(a[i]) < lower(b[i]);
    }
    return a.size() < b.size();
}

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
    return s.size() > suffix.size() && equalNoCase(s.substr(s.size() - suffix.size()), suffix);
}

std::string patternString(FcPattern* p, const char* object) {
    FcChar8* value = nullptr;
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
    if (ec) return false;
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
    return true;
}

std::mutex gSharedMutex;
std::shared_ptr<FontLibrary> gShared;

} // namespace

bool FontFamily::hasBold() const {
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
        const bool added = options.systemFonts ? addFolder(config, folder) : addFiles(config, folder);
        if (!added) logf(LogLevel::Warning, "fonts: the folder %s could not be added", folder.c_str());
    }
    std::shared_ptr<FontLibrary> library(new FontLibrary);
    library->engine_ = std::move(engine);
    library->load(config);
    FcConfigDestroy(config);
    return library;
}

std::shared_ptr<FontLibrary> FontLibrary::shared() {
    std::lock_guard lock(gSharedMutex);
    if (!gShared) {
        FontLibraryOptions options;
        if (std::optional<std::string> resources = mainBundleResourcesPath()) {
            std::error_code ec;
            const std::string fonts = *resources + "/Fonts";
            if (std::filesystem::is_directory(fonts, ec)) options.fontFolders.push_back(fonts);
        }
        gShared = create(options);
    }
    return gShared;
}

void FontLibrary::setShared(std::shared_ptr<FontLibrary> library) {
    std::lock_guard lock(gSharedMutex);
    gShared = std::move(library);
}

FontLibrary::~FontLibrary() = default;

void FontLibrary::load(void* configPtr) {
    FcConfig* config = static_cast<FcConfig*>(configPtr);
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_FILE,
                                            FC_INDEX, FC_OUTLINE, nullptr);
    FcFontSet* set = FcFontList(config, all, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);

    std::map<std::string, FontFamily, decltype(&lessNoCase)> byName(&lessNoCase);
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        FcBool outline = FcFalse;
        if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) continue;
        FontFace face;
        face.file = patternString(p, FC_FILE);
        const std::string name = patternString(p, FC_FAMILY);
        if (face.file.empty() || name.empty()) continue;
        face.style = patternString(p, FC_STYLE);
        face.weight = patternInt(p, FC_WEIGHT, kRegularWeight);
        face.italic = patternInt(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
        face.index = patternInt(p, FC_INDEX, 0);
        FontFamily& family = byName[name];
        if (family.name.empty()) family.name = name;
        family.faces.push_back(std::move(face));
    }
    if (set != nullptr) FcFontSetDestroy(set);

    for (auto& [name, family] : byName) {
        if (families_.size() >= size_t(kMaxFamilies)) break;
        std::sort(family.faces.begin(), family.faces.end(), [](const FontFace& a, const FontFace& b) {
            if (a.italic != b.italic) return !a.italic;
            if (a.weight != b.weight) return a.weight < b.weight;
            if (a.file != b.file) return a.file < b.file;
            return a.index < b.index;
        });
        families_.push_back(std::move(family));
    }

    systemFamily_ = familyNumber(kThemeFamily);
    if (systemFamily_ < 0 && !families_.empty()) {
        systemFamily_ = familyNumber(defaultSansFamily(config));
        if (systemFamily_ < 0) systemFamily_ = 1 << kVariantBits;
    }
}

std::string FontLibrary::defaultSansFamily(void* configPtr) const {
    FcConfig* config = static_cast<FcConfig*>(configPtr);
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (pattern == nullptr) return {};
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string name;
    if (match != nullptr) {
        name = patternString(match, FC_FAMILY);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return name;
}

const FontFamily* FontLibrary::family(int number) const {
    if (number == 0) number = systemFamily_;
    if (number < 0) return nullptr;
    const size_t place = size_t(number >> kVariantBits);
    if (place < 1 || place > families_.size()) return nullptr;
    return &families_[place - 1];
}

int FontLibrary::familyNumber(std::string_view name) const {
    auto find = [this](std::string_view n) -> int {
        auto it = std::lower_bound(families_.begin(), families_.end(), n,
                                   [](const FontFamily& f, std::string_view key) {
                                       return lessNoCase(f.name, std::string(key));
                                   });
        if (it == families_.end() || !equalNoCase(it->name, n)) return -1;
        return int(it - families_.begin() + 1) << kVariantBits;
    };
    if (name.empty()) return -1;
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
    switch (number & ((1 << kVariantBits) - 1)) {
    case 0: return f->name;
    case kBoldVariant: return f->hasBold() ? f->name + std::string(kBoldSuffix) : std::string();
    case kItalicVariant:
        return f->hasItalic() ? f->name + std::string(kItalicSuffix) : std::string();
    default: return {};
    }
}

std::shared_ptr<Font> FontLibrary::font(int familyNumber, double size, uint16_t style) {
    const FontFamily* f = family(familyNumber);
    if (f == nullptr || familyName(familyNumber).empty() || f->faces.empty()) return nullptr;
    if (!(size >= kMinSize && size <= kMaxSize)) return nullptr;
    if ((familyNumber & ((1 << kVariantBits) - 1)) == kBoldVariant) style |= kFontBold;
    if ((familyNumber & ((1 << kVariantBits) - 1)) == kItalicVariant) style |= kFontItalic;
    const bool wantBold = style & kFontBold;
    const bool wantItalic = style & kFontItalic;

    // The nearest face: the slant asked for first, then the nearest weight.
    const int target = wantBold ? kBoldWeight : kRegularWeight;
    const FontFace* best = nullptr;
    int bestScore = 0;
    for (const FontFace& face : f->faces) {
        const int score = (face.italic != wantItalic ? 1000 : 0) + std::abs(face.weight - target);
        if (best == nullptr || score < bestScore) {
            best = &face;
            bestScore = score;
        }
    }
    Font::Synthesis synthesis;
    synthesis.bold = wantBold && best->weight < kLeastBoldWeight;
    synthesis.italic = wantItalic && !best->italic;

    const int size64 = static_cast<int>(std::lround(size * 64));
    const uint16_t key = uint16_t(style | (synthesis.bold ? 0x100 : 0) | (synthesis.italic ? 0x200 : 0));
    std::lock_guard lock(cacheMutex_);
    for (const CacheEntry& e : cache_) {
        if (e.file == best->file && e.index == best->index && e.size64 == size64 && e.synth == key)
            return e.font;
    }
    Font::Face face{best->file, best->index, f->name, best->style};
    std::shared_ptr<Font> font = Font::open(engine_, face, size, style, synthesis);
    if (!font) {
        logf(LogLevel::Warning, "fonts: %s could not be opened", best->file.c_str());
        return nullptr;
    }
    // A small cache: the program uses a handful of fonts at a few sizes.
    constexpr size_t kMaxCachedFonts = 64;
    if (cache_.size() >= kMaxCachedFonts) cache_.erase(cache_.begin());
    cache_.push_back({best->file, best->index, size64, key, font});
    return font;
}

} // namespace plat
