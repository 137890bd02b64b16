/*
 * Copies a font library's families into a fixed list of faces at construction and answers lookups
 * by id, name, family number or character from it. Ids come from one map shared by the whole
 * process, so two tables listing the same file and index agree on the id. A lookup by name goes
 * through namesOf, which reads a face's names when they are first wanted and keeps them. Making
 * fonts and choosing a fallback family are left to the library, which is held by reference and
 * must outlive the table.
 */
#include "platform/text/FaceTable.h"

#include "platform/text/FontEngine.h"
#include "platform/text/FontLibrary.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <utility>

namespace plat {

namespace {

// Weights from fontconfig's scale: the least that counts as bold, and the
// weights asked for by the face bits.
constexpr int kLeastBoldWeight = FC_WEIGHT_DEMIBOLD;
constexpr int kBoldWeight = FC_WEIGHT_BOLD;
constexpr int kRegularWeight = FC_WEIGHT_REGULAR;
// The low bits of a family number name its "-bold" (1) and "-italic" (2)
// faces.
constexpr int kVariantMask = 3;
constexpr int kBoldVariant = 1;
constexpr int kItalicVariant = 2;

std::mutex gIdsMutex;
std::map<std::pair<std::string, int>, FontId>& ids() {
    static std::map<std::pair<std::string, int>, FontId> known;
    return known;
}

} // namespace

FontId FaceTable::idOf(const std::string& file, int index) {
    std::lock_guard lock(gIdsMutex);
    auto& known = ids();
    // The size is taken before the insertion, so the first face gets 1 and 0 stays free for
    // kNoFontId. Nothing is erased from the map, so a number is not given twice; for a known face
    // the offered number is dropped.
    auto [it, added] = known.try_emplace({file, index}, FontId(known.size() + 1));
    return it->second;
}

FaceTable::FaceTable(FontLibrary& library, std::shared_ptr<FontEngine> engine)
    : library_(library), engine_(std::move(engine)) {
    const std::vector<FontFamily>& families = library.families();
    for (size_t place = 0; place < families.size(); ++place) {
        const FontFamily& family = families[place];
        const int number = library.familyNumber(family.name);
        if (number < 0) continue;
        for (size_t i = 0; i < family.faces.size(); ++i) {
            const FontFace& face = family.faces[i];
            FaceEntry e;
            e.id = idOf(face.file, face.index);
            e.familyNumber = number;
            e.face = i;
            e.file = face.file;
            e.index = face.index;
            if (face.weight >= kLeastBoldWeight) e.faceBits |= kFontBold;
            if (face.italic) e.faceBits |= kFontItalic;
            // If a file and index turn up twice, both entries are listed but the id keeps the
            // place of the first, which is what find returns.
            places_.emplace(e.id, entries_.size());
            entries_.push_back(std::move(e));
        }
    }
    // Sized once and not again: namesOf hands out references into these slots that are used after
    // its lock is released.
    names_.resize(entries_.size());
}

const FaceEntry* FaceTable::find(FontId id) const {
    auto it = places_.find(id);
    return it == places_.end() ? nullptr : &entries_[it->second];
}

const std::vector<FaceName>& FaceTable::namesOf(size_t place) const {
    std::lock_guard lock(namesMutex_);
    std::optional<std::vector<FaceName>>& slot = names_[place];
    // An empty result fills the slot too, so a face without readable names is not opened again on
    // each ask.
    if (!slot)
        slot = engine_ ? readFaceNames(*engine_, entries_[place].file, entries_[place].index)
                       : std::vector<FaceName>{};
    return *slot;
}

std::optional<std::string> FaceTable::name(FontId id, uint16_t code, int* index) const {
    const FaceEntry* e = find(id);
    if (e == nullptr) return std::nullopt;
    const std::vector<FaceName>& names = namesOf(size_t(e - entries_.data()));
    const int at = chooseFaceName(names, code);
    if (at < 0) return std::nullopt;
    if (index != nullptr) *index = at;
    return names[size_t(at)].text;
}

FontId FaceTable::findByName(std::string_view name, uint16_t code) const {
    for (size_t place = 0; place < entries_.size(); ++place) {
        const std::vector<FaceName>& names = namesOf(place);
        const int at = chooseFaceName(names, code);
        if (at >= 0 && names[size_t(at)].text == name) return entries_[place].id;
    }
    return kNoFontId;
}

// With a family numbered 8, 8 gives its first listed face, 9 its bold and 10 its italic. 11
// matches neither variant and gives the first face as 8 does.
FontId FaceTable::faceOfFamily(int familyNumber) const {
    if (familyNumber < 0) return kNoFontId;
    uint16_t bits = 0;
    if ((familyNumber & kVariantMask) == kBoldVariant) bits = kFontBold;
    if ((familyNumber & kVariantMask) == kItalicVariant) bits = kFontItalic;
    if (bits == 0) {
        for (const FaceEntry& e : entries_)
            if (e.familyNumber == (familyNumber & ~kVariantMask)) return e.id;
        return kNoFontId;
    }
    return library_.familyName(familyNumber).empty()
               ? kNoFontId
               : faceInFamily(familyNumber & ~kVariantMask, bits);
}

FontId FaceTable::faceInFamily(int familyNumber, uint16_t faceBits) const {
    const FontFamily* family = library_.family(familyNumber);
    if (family == nullptr || family->faces.empty()) return kNoFontId;
    const size_t face =
        FontLibrary::nearestFace(*family, (faceBits & kFontBold) ? kBoldWeight : kRegularWeight,
                                 (faceBits & kFontItalic) != 0, FC_WIDTH_NORMAL);
    const FontFace& f = family->faces[face];
    return idOf(f.file, f.index);
}

FontId FaceTable::systemFace() const {
    // The mask drops a variant, so the result is the family's first face; a negative number stays
    // negative and gives kNoFontId.
    return faceOfFamily(library_.systemFamily() & ~kVariantMask);
}

std::shared_ptr<Font> FaceTable::font(FontId id, double size, uint16_t style) const {
    const FaceEntry* e = find(id);
    if (e == nullptr) return nullptr;
    return library_.faceFont(e->familyNumber, e->face, size, style);
}

FontId FaceTable::fallbackFace(char32_t c, FontId except, uint16_t faceBits) const {
    const FaceEntry* own = find(except);
    const std::string ownFamily = own ? library_.familyName(own->familyNumber) : std::string();
    const int number = library_.fallbackFamily(c, ownFamily);
    return number < 0 ? kNoFontId : faceInFamily(number, faceBits);
}

} // namespace plat
