#pragma once
// The fonts by face: the face table of the process's font library, looked up
// by id, by name and by family name, counted and listed in its one fixed
// order; and the system version the text engine chooses its ways by.

#include "text/styled/ATSUIStyle.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat {
class FaceTable;
class FontLibrary;
} // namespace plat

// Name codes of a font's name table.
constexpr uint16_t kFontFamilyName = 1;
constexpr uint16_t kFontUniqueName = 3;
constexpr uint16_t kFontFullName = 4;
constexpr uint16_t kFontVersionName = 5;

// The process's font library and its face table; none when fonts cannot be
// had at all.
std::shared_ptr<plat::FontLibrary> TextFontLibrary();
plat::FaceTable* TextFaces();

// The font's name for the name code into `buffer`: at most bufferSize - 1
// bytes, zero-terminated, cut when longer; *index (when given) the name's
// place in the font's name table. kATSUParamErr without a buffer,
// kATSUInvalidFontErr for an unknown font, kATSUNotSetErr when the font has
// no such name.
OSStatus FindFontName(ATSUFontID font, size_t bufferSize, char* buffer, uint16_t nameCode,
                      int32_t* index);
// The first font whose name for the name code is the zero-terminated name,
// byte for byte. kATSUParamErr without an out-argument or a name,
// kATSUInvalidFontErr when none has it.
OSStatus FindFontByName(const char* name, ATSUFontID* font, uint16_t nameCode);
// The first font, in the table's order, whose family name is the name byte
// for byte; kATSUParamErr when none matches.
OSStatus FindFontByFamilyName(const char* name, ATSUFontID* font);
// The font a family number of the font list names (the "-bold" and
// "-italic" numbers their faces); kATSUInvalidFontID for none.
ATSUFontID FontOfFamilyNumber(int16_t familyNumber);
// The system font: the first face of the system family.
ATSUFontID SystemFontID();

uint32_t CountFonts();
// The ids in the table's order, at most `capacity` of them into `fonts`;
// *count (when given) the number of fonts. kATSUParamErr for no array with
// a capacity.
OSStatus GetFontIDs(ATSUFontID* fonts, uint32_t capacity, uint32_t* count);

// The operating system's version as a BCD word (0x1049 is 10.4.9), asked
// once and kept.
int32_t SystemVersion();
