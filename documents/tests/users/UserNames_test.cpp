/*
 * Runs a table of names through IsValidUserName, comparing both the verdict and the normalized
 * string, then checks that MakeUserKey composes accents in the same way and takes an empty name as
 * it is.
 */
#include "documents/users/UserNames.h"

#include <gtest/gtest.h>

namespace {

using Pictorion::IsValidUserName;

TEST(UserNames, OnePathComponentInFormC) {
    struct Case {
        std::string name;
        bool valid;
        std::string normalized;
    };
    // The 255-byte limit is on the composed form: 253 x's plus e and the accent are 256 bytes as
    // given but 255 once composed, so that name passes.
    const Case cases[] = {
        {"Ada", true, "Ada"},
        {"Zoe\xCC\x81", true, "Zo\xC3\xA9"}, // decomposed é is kept composed
        {"Mia Rose-Lee", true, "Mia Rose-Lee"},
        {"a.b", true, "a.b"},
        {"ends.", true, "ends."},
        {std::string(255, 'x'), true, std::string(255, 'x')},
        {std::string(256, 'x'), false, ""},
        // 254 bytes plus e and a combining acute: 257 bytes, 256 once composed.
        {std::string(254, 'x') + "e\xCC\x81", false, ""},
        {std::string(253, 'x') + "e\xCC\x81", true, std::string(253, 'x') + "\xC3\xA9"},
        {"", false, ""},
        {".", false, ""},
        {"..", false, ""},
        {".x", false, ""},
        {"a/b", false, ""},
        {"/", false, ""},
        {std::string("a\0b", 3), false, ""},
        {"\xFF", false, ""},
    };
    for (const Case& c : cases) {
        // The preset text shows that a rejected name leaves the output string untouched.
        std::string normalized = "unchanged";
        EXPECT_EQ(IsValidUserName(c.name, &normalized), c.valid) << c.name;
        EXPECT_EQ(normalized, c.valid ? c.normalized : "unchanged") << c.name;
    }
}

TEST(UserNames, KeysArePrecomposed) {
    EXPECT_EQ(Pictorion::MakeUserKey("Zoe\xCC\x81"), "Zo\xC3\xA9");
    EXPECT_EQ(Pictorion::MakeUserKey("Ada"), "Ada");
    EXPECT_EQ(Pictorion::MakeUserKey(""), "");
}

} // namespace
