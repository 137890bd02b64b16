#pragma once
// The font list of the font menu: one record per family, sorted by name,
// built by the same rules in the program and in the font-image tool so that
// both number the fonts alike.

#include "platform/text/FaceTable.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Face bits of a font-list record.
enum : uint16_t {
    kFontListBold = 1,
    kFontListItalic = 2,
};

// Family names are kept to this many bytes.
inline constexpr size_t kFontListMaxNameBytes = 255;

struct FontListRecord {
    std::string name;
    FontId fontID = kNoFontId; // the first face of the family
    uint16_t faces = 0;
};

// What the rules read of one face.
struct FontListFace {
    FontId id = kNoFontId;
    std::string family; // name code 1; empty when the face has none
    std::string full;   // name code 4
};

// The faces of the table in its order, with their family and full names. A
// face without a family name goes by its full name.
std::vector<FontListFace> readFontListFaces(const FaceTable& faces);

// The list: consecutive faces of one name make one record with the union of
// their face bits (bold when the full name says "bold", italic when it says
// "italic" or "oblique", in any case); empty names and names starting with
// "." are left out; later records of a name already listed are dropped; the
// records are sorted byte-wise; names that are not valid UTF-8 are dropped.
std::vector<FontListRecord> buildFontList(std::span<const FontListFace> faces);
std::vector<FontListRecord> buildFontList(const FaceTable& faces);

bool isValidUTF8(std::string_view bytes);

} // namespace plat
