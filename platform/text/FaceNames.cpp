/*
 * Reads the name records of one face in a font file and picks the record that best stands for a
 * given name code. readFaceNames opens the face under the engine's lock, copies the records and
 * closes it again, so its result does not depend on FreeType. UTF-16 records become UTF-8 on the
 * way, while other encodings keep their bytes. chooseFaceName then works on that list alone and
 * returns an index into it.
 */
#include "platform/text/FaceNames.h"

#include "platform/text/FontEngine.h"
#include "platform/text/Utf8.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <mutex>

namespace plat {

namespace {

bool isUTF16(uint16_t platform, uint16_t encoding) {
    if (platform == kNamePlatformUnicode) return true;
    // Windows: symbol (0), Unicode BMP (1) and full Unicode (10) are UTF-16.
    return platform == kNamePlatformWindows &&
           (encoding == TT_MS_ID_SYMBOL_CS || encoding == TT_MS_ID_UNICODE_CS ||
            encoding == TT_MS_ID_UCS_4);
}

} // namespace

std::string utf16BigEndianToUTF8(std::string_view bytes) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size());
    // An odd last byte is dropped.
    const size_t units = bytes.size() / 2;
    auto unit = [&](size_t i) {
        // Without the uint8_t casts, bytes from 0x80 up could be sign-extended and spoil the unit.
        return char32_t(uint8_t(bytes[2 * i]) << 8 | uint8_t(bytes[2 * i + 1]));
    };
    for (size_t i = 0; i < units; ++i) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 &&
            unit(i + 1) < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step skips the
            // low half; a half without its partner becomes U+FFFD below.
            appendUTF8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            appendUTF8(out, kReplacement);
        } else {
            appendUTF8(out, u);
        }
    }
    return out;
}

std::vector<FaceName> readFaceNames(FontEngine& engine, const std::string& file, int index) {
    std::vector<FaceName> names;
    // FreeType does not take a negative index as the number of a face.
    if (index < 0) return names;
    // Held until return, so that opening and closing the face both happen under the lock.
    std::lock_guard lock(engine.mutex());
    FT_Face face = nullptr;
    if (FT_New_Face(engine.library(), file.c_str(), index, &face) != 0) return names;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    names.reserve(count);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName record;
        if (FT_Get_Sfnt_Name(face, i, &record) != 0) continue;
        FaceName name;
        name.platform = record.platform_id;
        name.encoding = record.encoding_id;
        name.language = record.language_id;
        name.code = record.name_id;
        // The bytes belong to the face, so they must be copied before FT_Done_Face.
        const std::string_view bytes(reinterpret_cast<const char*>(record.string),
                                     record.string ? record.string_len : 0);
        name.text = isUTF16(name.platform, name.encoding) ? utf16BigEndianToUTF8(bytes)
                                                          : std::string(bytes);
        names.push_back(std::move(name));
    }
    FT_Done_Face(face);
    return names;
}

int chooseFaceName(const std::vector<FaceName>& names, uint16_t code) {
    constexpr uint16_t kMacEnglish = 0;
    constexpr uint16_t kWindowsUSEnglish = 0x0409;
    int first = -1, best = -1, bestRank = 4;
    for (size_t i = 0; i < names.size(); ++i) {
        const FaceName& n = names[i];
        if (n.code != code) continue;
        if (first < 0) first = int(i);
        int rank = 4;
        if (n.platform == kNamePlatformUnicode) rank = 1;
        if (n.platform == kNamePlatformMacintosh && n.language == kMacEnglish) rank = 2;
        if (n.platform == kNamePlatformWindows && n.language == kWindowsUSEnglish) rank = 3;
        // Lower ranks win and the earlier of two equals stays. Macintosh English at 0, Windows US
        // English at 1 and Unicode at 2 give 2. Rank 4 cannot beat the initial 4, so other records
        // serve only through `first`; with no record of this code the result is -1.
        if (rank < bestRank) {
            best = int(i);
            bestRank = rank;
        }
    }
    return best >= 0 ? best : first;
}

} // namespace plat
