#pragma once
// The names of a face from its sfnt name table, read through FreeType: the
// one reader of face names for the face table, the font list and the
// font-image tool. Names stored as UTF-16 (the Unicode platform, and the
// Windows platform's Unicode encodings) are decoded to UTF-8; names of other
// platforms and encodings are taken byte for byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class FontEngine;

// Name codes of the sfnt name table.
enum FaceNameCode : uint16_t {
    kFaceNameFamily = 1,
    kFaceNameStyle = 2,
    kFaceNameUnique = 3,
    kFaceNameFull = 4,
    kFaceNameVersion = 5,
    kFaceNamePostScript = 6,
};

// Platforms of the sfnt name table.
enum FaceNamePlatform : uint16_t {
    kNamePlatformUnicode = 0,
    kNamePlatformMacintosh = 1,
    kNamePlatformWindows = 3,
};

struct FaceName {
    uint16_t platform = 0;
    uint16_t encoding = 0;
    uint16_t language = 0;
    uint16_t code = 0;
    std::string text; // UTF-8 when decoded from UTF-16, else the stored bytes
};

// Every record of the face's name table in the table's order; empty when the
// face does not open or has no name table.
std::vector<FaceName> readFaceNames(FontEngine& engine, const std::string& file, int index);

// The record of a name code that stands for the face: the first English one
// (Unicode platform, Macintosh English, Windows US English, in that order of
// preference), else the first of that code. Its place in `names`, -1 when
// the table has no name of that code.
int chooseFaceName(const std::vector<FaceName>& names, uint16_t code);

// UTF-16 big-endian bytes as UTF-8 (a lone surrogate becomes U+FFFD).
std::string utf16BigEndianToUTF8(std::string_view bytes);

} // namespace plat
