/*
 * Checks the face table that a font library offers: its order, its ids, lookup by name or family
 * number, opening fonts from a face, and fallback for missing characters. The tests go through
 * real libraries built over the test fonts, and most expectations are the names of the faces
 * found. The last test needs no library and feeds the name decoding and choosing functions made-up
 * records.
 */
#include "platform/text/FaceTable.h"

#include "TestFonts.h"
#include "platform/text/FaceNames.h"
#include "platform/text/FontLibrary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using plat::FaceTable;
using plat::FontId;

namespace {

// Turns a missing name into a visible marker, so a failed lookup shows up as a text mismatch
// instead of an exception.
std::string name(const FaceTable& faces, FontId id, uint16_t code) {
    return faces.name(id, code).value_or("<none>");
}

} // namespace

TEST(FaceTable, ListsEveryFaceInTheLibrarysOrderWithIdsThatStay) {
    auto library = plat::testing::bundleFonts();
    FaceTable& faces = library->faces();
    std::vector<std::string> listed;
    std::set<FontId> ids;
    for (const plat::FaceEntry& e : faces.entries()) {
        listed.push_back(name(faces, e.id, plat::kFaceNameFull));
        EXPECT_NE(e.id, plat::kNoFontId);
        ids.insert(e.id);
        // Compares addresses: find must return the table's own entry, not an equal copy.
        EXPECT_EQ(faces.find(e.id), &e);
    }
    // Families by name, faces upright before italic, lighter before heavier.
    EXPECT_EQ(listed, (std::vector<std::string>{"Andika", "Andika Bold", "Andika Italic",
                                                "Andika Bold Italic", "Comic Neue Regular",
                                                "Comic Neue Bold", "Comic Neue Italic",
                                                "Comic Neue Bold Italic"}));
    // The set drops duplicates, so equal sizes prove that no two faces share an id.
    EXPECT_EQ(ids.size(), listed.size());
    EXPECT_EQ(faces.find(plat::kNoFontId), nullptr);

    // Another library over the same files gives them the same ids.
    const plat::FaceEntry& bold = faces.entries()[5];
    // Built separately over the same folder, so equal ids cannot come from state held in the first
    // library.
    auto other =
        plat::FontLibrary::create({.fontFolders = {DAUBERY_TEST_FONTS}, .systemFonts = false});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->faces().findByName("Comic Neue Bold", plat::kFaceNameFull), bold.id);
    // The id can be worked out from the file and the face's index in it alone. Changing just the
    // index must change the id.
    EXPECT_EQ(FaceTable::idOf(bold.file, bold.index), bold.id);
    EXPECT_NE(FaceTable::idOf(bold.file, bold.index + 1), bold.id);
}

TEST(FaceTable, NamesAndFaceBitsComeFromTheFace) {
    auto library = plat::testing::bundleFonts();
    FaceTable& faces = library->faces();
    const FontId bold = faces.findByName("Comic Neue Bold", plat::kFaceNameFull);
    // Stops the test here, because the result of find(bold) is dereferenced below.
    ASSERT_NE(bold, plat::kNoFontId);
    EXPECT_EQ(name(faces, bold, plat::kFaceNameFamily), "Comic Neue");
    EXPECT_NE(name(faces, bold, plat::kFaceNameUnique), "<none>");
    // Leaves out the first letter so that both "Version" and "version" match.
    EXPECT_NE(name(faces, bold, plat::kFaceNameVersion).find("ersion"), std::string::npos);
    EXPECT_EQ(faces.find(bold)->faceBits, plat::kFontBold);
    // Starts at an invalid value, so the check below proves that name() filled it in.
    int index = -1;
    ASSERT_TRUE(faces.name(bold, plat::kFaceNameFull, &index));
    EXPECT_GE(index, 0);
    // A code the face has no name for, and an unknown id.
    EXPECT_FALSE(faces.name(bold, 255));
    EXPECT_FALSE(faces.name(0xFFFFFF, plat::kFaceNameFamily));
}

TEST(FaceTable, FindsByNameByteForByte) {
    auto library = plat::testing::bundleFonts();
    FaceTable& faces = library->faces();
    // Entry 4 is Comic Neue Regular, after the four Andika faces in the listed order.
    const FontId regular = faces.entries()[4].id;
    struct Case {
        const char* name;
        uint16_t code;
        bool found;
    };
    // The misses differ from a real name by letter case, by a trailing space, or by asking for a
    // full name under the family code. The empty name must not match either.
    const Case cases[] = {
        {"Comic Neue", plat::kFaceNameFamily, true},
        {"Comic Neue Italic", plat::kFaceNameFull, true},
        {"comic neue italic", plat::kFaceNameFull, false},
        {"Comic Neue ", plat::kFaceNameFamily, false},
        {"Comic Neue Italic", plat::kFaceNameFamily, false},
        {"", plat::kFaceNameFamily, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(faces.findByName(c.name, c.code) != plat::kNoFontId, c.found);
    }
    // The family name finds the family's first face.
    EXPECT_EQ(faces.findByName("Comic Neue", plat::kFaceNameFamily), regular);
}

// A family number leaves its two low bits for the style: 1 picks the bold face and 2 the italic
// one. faceInFamily takes the style as a separate argument instead.
TEST(FaceTable, FamilyNumbersNameFacesAndTheSystemFace) {
    auto library = plat::testing::bundleFonts();
    FaceTable& faces = library->faces();
    const int comic = library->familyNumber("Comic Neue");
    auto full = [&](FontId id) { return name(faces, id, plat::kFaceNameFull); };
    EXPECT_EQ(full(faces.faceOfFamily(comic)), "Comic Neue Regular");
    EXPECT_EQ(full(faces.faceOfFamily(comic | 1)), "Comic Neue Bold");
    EXPECT_EQ(full(faces.faceOfFamily(comic | 2)), "Comic Neue Italic");
    EXPECT_EQ(full(faces.faceInFamily(comic, plat::kFontBold | plat::kFontItalic)),
              "Comic Neue Bold Italic");
    // Andika sorts first, so this shows that the system face is not simply the first entry.
    EXPECT_EQ(full(faces.systemFace()), "Comic Neue Regular");
    EXPECT_EQ(faces.faceOfFamily(-1), plat::kNoFontId);
    // Well past the numbers of the two families in this library.
    EXPECT_EQ(faces.faceOfFamily(comic + 400), plat::kNoFontId);
}

// A font opened from a face takes the styles of that face and of the request together. A real face
// of the family is preferred, and a style is imitated only where the family has no face for it.
TEST(FaceTable, FontsOfAFaceTakeTheFamilysFacesOrAreSynthesised) {
    auto serif = plat::testing::fontsOf(plat::testing::coreSerifFiles());
    auto bundle = plat::testing::bundleFonts();
    struct Case {
        std::shared_ptr<plat::FontLibrary> library;
        const char* face;
        uint16_t style;
        const char* opened;
        bool syntheticBold;
        bool syntheticItalic;
    };
    // In the last row both happen at once: DejaVu Serif has a real bold face, which is opened, and
    // the missing italic is made by slanting it.
    const Case cases[] = {
        {bundle, "Comic Neue Regular", 0, "Regular", false, false},
        {bundle, "Comic Neue Regular", plat::kFontBold, "Bold", false, false},
        {bundle, "Comic Neue Regular", plat::kFontItalic, "Italic", false, false},
        // A bold face stays bold whatever the bits ask.
        {bundle, "Comic Neue Bold", 0, "Bold", false, false},
        {bundle, "Comic Neue Bold", plat::kFontItalic, "Bold Italic", false, false},
        // The core's DejaVu Serif has no italic face: it is slanted.
        {serif, "DejaVu Serif", plat::kFontItalic, "Book", false, true},
        {serif, "DejaVu Serif", plat::kFontBold | plat::kFontItalic, "Bold", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.style));
        // The case holds a share of its library, which keeps this reference valid through the
        // loop.
        FaceTable& faces = c.library->faces();
        const FontId id = faces.findByName(c.face, plat::kFaceNameFull);
        ASSERT_NE(id, plat::kNoFontId);
        auto font = faces.font(id, 24, c.style);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->faceStyle(), c.opened);
        EXPECT_EQ(font->synthesis().bold, c.syntheticBold);
        EXPECT_EQ(font->synthesis().italic, c.syntheticItalic);
    }
    // The id for "no face" opens nothing, so a failed lookup can be passed straight on.
    EXPECT_EQ(bundle->faces().font(plat::kNoFontId, 12, 0), nullptr);
}

TEST(FaceTable, FallbackFacesFollowTheLibrarysOrder) {
    // Two files alone, so DejaVu Sans is the one possible fallback for Comic Neue.
    auto library = plat::testing::fontsOf(
        {std::string(DAUBERY_TEST_FONTS) + "/ComicNeue-Regular.otf", DAUBERY_TEST_FALLBACK_FONT});
    FaceTable& faces = library->faces();
    const FontId comic = faces.findByName("Comic Neue", plat::kFaceNameFamily);
    const FontId dejavu = faces.findByName("DejaVu Sans", plat::kFaceNameFamily);
    ASSERT_NE(comic, plat::kNoFontId);
    ASSERT_NE(dejavu, plat::kNoFontId);
    // Greek is not in Comic Neue; DejaVu Sans has it.
    EXPECT_EQ(faces.fallbackFace(U'λ', comic, 0), dejavu);
    // A character no face has.
    EXPECT_EQ(faces.fallbackFace(U'\U000E0100', comic, 0), plat::kNoFontId);
}

TEST(FaceNames, UTF16NamesDecodeAndTheEnglishNameIsChosen) {
    struct Decode {
        std::string bytes;
        std::string text;
    };
    // The explicit lengths are needed because the bytes contain zeros, which would end a plain C
    // string. D83D DE00 is a surrogate pair for U+1F600. A high surrogate without its partner
    // becomes U+FFFD and the "A" after it survives, while an odd last byte is dropped.
    const Decode decodes[] = {
        {std::string("\0A\0b", 4), "Ab"},
        {std::string("\0\xE9", 2), "\xC3\xA9"},
        {std::string("\xD8\x3D\xDE\x00", 4), "\xF0\x9F\x98\x80"},
        {std::string("\xD8\x3D\0A", 4), "\xEF\xBF\xBD"
                                        "A"},
        {std::string("\0A\0", 3), "A"},
    };
    for (const Decode& d : decodes)
        EXPECT_EQ(plat::utf16BigEndianToUTF8(d.bytes), d.text);

    using plat::FaceName;
    // The numbers after the platform are the encoding, the language and the name code; language
    // 0x0409 is US English and 0x0407 is German.
    const std::vector<FaceName> names{
        {plat::kNamePlatformWindows, 1, 0x0407, 1, "Deutsch"},
        {plat::kNamePlatformWindows, 1, 0x0409, 1, "English"},
        {plat::kNamePlatformMacintosh, 0, 0, 4, "Mac full"},
        {plat::kNamePlatformWindows, 1, 0x0409, 4, "Windows full"},
        {plat::kNamePlatformWindows, 1, 0x0407, 5, "Version only German"},
    };
    // The result is an index into the list, or -1 when no record has the code. English wins over
    // the German record listed before it.
    EXPECT_EQ(plat::chooseFaceName(names, 1), 1);
    // The Macintosh record is taken although a Windows English one follows.
    EXPECT_EQ(plat::chooseFaceName(names, 4), 2);
    // With no English record for the code, the German one is better than nothing.
    EXPECT_EQ(plat::chooseFaceName(names, 5), 4);
    EXPECT_EQ(plat::chooseFaceName(names, 3), -1);
}
