#pragma once
// The font table and the text calls of the graphics layer. A port carries
// the index of its font (1-based; 0 means the default font, the system font
// at 12 points); the calls measure and draw text on the current port in that
// font, or in a theme font. Every call sets the layer's last error to its
// result.

#include "framework/drawing/dcDraw.h" // dcThemeFontCurrentPort
#include "framework/graphics/rects.h"
#include "platform/core/String.h"

#include <cstdint>
#include <memory>

namespace plat {
class Font;
}

constexpr int32_t dcErrFontInUse = 10854;
constexpr int32_t dcErrBadFont = 10855;

// Style bits of a font record.
constexpr int16_t dcStyleBold = 1;
constexpr int16_t dcStyleItalic = 2;

// Longest family name dcNewFont reads.
constexpr size_t dcFontNameMax = 32;

struct dcFontRecord {
    int16_t family = 0; // the font library's family number
    int16_t size = 0;
    int16_t style = 0; // face bits still to be applied
    int16_t useCount = 0;
    std::shared_ptr<plat::Font> font; // opened on first use
};

// The description dcGetFontInfo fills.
struct dcFontInfo {
    uint16_t ascent;
    uint16_t descent;
    uint16_t leading;
    uint16_t lineHeight; // ascent + descent + leading
    uint16_t ascentAgain;
    uint16_t maxWidth;
    uint8_t zero[8];
    uint16_t style; // the port's face in the low byte
    char name[dcFontNameMax];
};

// Alignment flags: bits 0-2 horizontal, bits 4-6 vertical.
constexpr uint16_t dcAlignCenter = 0x02;
constexpr uint16_t dcAlignRight = 0x04;
constexpr uint16_t dcAlignMiddle = 0x20;
constexpr uint16_t dcAlignBottom = 0x40;

// What dcDrawString draws.
struct dcTextRequest {
    plat::StringRef text;
    dcRect rect;                       // logical coordinates
    uint8_t color[4] = {0, 0, 0, 255}; // red, green, blue, alpha
    uint16_t align = 0;
    int16_t themeFont = dcThemeFontCurrentPort;
    uint8_t truncate = 0;
};

// Makes the font table's functions the ones graphics start-up installs.
void dcInstallFontLayer();
// Frees every font record and empties the table (graphics shutdown).
void dcDisposeFontTable();

// A new font: the family named (at most 32 bytes; NULL for the system font)
// at the size with the style. Bold and italic use the "-bold" and "-italic"
// families when there are such. The index, or 0 with 10807.
uint32_t dcNewFont(const char* family, int16_t size, int16_t style);
// 0, 10854 while a port uses it, 10855 for a bad index. The default font
// stays (0).
int32_t dcDisposeFont(uint32_t index);
// The current port's previous font index; -1 with 10855 or 10867.
int32_t dcSetFont(uint32_t index);
// The current port's font index; -1 with 10867.
int32_t dcGetFont();
int32_t dcGetFontInfo(dcFontInfo* info);
// The width in pixels of UTF-16 characters in the current port's font.
uint16_t dcTextWidth(const uint16_t* chars, uint16_t count);
// Draws UTF-8 text (length -1: up to its NUL) into a rectangle in the
// port's foreground colour: wrapped, or on one line cut in the middle with
// truncation.
int32_t dcDrawText(const dcRect& r, uint16_t align, const char* text, int32_t length,
                   uint8_t truncate);
// The same for UTF-16 text (`count` units); a lone surrogate draws as
// U+FFFD.
int32_t dcDrawUnicodeText(const dcRect& r, uint16_t align, const uint16_t* chars, int32_t count,
                          uint8_t truncate);
// 1 without text.
int32_t dcDrawString(dcTextRequest request);

// The record an index names (0: the default font); NULL for none.
dcFontRecord* dcFontAt(uint32_t index);
// The record's opened font; NULL when it cannot be opened.
std::shared_ptr<plat::Font> dcFontOf(dcFontRecord& record);
// A theme font number (the control font numbers -1 to -5 included) at a size.
std::shared_ptr<plat::Font> dcThemeFont(int16_t id, int16_t size);
