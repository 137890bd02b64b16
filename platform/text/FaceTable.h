#pragma once
// The face table: every face of a font library with a 32-bit font id, its
// names from the face's own name table and its face bits. An id names one
// face (a file and a face index in it) for the life of the process, whatever
// library lists it; 0 names none. The table keeps one fixed order: the
// library's families by name, each family's faces upright before italic,
// lighter before heavier.

#include "platform/text/FaceNames.h"
#include "platform/text/Font.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

class FontEngine;
class FontLibrary;

using FontId = uint32_t;
constexpr FontId kNoFontId = 0;

struct FaceEntry {
    FontId id = kNoFontId;
    int familyNumber = 0; // the family's number in the library
    size_t face = 0;      // its place among the family's faces
    std::string file;
    int index = 0;
    uint16_t faceBits = 0; // the kFontBold and kFontItalic the face has itself
};

class FaceTable {
  public:
    FaceTable(FontLibrary& library, std::shared_ptr<FontEngine> engine);
    FaceTable(const FaceTable&) = delete;
    FaceTable& operator=(const FaceTable&) = delete;

    // The id of a face by its file and index, given on first ask and kept
    // for the process.
    static FontId idOf(const std::string& file, int index);

    const std::vector<FaceEntry>& entries() const { return entries_; }
    // NULL for an id the table does not list.
    const FaceEntry* find(FontId id) const;

    // The face's name of a name code (chooseFaceName) and its place in the
    // face's name table; nullopt when the id is unknown or the face has no
    // name of that code.
    std::optional<std::string> name(FontId id, uint16_t code, int* index = nullptr) const;
    // The first face in the table's order whose name of that code is these
    // bytes exactly; kNoFontId when none.
    FontId findByName(std::string_view name, uint16_t code) const;

    // The face a library family number names: the family's first face, or
    // for a "-bold" or "-italic" number the face of that weight or slant.
    // kNoFontId for an unknown number.
    FontId faceOfFamily(int familyNumber) const;
    // The family's face nearest to bold and italic bits (kFontBold,
    // kFontItalic).
    FontId faceInFamily(int familyNumber, uint16_t faceBits) const;
    // The system font's face: the first face of the library's system family.
    FontId systemFace() const;

    // A font of the face at a size with style bits (FontLibrary::faceFont).
    std::shared_ptr<Font> font(FontId id, double size, uint16_t style) const;

    // The face of the first family in the library's fallback order, other
    // than the given face's own family, that has the character, nearest to
    // the face bits; kNoFontId when no family has it.
    FontId fallbackFace(char32_t c, FontId except, uint16_t faceBits) const;

  private:
    const std::vector<FaceName>& namesOf(size_t place) const;

    FontLibrary& library_;
    std::shared_ptr<FontEngine> engine_;
    std::vector<FaceEntry> entries_;
    std::unordered_map<FontId, size_t> places_;

    mutable std::mutex namesMutex_;
    // Per entry: its name table, read on first ask.
    mutable std::vector<std::optional<std::vector<FaceName>>> names_;
};

} // namespace plat
