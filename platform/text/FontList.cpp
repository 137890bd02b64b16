/*
 * Turns the faces of a face table into the sorted family records of a font menu. Names are read
 * into plain face values first, so the rules themselves work on a span and need no table. Those
 * rules run in a fixed order: cut the name, skip, merge neighbours, drop later repeats, sort, then
 * drop invalid UTF-8. Because cutting comes first, the later steps compare and test the shortened
 * name.
 */
#include "platform/text/FontList.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace plat {

namespace {

bool containsNoCase(std::string_view text, std::string_view word) {
    // Taking unsigned char keeps bytes above 0x7F from reaching std::tolower as negative values,
    // for which it is undefined.
    auto lower = [](unsigned char c) { return char(std::tolower(c)); };
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                          [&](char a, char b) { return lower(a) == lower(b); });
    return it != text.end();
}

uint16_t faceBitsOf(std::string_view full) {
    uint16_t bits = 0;
    if (containsNoCase(full, "bold")) bits |= kFontListBold;
    if (containsNoCase(full, "italic") || containsNoCase(full, "oblique")) bits |= kFontListItalic;
    return bits;
}

// A name cut to the limit, never inside a UTF-8 sequence of a valid name.
std::string limited(std::string name) {
    if (name.size() <= kFontListMaxNameBytes) return name;
    size_t n = kFontListMaxNameBytes;
    // name[n] is the first byte cut off; while it is a continuation byte the cut would split a
    // character, so it moves back. A two-byte character at bytes 254 and 255 gives n = 254 and
    // goes whole. Invalid names are cut at exactly 255.
    if (isValidUTF8(name))
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
    name.resize(n);
    return name;
}

} // namespace

bool isValidUTF8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        char32_t value = 0, least = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, value = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, value = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, value = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // A sequence whose last byte would lie past the end is refused before any of it is read.
        if (i + extra >= bytes.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            value = value << 6 | (d & 0x3F);
        }
        // The least value refuses overlong forms: C1 BF decodes to 0x7F, below 0x80. Surrogates
        // and values above 0x10FFFF go too.
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::vector<FontListFace> readFontListFaces(const FaceTable& faces) {
    std::vector<FontListFace> out;
    out.reserve(faces.entries().size());
    for (const FaceEntry& entry : faces.entries()) {
        FontListFace face;
        face.id = entry.id;
        face.family = faces.name(entry.id, kFaceNameFamily).value_or("");
        face.full = faces.name(entry.id, kFaceNameFull).value_or("");
        if (face.family.empty()) face.family = face.full;
        out.push_back(std::move(face));
    }
    return out;
}

std::vector<FontListRecord> buildFontList(std::span<const FontListFace> faces) {
    std::vector<FontListRecord> records;
    for (const FontListFace& face : faces) {
        std::string name = limited(face.family);
        if (name.empty() || name[0] == '.') continue;
        const uint16_t bits = faceBitsOf(face.full);
        // Only the last record is compared, and skipped names add none, so "A", ".B", "A" still
        // merge into one.
        if (!records.empty() && records.back().name == name) {
            records.back().faces |= bits;
            continue;
        }
        records.push_back({std::move(name), face.id, bits});
    }
    // Later records of a name listed before go (the first keeps its place).
    std::vector<FontListRecord> unique;
    unique.reserve(records.size());
    std::unordered_set<std::string> seen;
    // The set copies the name before the record is moved, and bits of a dropped record are not
    // merged into the first.
    for (FontListRecord& r : records)
        if (seen.insert(r.name).second) unique.push_back(std::move(r));
    // std::string compares its bytes as unsigned char: a byte-wise order.
    std::stable_sort(unique.begin(), unique.end(),
                     [](const FontListRecord& a, const FontListRecord& b) { return a.name < b.name; });
    std::erase_if(unique, [](const FontListRecord& r) { return !isValidUTF8(r.name); });
    return unique;
}

std::vector<FontListRecord> buildFontList(const FaceTable& faces) {
    // The named vector owns the strings that the span refers to during the call.
    const std::vector<FontListFace> read = readFontListFaces(faces);
    return buildFontList(read);
}

} // namespace plat
