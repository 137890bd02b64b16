/*
 * Checks the font lookups in both directions, from an id to its names and from a name to an id,
 * then the listing of ids and the lookups by family number and of the system font. Expected ids
 * come from Face(), which itself goes through FindFontByName, so a change to that function can
 * also fail tests that seem to be about something else. The names, counts and order expected here
 * depend on the fonts that the fixture's global environment installs before the tests run.
 */
#include "text/styled/FontHelpers.h"

#include "TextFixture.h"

#include "platform/text/FontLibrary.h"

#include <string>
#include <vector>

using texttest::Face;

TEST(FontHelpers, FontNamesByCodeFitTheirBuffer) {
    const ATSUFontID bold = Face("Comic Neue Bold");
    ASSERT_NE(bold, kATSUInvalidFontID);
    char name[64];
    int32_t index = -1;
    EXPECT_EQ(FindFontName(bold, sizeof name, name, kFontFamilyName, &index), kATSUNoErr);
    EXPECT_STREQ(name, "Comic Neue");
    EXPECT_GE(index, 0);
    EXPECT_EQ(FindFontName(bold, sizeof name, name, kFontFullName, nullptr), kATSUNoErr);
    EXPECT_STREQ(name, "Comic Neue Bold");
    // Cut to the buffer, never past it.
    char small[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // A size of 5 leaves room for four characters and the closing zero; small[5] lies just outside
    // and shows whether a sixth byte was written.
    EXPECT_EQ(FindFontName(bold, 5, small, kFontFullName, nullptr), kATSUNoErr);
    EXPECT_STREQ(small, "Comi");
    EXPECT_EQ(small[5], 'x');
    EXPECT_EQ(FindFontName(bold, sizeof name, nullptr, kFontFamilyName, nullptr), kATSUParamErr);
    EXPECT_EQ(FindFontName(0x7FFFFFF0, sizeof name, name, kFontFamilyName, nullptr),
              kATSUInvalidFontErr);
    // The font is known but has no name under this code, which has a status of its own, apart from
    // that of an unknown font.
    EXPECT_EQ(FindFontName(bold, sizeof name, name, 250, nullptr), kATSUNotSetErr);
}

TEST(FontHelpers, FontsAreFoundByNameByteForByte) {
    struct Case {
        const char* name;
        uint16_t code;
        OSStatus status;
        const char* full; // the found font's full name
    };
    const Case cases[] = {
        {"Comic Neue Bold Italic", kFontFullName, kATSUNoErr, "Comic Neue Bold Italic"},
        {"comic neue bold italic", kFontFullName, kATSUInvalidFontErr, ""},
        {"Andika", kFontFamilyName, kATSUNoErr, "Andika"},
        {"DejaVu Serif", kFontFamilyName, kATSUNoErr, "DejaVu Serif"},
        {"Helvetica", kFontFamilyName, kATSUInvalidFontErr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ATSUFontID font = kATSUInvalidFontID;
        EXPECT_EQ(FindFontByName(c.name, &font, c.code), c.status);
        if (c.status != kATSUNoErr) continue;
        char full[64];
        ASSERT_EQ(FindFontName(font, sizeof full, full, kFontFullName, nullptr), kATSUNoErr);
        EXPECT_STREQ(full, c.full);
    }
    EXPECT_EQ(FindFontByName("Andika", nullptr, kFontFamilyName), kATSUParamErr);

    ATSUFontID font = kATSUInvalidFontID;
    EXPECT_EQ(FindFontByFamilyName("Comic Neue", &font), kATSUNoErr);
    EXPECT_EQ(font, Face("Comic Neue Regular"));
    // A missing family is reported as kATSUParamErr here, where FindFontByName answers
    // kATSUInvalidFontErr.
    EXPECT_EQ(FindFontByFamilyName("Comic neue", &font), kATSUParamErr);
}

TEST(FontHelpers, FontsAreCountedAndListedInOneOrder) {
    const uint32_t n = CountFonts();
    // Andika and Comic Neue with four faces each, DejaVu Sans, and the
    // core's two faces of DejaVu Serif.
    EXPECT_EQ(n, 11u);
    // Two zeroed spare places: ids[n] stays 0 if the listing stops after n fonts.
    std::vector<ATSUFontID> ids(n + 2, 0);
    uint32_t count = 0;
    EXPECT_EQ(GetFontIDs(ids.data(), uint32_t(ids.size()), &count), kATSUNoErr);
    EXPECT_EQ(count, n);
    EXPECT_EQ(ids[0], Face("Andika"));
    EXPECT_EQ(ids[n - 1], Face("DejaVu Serif Bold"));
    EXPECT_EQ(ids[n], 0u);
    // A smaller array takes the first ones.
    std::vector<ATSUFontID> first(3, 0);
    EXPECT_EQ(GetFontIDs(first.data(), 3, &count), kATSUNoErr);
    // The count is the number of fonts there are, 11, not the 3 copied, so a caller can size its
    // array from it.
    EXPECT_EQ(count, n);
    EXPECT_EQ(first, std::vector<ATSUFontID>(ids.begin(), ids.begin() + 3));
    EXPECT_EQ(GetFontIDs(nullptr, 0, &count), kATSUNoErr);
    EXPECT_EQ(GetFontIDs(nullptr, 3, &count), kATSUParamErr);
}

TEST(FontHelpers, FamilyNumbersAndTheSystem) {
    auto library = TextFontLibrary();
    const int16_t comic = int16_t(library->familyNumber("Comic Neue"));
    EXPECT_EQ(FontOfFamilyNumber(comic), Face("Comic Neue Regular"));
    // Bit 0 of the family number picks the bold face.
    EXPECT_EQ(FontOfFamilyNumber(int16_t(comic | 1)), Face("Comic Neue Bold"));
    EXPECT_EQ(FontOfFamilyNumber(-3), kATSUInvalidFontID);
    EXPECT_EQ(SystemFontID(), Face("Comic Neue Regular"));
    // The later systems' ways hold.
    EXPECT_EQ(SystemVersion(), 0x1049);
}
