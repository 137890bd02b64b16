/*
 * Converts text between byte encodings and UTF-16, and turns a font description into an ATSUI
 * style. Decoding tries strict UTF-8 over the whole input first and turns to a named single-byte
 * encoding only when that fails. On the way out, EncodeUTF8 builds a string and CopyOutUTF8 puts a
 * bounded copy of such a string in a block the caller frees. For styles, the font is resolved
 * first and the other attributes are set after it. The functions keep no state between calls.
 */
#include "text/editor/EditorText.h"

#include "text/styled/FontHelpers.h"

#include "framework/memory/memPtr.h"
#include "platform/core/String.h"

#include <cctype>
#include <cstring>
#include <optional>

namespace Pictorion {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    // The four-iterator form also compares lengths, so a prefix does not match. The casts matter
    // because tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<plat::Encoding> encodingNamed(const char* name) {
    if (!name) return std::nullopt;
    for (const char* mac : {"macintosh", "macroman", "mac-roman", "x-mac-roman"})
        if (sameName(name, mac)) return plat::Encoding::MacRoman;
    for (const char* latin : {"iso-8859-1", "iso-latin-1", "latin1"})
        if (sameName(name, latin)) return plat::Encoding::ISOLatin1;
    if (sameName(name, "us-ascii") || sameName(name, "ascii")) return plat::Encoding::ASCII;
    return std::nullopt;
}

// Strict UTF-8 (no overlong forms, no surrogates).
bool decodeUTF8(std::string_view in, std::u16string* out) {
    out->clear();
    for (size_t i = 0; i < in.size();) {
        const auto b = uint8_t(in[i]);
        uint32_t c = 0;
        size_t n = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F, n = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F, n = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07, n = 3;
        } else {
            return false;
        }
        // The last continuation byte sits at i + n, so a sequence cut off by the end of the input
        // fails here before it is read: E2 82 alone gives n = 2 and 0 + 2 >= 2.
        if (i + n >= in.size() && n > 0) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto t = uint8_t(in[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            c = c << 6 | (t & 0x3F);
        }
        static constexpr uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
        // kLeast is indexed by the number of continuation bytes. C0 80 decodes to 0, below the
        // 0x80 required for n = 1, and is refused as overlong.
        if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return false;
        if (c >= 0x10000) {
            // U+1F600 becomes 0xF600 here, then the pair D83D DE00.
            c -= 0x10000;
            out->push_back(char16_t(0xD800 + (c >> 10)));
            out->push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out->push_back(char16_t(c));
        }
        i += n + 1;
    }
    return true;
}

} // namespace

bool DecodeText(std::string_view bytes, const char* encodingName, std::u16string* out) {
    if (decodeUTF8(bytes, out)) return true;
    // A failed UTF-8 pass may have left a decoded prefix in out, so callers must not use out when
    // the answer is false.
    const std::optional<plat::Encoding> e = encodingNamed(encodingName);
    if (!e) return false;
    // One byte an element: what does not convert is written as "?", as the
    // editor's other conversions do, never as an invisible control code.
    out->clear();
    for (char b : bytes) {
        std::optional<plat::String> s = plat::String::fromBytes(std::string_view(&b, 1), *e);
        if (s && !s->units().empty()) {
            out->append(s->units());
        } else {
            out->push_back(u'?');
        }
    }
    return true;
}

bool EncodeUTF8(const uint16_t* units, size_t count, bool lenient, std::string* out) {
    out->clear();
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = units[i];
        // The i + 1 < count test keeps a high surrogate at the very end from reading past the
        // units; it is then handled as unpaired.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            if (!lenient) return false;
            c = '?';
        }
        if (c < 0x80) {
            out->push_back(char(c));
        } else if (c < 0x800) {
            out->push_back(char(0xC0 | c >> 6));
            out->push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out->push_back(char(0xE0 | c >> 12));
            out->push_back(char(0x80 | (c >> 6 & 0x3F)));
            out->push_back(char(0x80 | (c & 0x3F)));
        } else {
            out->push_back(char(0xF0 | c >> 18));
            out->push_back(char(0x80 | (c >> 12 & 0x3F)));
            out->push_back(char(0x80 | (c >> 6 & 0x3F)));
            out->push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

char* CopyOutUTF8(const std::string& utf8, size_t limit, size_t* outCount) {
    size_t n = utf8.size();
    if (limit > 0 && n + 1 > limit) {
        n = limit - 1;
        // utf8[n] is the first byte dropped. While it is a continuation byte the cut lies inside a
        // character and moves back: 61 C3 A9 with limit 3 starts at n = 2 and ends at 1, keeping
        // only the 61.
        while (n > 0 && (uint8_t(utf8[n]) & 0xC0) == 0x80)
            --n;
    }
    auto* block = static_cast<char*>(memAllocPtr(uint32_t(n + 1)));
    // outCount is left unwritten on this path.
    if (!block) return nullptr;
    std::memcpy(block, utf8.data(), n);
    block[n] = 0;
    if (outCount) *outCount = n;
    return block;
}

ATSUFontID FontOfDescription(const tTextStyle& style) {
    ATSUFontID font = kATSUInvalidFontID;
    if (style.fontID && TextFaces() && style.fontID != kATSUInvalidFontID) {
        // The id counts only if a scratch style accepts it; otherwise the name is tried, then the
        // system font.
        ATSUIStyle probe;
        if (probe.Set(kATSUFontTag, sizeof(ATSUFontID), &style.fontID) == kATSUNoErr)
            return style.fontID;
    }
    if (style.fontName[0]) {
        if (FindFontByFamilyName(style.fontName, &font) == kATSUNoErr) return font;
        if (FindFontByName(style.fontName, &font, kFontFamilyName) == kATSUNoErr) return font;
    }
    return SystemFontID();
}

ATSUIStyle StyleOfDescription(const tTextStyle& d) {
    ATSUIStyle s;
    const ATSUFontID font = FontOfDescription(d);
    if (font != kATSUInvalidFontID) s.Set(kATSUFontTag, sizeof font, &font);
    if (d.size > 0) {
        // Fixed is 16.16, so size 12 becomes 0x000C0000. A size of 0 leaves the tag unset.
        const Fixed size = Fixed(uint32_t(d.size) << 16);
        s.Set(kATSUSizeTag, sizeof size, &size);
    }
    // Multiplying by 257 maps 0-255 exactly onto 0-65535: 255 gives 65535, 128 gives 0x8080.
    const ATSURGBColor color{uint16_t(dcColorRed(d.color) * 257),
                             uint16_t(dcColorGreen(d.color) * 257),
                             uint16_t(dcColorBlue(d.color) * 257)};
    s.Set(kATSUColorTag, sizeof color, &color);
    // Each face bit becomes its own 0 or 1, and the zeros are set too: face 5 gives bold and
    // underline on, italic explicitly off.
    const uint8_t bold = d.face & 1, italic = (d.face >> 1) & 1, underline = (d.face >> 2) & 1;
    s.Set(kATSUBoldTag, 1, &bold);
    s.Set(kATSUItalicTag, 1, &italic);
    s.Set(kATSUUnderlineTag, 1, &underline);
    return s;
}

} // namespace Pictorion
