#include "platform/core/Normalize.h"

#include <gtest/gtest.h>

namespace {

TEST(Normalize, ComposesToFormC) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Zoe\xCC\x81", "Zo\xC3\xA9"},           // e + combining acute
        {"Zo\xC3\xA9", "Zo\xC3\xA9"},            // already composed
        {"A\xCC\x8A", "\xC3\x85"},               // A + ring above
        {"\xE1\x84\x80\xE1\x85\xA1", "\xEA\xB0\x80"}, // Hangul jamo
        {"\xEF\xAC\x81", "\xEF\xAC\x81"},        // the ligature fi stays (NFC, not NFKC)
        {"", ""},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::normalizeNFC(c.in), c.out) << c.in;
}

TEST(Normalize, RefusesIllFormedUTF8) {
    for (const char* bad : {"\xC3", "a\xFF", "\xED\xA0\x80", "\xC0\xAF"})
        EXPECT_FALSE(plat::normalizeNFC(bad)) << bad;
}

} // namespace
