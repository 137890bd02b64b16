#include "framework/text/strCompareNumeric.h"

#include "platform/core/String.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// Plain letters of the accented Latin letters U+00C0 to U+017F: every code
// point of a range has the same base letter.
struct BaseRange {
    char32_t first, last;
    char base;
};
constexpr BaseRange kBaseLetters[] = {
    {0xC0, 0xC6, 'a'},   {0xC7, 0xC7, 'c'},   {0xC8, 0xCB, 'e'},   {0xCC, 0xCF, 'i'},
    {0xD0, 0xD0, 'd'},   {0xD1, 0xD1, 'n'},   {0xD2, 0xD6, 'o'},   {0xD8, 0xD8, 'o'},
    {0xD9, 0xDC, 'u'},   {0xDD, 0xDD, 'y'},   {0xDF, 0xDF, 's'},   {0xE0, 0xE6, 'a'},
    {0xE7, 0xE7, 'c'},   {0xE8, 0xEB, 'e'},   {0xEC, 0xEF, 'i'},   {0xF0, 0xF0, 'd'},
    {0xF1, 0xF1, 'n'},   {0xF2, 0xF6, 'o'},   {0xF8, 0xF8, 'o'},   {0xF9, 0xFC, 'u'},
    {0xFD, 0xFD, 'y'},   {0xFF, 0xFF, 'y'},   {0x100, 0x105, 'a'}, {0x106, 0x10D, 'c'},
    {0x10E, 0x111, 'd'}, {0x112, 0x11B, 'e'}, {0x11C, 0x123, 'g'}, {0x124, 0x127, 'h'},
    {0x128, 0x133, 'i'}, {0x134, 0x135, 'j'}, {0x136, 0x138, 'k'}, {0x139, 0x142, 'l'},
    {0x143, 0x14B, 'n'}, {0x14C, 0x153, 'o'}, {0x154, 0x159, 'r'}, {0x15A, 0x161, 's'},
    {0x162, 0x167, 't'}, {0x168, 0x173, 'u'}, {0x174, 0x175, 'w'}, {0x176, 0x178, 'y'},
    {0x179, 0x17E, 'z'}, {0x17F, 0x17F, 's'},
};

// The small letter of a capital: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic; every other character is its own.
char32_t foldCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c < 0xC0) return c;
    if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130) return 'i';
        if (c == 0x178) return 0xFF;
        // Pairs start on even code points, but for the two runs where they
        // start on odd ones.
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
        return (c % 2 == (oddPairs ? 1u : 0u)) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

// The folded character without its accent.
char32_t baseLetter(char32_t folded) {
    if (folded < 0xC0 || folded > 0x17F) return folded;
    for (const BaseRange& r : kBaseLetters)
        if (folded >= r.first && folded <= r.last) return char32_t(r.base);
    return folded;
}

bool isCombiningMark(char32_t c) {
    return c >= 0x300 && c <= 0x36F;
}

// One element of a text: a character, or a run of digits.
struct Element {
    bool number = false;
    char32_t base = 0;          // primary key: folded, accent removed (0 for a lone mark)
    char32_t folded = 0;        // secondary key: folded, accent kept
    std::u16string_view digits; // a number's digits without leading zeros
    size_t runLength = 0;       // a number's digits with them
};

// The elements of a text; the numbers' digits stay in it.
std::vector<Element> elements(std::u16string_view s) {
    std::vector<Element> out;
    size_t i = 0;
    while (i < s.size()) {
        Element e;
        if (s[i] >= u'0' && s[i] <= u'9') {
            const size_t start = i;
            while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
                ++i;
            size_t first = start;
            while (first + 1 < i && s[first] == u'0')
                ++first;
            e.number = true;
            e.base = e.folded = char32_t(s[start]);
            e.digits = s.substr(first, i - first);
            e.runLength = i - start;
        } else {
            char32_t c = s[i++];
            if (c >= 0xD800 && c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
            e.folded = foldCase(c);
            e.base = isCombiningMark(c) ? 0 : baseLetter(e.folded);
        }
        out.push_back(e);
    }
    return out;
}

int sign(long long v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// Numbers by value: fewer significant digits is smaller, then digit by digit.
int compareValues(const Element& a, const Element& b) {
    if (a.digits.size() != b.digits.size()) return a.digits.size() < b.digits.size() ? -1 : 1;
    return sign(a.digits.compare(b.digits));
}

// First level: the base letters and the numbers' values; marks are skipped.
int comparePrimary(const std::vector<Element>& a, const std::vector<Element>& b) {
    size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && !a[i].number && a[i].base == 0)
            ++i;
        while (j < b.size() && !b[j].number && b[j].base == 0)
            ++j;
        if (i == a.size() || j == b.size()) return i == a.size() ? (j == b.size() ? 0 : -1) : 1;
        const Element &x = a[i++], &y = b[j++];
        if (x.number && y.number) {
            if (int c = compareValues(x, y)) return c;
        } else if (x.base != y.base) {
            return x.base < y.base ? -1 : 1;
        }
    }
}

// Second level: accents and marks, and a number's leading zeros.
int compareSecondary(const std::vector<Element>& a, const std::vector<Element>& b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t k = 0; k < n; ++k) {
        const Element &x = a[k], &y = b[k];
        if (x.number && y.number) {
            if (x.runLength != y.runLength) return x.runLength < y.runLength ? -1 : 1;
        } else if (x.folded != y.folded) {
            return x.folded < y.folded ? -1 : 1;
        }
    }
    return sign(static_cast<long long>(a.size()) - static_cast<long long>(b.size()));
}

} // namespace

int strCompareNumeric(const char* a, const char* b) {
    // Invalid UTF-8 becomes U+FFFD.
    const std::u16string ua = plat::String::fromUTF8(a ? a : "").units();
    const std::u16string ub = plat::String::fromUTF8(b ? b : "").units();
    const std::vector<Element> x = elements(ua), y = elements(ub);
    if (int c = comparePrimary(x, y)) return c;
    return compareSecondary(x, y);
}
