/*
 * Applies small checks and conversions for typed numbers, image sizes, animation frames and
 * versions. Apart from ChasingFrames, which remembers its place in the strip, nothing here keeps
 * state between calls. The number check yields a code that refusalReason turns into text. Versions
 * are brought to text first, with packed release numbers unpacked on request, and the two texts
 * are then compared piece by piece.
 */
#include "plugins/prefdeck/PrefdeckChecks.h"

#include "platform/hitoolbox/PopupButton.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace prefdeck {

// The first refusal that applies wins, so text within the limit that has two separators and a
// letter reports DoubleDots, not Symbols. A minus sign counts as a symbol.
NumberRefusal checkNumberText(std::string_view text, unsigned maxLength, unsigned precision,
                              std::string_view separator) {
    if (text.size() > maxLength) return NumberRefusal::TooLarge;
    auto isSeparator = [&](char c) {
        return std::any_of(separator.begin(), separator.end(), [c](char s) {
            // tolower needs an unsigned char value; a negative char passed directly would be
            // undefined behaviour.
            return std::tolower(static_cast<unsigned char>(s)) == std::tolower(static_cast<unsigned char>(c));
        });
    };
    size_t separators = 0, afterLast = 0;
    bool symbols = false;
    for (char c : text) {
        if (isSeparator(c)) {
            ++separators;
            afterLast = 0;
            continue;
        }
        ++afterLast;
        if (!std::isdigit(static_cast<unsigned char>(c))) symbols = true;
    }
    if (separators > 1) return NumberRefusal::DoubleDots;
    // Text without a separator must stay two characters below the limit: with maxLength 5, "123"
    // passes and "1234" is refused, yet "12.34" passes at precision 2. Testing maxLength first
    // keeps the unsigned subtraction from wrapping at 0.
    if (separators == 0 && maxLength >= 1 && text.size() >= maxLength - 1) return NumberRefusal::TooLarge;
    if (separators == 1 && afterLast > precision) return NumberRefusal::Precision;
    if (symbols) return NumberRefusal::Symbols;
    return NumberRefusal::None;
}

const char* refusalReason(NumberRefusal refusal) {
    switch (refusal) {
    case NumberRefusal::TooLarge: return "Too large.";
    case NumberRefusal::DoubleDots: return "Double dots.";
    case NumberRefusal::Precision: return "Precision.";
    case NumberRefusal::Symbols: return "Symbols.";
    case NumberRefusal::None: break;
    }
    return "";
}

// Adding 15 and clearing the low four bits rounds up: width 5 gives 20, then 32, while width 4
// stays at 16.
size_t fontImageRowBytes(int64_t width) { return size_t((4 * width + 15) & ~int64_t(15)); }

bool fontImageFits(int64_t width, int64_t height, size_t dataSize) {
    // The sides are bounded before the multiplication, so a negative side cannot become a huge
    // size_t. A 5 by 3 image then needs 96 bytes.
    if (width < 1 || width > 4096 || height < 1 || height > 4096) return false;
    return dataSize >= fontImageRowBytes(width) * size_t(height);
}

ItemRect imageRectForBounds(int controlWidth, int controlHeight, int imageWidth, int imageHeight) {
    const plat::Rect r = plat::popupImageRect(controlWidth, controlHeight, imageWidth, imageHeight);
    return {r.left, r.top, r.width(), r.height()};
}

ChasingFrames::ChasingFrames(int stripWidth, int stripHeight) {
    if (stripWidth <= 0 || stripHeight <= 0) return;
    side_ = stripHeight;
    // Integer division drops an incomplete last frame: a strip of 130 by 16 has 8 frames.
    count_ = stripWidth / stripHeight;
}

int ChasingFrames::next() {
    if (count_ == 0) return -1;
    if (shift_ < count_) return shift_++;
    // Wrapping returns frame 0 without advancing, so three frames run 0, 1, 2, 0, 0, 1, 2.
    shift_ = 0;
    return 0;
}

std::string VersionNumberToString(const plat::ValueRef& value) {
    if (!value) return {};
    std::string text;
    if (auto s = value->asUTF8()) {
        text = *s;
    } else if (auto n = value->asInteger()) {
        text = std::to_string(*n);
    } else {
        return {};
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return text;
    const uint32_t n = uint32_t(std::strtoull(text.c_str(), nullptr, 10));
    // The major number is two decimal digits, one per nibble. Text "19095556" is 0x01236004 and
    // gives major 1, minor 2, fix 3, stage byte 0x60 and build 4: "1.2.3b4".
    const unsigned major = (n >> 24 & 0xF) + (n >> 28) * 10, minor = n >> 20 & 0xF, fix = n >> 16 & 0xF;
    const unsigned stageByte = n >> 8 & 0xFF;
    const char* stage = stageByte == 0x20 ? "d" : stageByte == 0x40 ? "a" : stageByte == 0x60 ? "b" : "f";
    char out[64];
    std::snprintf(out, sizeof out, "%u.%u.%u%s%u", major, minor, fix, stage, n & 0xFF);
    return out;
}

namespace {

// Text with runs of digits compared as numbers.
int compareNumeric(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (da && db) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::string_view ra = a.substr(i, ei - i), rb = b.substr(j, ej - j);
            while (ra.size() > 1 && ra.front() == '0') ra.remove_prefix(1);
            while (rb.size() > 1 && rb.front() == '0') rb.remove_prefix(1);
            // With leading zeros gone, the longer run is the larger number, so 10 beats 9 and no
            // run is long enough to overflow.
            if (ra.size() != rb.size()) return ra.size() < rb.size() ? -1 : 1;
            if (int c = ra.compare(rb)) return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::string plainText(const plat::ValueRef& value) {
    if (auto s = value->asUTF8()) return *s;
    if (auto n = value->asInteger()) return std::to_string(*n);
    return {};
}

} // namespace

int CompareVersionStrings(const plat::ValueRef& installed, const plat::ValueRef& update, bool asRelease) {
    // Two missing versions count as equal; a single missing one ranks below any present version.
    if (installed == update) return 0;
    if (!installed) return -1;
    if (!update) return 1;
    const std::string a = asRelease ? VersionNumberToString(installed) : plainText(installed);
    const std::string b = asRelease ? VersionNumberToString(update) : plainText(update);
    return compareNumeric(a, b);
}

} // namespace prefdeck
