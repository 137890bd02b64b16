#pragma once
// What the editor's files share: text conversions and styles made from a
// description.

#include "text/editor/Editor.h"

#include <string>
#include <string_view>

namespace Pictorion {

// The bytes as UTF-16: UTF-8, else (with an encoding name) the named
// single-byte encoding, where a byte that does not convert becomes "?".
// False when nothing could be read.
bool DecodeText(std::string_view bytes, const char* encodingName, std::u16string* out);
// UTF-16 as UTF-8. Unpaired surrogates become "?" when `lenient`; otherwise
// the conversion fails.
bool EncodeUTF8(const uint16_t* units, size_t count, bool lenient, std::string* out);
// A zero-ended copy in a new block (memFreePtr), cut at a character so that
// it and its zero fit in `limit` bytes (0: no limit).
char* CopyOutUTF8(const std::string& utf8, size_t limit, size_t* outCount);
// A run's style from a description: the font by id, else by family name
// (the system font when unknown); size, colour (channels x 257) and face.
ATSUIStyle StyleOfDescription(const tTextStyle& style);
// The font a description names.
ATSUFontID FontOfDescription(const tTextStyle& style);
inline dcRect Inset(dcRect r, int dx, int dy) {
    return {int16_t(r.left + dx), int16_t(r.top + dy), int16_t(r.right - dx),
            int16_t(r.bottom - dy)};
}
// Milliseconds of the editors' clock.
uint32_t EditorNow();

} // namespace Pictorion
