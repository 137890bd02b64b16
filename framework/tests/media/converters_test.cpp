/*
 * Table-driven checks of the small converters: numbers and four-byte codes to text, ASCII
 * lower-casing and 32-bit byte swapping.
 */
#include "framework/media/converters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Converters, NumToDecimalText) {
    struct Case {
        int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {1950502224, "1950502224"},
        {-42, "-42"},
        {INT64_MIN, "-9223372036854775808"},
        {INT64_MAX, "9223372036854775807"},
    };
    for (const Case& c : cases) {
        char buffer[24];
        // The fill leaves no zero byte behind, so the string comparison holds only if the
        // converter writes its own terminator. INT64_MIN needs 20 characters and the terminator,
        // 21 of the 24 bytes.
        std::memset(buffer, 'x', sizeof buffer);
        NumToDecimalText(c.value, buffer);
        EXPECT_STREQ(buffer, c.text) << c.value;
    }
}

TEST(Converters, LowerCaseASCIIOnlyTouchesLetters) {
    // The two bytes above 127 must come through unchanged, as must '@' and '[', the neighbours of
    // 'A' and 'Z'.
    char text[] = "AbC-Z@[\xC3\x89]";
    EXPECT_EQ(LowerCaseASCII(text), text);
    EXPECT_STREQ(text, "abc-z@[\xC3\x89]");
}

TEST(Converters, OSTypeToText) {
    struct Case {
        uint32_t code;
        bool full;
        const char* text;
    };
    // With full false only the low two bytes are written: 0x00001F41 gives a dot for 0x1F, then
    // 'A'.
    const Case cases[] = {
        {0x74424D50, true, "tBMP"},                                // "tBMP"
        {0x74424D50, false, "MP"},     {0x610D6263, true, "a.bc"}, // a carriage return
        {0x7F20D9D8, true, ". .\xD8"}, // 127 and 217 become dots, 216 stays
        {0x00001F41, false, ".A"},
    };
    for (const Case& c : cases) {
        char buffer[5];
        OSTypeToText(c.code, buffer, c.full);
        EXPECT_EQ(std::string(buffer), c.text) << std::hex << c.code;
    }
}

TEST(Converters, ByteSwap32) {
    EXPECT_EQ(ByteSwap32(0x11223344u), 0x44332211u);
    EXPECT_EQ(ByteSwap32(ByteSwap32(0xDEADBEEFu)), 0xDEADBEEFu);
}

} // namespace
