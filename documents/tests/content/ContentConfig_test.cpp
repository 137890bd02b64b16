/*
 * Checks how values are read from a profile file: as raw bytes, strings, flags and numbers, and
 * how their escapes are resolved. The escape cases call the converter directly and need no files,
 * while the rest read one written profile through the fixture.
 */
#include "documents/content/ContentConfig.h"
#include "documents/tests/content/ContentFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace Pictorion;

// GoogleTest does not let TEST and TEST_F share a suite name, which is why the escape cases have a
// suite of their own.
class ContentConfig : public ProfileFixture {};

TEST(ContentConfigEscapes, BackslashNAndOAreBytesOtherBackslashesStay) {
    struct Case {
        const char* raw;
        // Written as C literals, so "one\\ntwo" holds one backslash and an n, which become a
        // single carriage return. A doubled backslash is not folded into one, and a backslash at
        // the end stays.
        std::string bytes;
    } const cases[] = {
        {"one\\ntwo", "one\rtwo"}, {"x\\oy", "x\xBFy"}, {"a\\b\\\\c", "a\\b\\\\c"},
        {"end\\", "end\\"},        {"\\n\\n", "\r\r"},  {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeConfigValue(c.raw), c.bytes) << c.raw;
}

TEST_F(ContentConfig, ValuesOfAProfileFile) {
    // Longer than kConfigValueBytes, so the value read back is cut to that length.
    const std::string longValue(1500, 'v');
    const fileSpec file = write("t.cfg", "[S]\nLines=one\\ntwo\nLong=" + longValue +
                                             "\nFlag=yes\nBad=perhaps\nLow=-2147483648\n"
                                             "High=0x7FFFFFFF\nEmpty=\n");
    EXPECT_EQ(ReadConfigBytes(&file, "S", "Lines"), "one\rtwo");
    EXPECT_STREQ(ReadConfigString(&file, tString("S", 0), tString("Lines", 0)).c_str(), "one\rtwo");
    EXPECT_EQ(ReadConfigBytes(&file, "S", "Long"), std::string(kConfigValueBytes, 'v'));
    EXPECT_EQ(ReadConfigBytes(&file, "S", "None"), "");

    // A key with nothing after its equals sign still counts as present.
    for (const char* key : {"Lines", "Long", "Empty"})
        EXPECT_TRUE(HasConfigString(&file, tString("S", 0), tString(key, 0))) << key;
    EXPECT_FALSE(HasConfigString(&file, tString("S", 0), tString("None", 0)));
    EXPECT_FALSE(HasConfigString(&file, tString("T", 0), tString("Lines", 0)));

    bool flag = false;
    EXPECT_TRUE(ReadConfigBool(&file, tString("S", 0), tString("Flag", 0), &flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(ReadConfigBool(&file, tString("S", 0), tString("Bad", 0), &flag));
    int32_t number = 5;
    EXPECT_EQ(ReadConfigLong(&file, tString("S", 0), tString("Low", 0), &number), 0);
    EXPECT_EQ(number, INT32_MIN);
    EXPECT_EQ(ReadConfigLong(&file, tString("S", 0), tString("High", 0), &number), 0);
    EXPECT_EQ(number, INT32_MAX);
    EXPECT_NE(ReadConfigLong(&file, tString("S", 0), tString("None", 0), &number), 0);
    // The failed read leaves the variable alone, so it still holds the value of "High".
    EXPECT_EQ(number, INT32_MAX);
}

} // namespace
