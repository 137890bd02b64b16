/*
 * Checks how a font library finds families, numbers them, opens and shares fonts, and fills in for
 * missing faces. Most tests use the headless form, which reads given folders and no system fonts,
 * so their exact lists do not depend on the machine. The later ones cover the form with system
 * fonts and the process-wide shared library. That library is global state, so tests that touch it
 * reset it before they end.
 */
#include "platform/text/FontLibrary.h"

#include "TestFonts.h"
#include "platform/core/tests/ScopedEnv.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/fs/BundlePaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using plat::FontLibrary;

namespace {

// Also the family the library picks as its system family, which several tests below rely on.
const std::string kFamily = "Comic Neue";

// A headless library over a fresh folder holding some of the bundle's faces.
struct PartialFonts {
    // The files are copied before the library is created, so that it finds them in the folder.
    explicit PartialFonts(const std::vector<std::string>& files) {
        for (const std::string& f : files)
            std::filesystem::copy_file(std::filesystem::path(DAUBERY_TEST_FONTS) / f, folder / f);
        library =
            FontLibrary::create({.fontFolders = {folder.path().string()}, .systemFonts = false});
    }
    // Declared before the library, so it is destroyed after it and the font files outlast this
    // share of the library.
    plat::testing::TempFolder folder;
    std::shared_ptr<FontLibrary> library;
};

} // namespace

TEST(FontLibrary, ListsExactlyTheBundleFacesInTheHeadlessForm) {
    auto library = plat::testing::bundleFonts();
    ASSERT_TRUE(library);
    // The theme's Comic Neue, and Andika, the lettering of the program's own
    // screens.
    ASSERT_EQ(library->families().size(), 2u);
    ASSERT_GT(library->familyNumber("Andika"), 0);
    const plat::FontFamily* found = library->family(library->familyNumber(kFamily));
    // Stops before the pointer is dereferenced; an unknown number yields null, not an empty
    // family.
    ASSERT_NE(found, nullptr);
    const plat::FontFamily& family = *found;
    EXPECT_EQ(family.name, kFamily);
    std::vector<std::string> styles;
    for (const plat::FontFace& face : family.faces)
        styles.push_back(face.style);
    // Upright before italic, lighter before heavier.
    EXPECT_EQ(styles, (std::vector<std::string>{"Regular", "Bold", "Italic", "Bold Italic"}));
    EXPECT_TRUE(family.hasBold());
    EXPECT_TRUE(family.hasItalic());
}

// A suffix is matched without regard to case and sets a low bit of the family number: "-bold" adds
// 1 and "-italic" adds 2. Turning the number back into a name gives the library's own spelling, so
// "Comic Neue-BOLD" comes back as "Comic Neue-bold".
TEST(FontLibrary, FamilyNamesAndTheirStyleSuffixes) {
    auto library = plat::testing::bundleFonts();
    const int plain = library->familyNumber(kFamily);
    ASSERT_GT(plain, 0);
    struct Case {
        const char* name;
        int number;        // -1: none
        const char* found; // familyName of the number
    };
    // The misses show the limits: a suffix must match in full, two suffixes are not combined, a
    // trailing space counts, and a suffix needs a known family before it.
    const Case cases[] = {
        {"Comic Neue", plain, "Comic Neue"},
        {"comic NEUE", plain, "Comic Neue"},
        {"Comic Neue-bold", plain | 1, "Comic Neue-bold"},
        {"Comic Neue-BOLD", plain | 1, "Comic Neue-bold"},
        {"comic neue-italic", plain | 2, "Comic Neue-italic"},
        {"Comic Neue-bolder", -1, ""},
        {"Comic Neue-bold-italic", -1, ""},
        {"Comic Neue ", -1, ""},
        {"Missing Sans", -1, ""},
        {"Missing Sans-bold", -1, ""},
        {"-bold", -1, ""},
        {"", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(library->familyNumber(c.name), c.number);
        // Names that were not found have no number to turn back.
        if (c.number >= 0) {
            EXPECT_EQ(library->familyName(c.number), c.found);
        }
    }
    EXPECT_EQ(library->familyName(-1), "");
    // Bold and italic together have no suffixed name, so both bits set is not a valid number.
    EXPECT_EQ(library->familyName(plain | 3), "");
    // Adding 4 steps over the two style bits to where the next family would be, and there is none.
    EXPECT_EQ(library->familyName(plain + 4), "");
}

TEST(FontLibrary, FontsByName) {
    auto library = plat::testing::bundleFonts();
    // Equal pointers: lookup by name ignores case and ends at the same shared font as number 0.
    EXPECT_EQ(library->fontNamed("comic neue", 12), library->font(0, 12));
    auto bold = library->fontNamed("Comic Neue-bold", 12);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->faceStyle(), "Bold");
    EXPECT_EQ(library->fontNamed("Missing Sans", 12), nullptr);
    EXPECT_EQ(library->fontNamed("", 12), nullptr);
}

TEST(FontLibrary, NumberZeroIsTheSystemFamily) {
    auto library = plat::testing::bundleFonts();
    EXPECT_EQ(library->systemFamily(), library->familyNumber(kFamily));
    EXPECT_EQ(library->familyName(0), kFamily);
    auto font = library->font(0, 12);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), kFamily);
    // Number 0 and the system family's real number must lead to one shared font, not to two equal
    // ones.
    EXPECT_EQ(font, library->font(library->systemFamily(), 12));
}

TEST(FontLibrary, StylesChooseFaces) {
    auto library = plat::testing::bundleFonts();
    const int plain = library->familyNumber(kFamily);
    struct Case {
        int number;
        uint16_t style;
        const char* face;
        uint16_t resultStyle;
    };
    // The style held in the number and the one asked for are combined: number plain | 1 with
    // italic opens Bold Italic and reports 1 + 2 = 3. Underline, 4, shows in the style but does
    // not change the face.
    const Case cases[] = {
        {plain, plat::kFontPlain, "Regular", 0},
        {plain, plat::kFontBold, "Bold", 1},
        {plain, plat::kFontItalic, "Italic", 2},
        {plain, plat::kFontBold | plat::kFontItalic, "Bold Italic", 3},
        {plain, plat::kFontUnderline, "Regular", 4},
        {plain | 1, plat::kFontPlain, "Bold", 1},
        {plain | 1, plat::kFontItalic, "Bold Italic", 3},
        {plain | 2, plat::kFontPlain, "Italic", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " style " + std::to_string(c.style));
        auto font = library->font(c.number, 12, c.style);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->faceStyle(), c.face);
        EXPECT_EQ(font->style(), c.resultStyle);
        // The bundle has a real face for each combination, so nothing may be imitated.
        EXPECT_FALSE(font->synthesis().bold);
        EXPECT_FALSE(font->synthesis().italic);
    }
}

// Asking for a style by its bits works without a real face, but a suffixed name exists only for a
// face the family has.
TEST(FontLibrary, MissingFacesAreSynthesisedAndHaveNoSuffixedName) {
    PartialFonts fonts({"ComicNeue-Regular.otf"});
    ASSERT_TRUE(fonts.library);
    const int plain = fonts.library->familyNumber(kFamily);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(fonts.library->familyNumber(kFamily + "-bold"), -1);
    EXPECT_EQ(fonts.library->familyNumber(kFamily + "-italic"), -1);
    // The reverse direction agrees: the bold number has no name when there is no bold face.
    EXPECT_EQ(fonts.library->familyName(plain | 1), "");

    auto regular = fonts.library->font(plain, 24);
    auto bold = fonts.library->font(plain, 24, plat::kFontBold);
    auto italic = fonts.library->font(plain, 24, plat::kFontItalic);
    ASSERT_TRUE(regular && bold && italic);
    // The regular face is opened and the bold is added on top, so the face's own style name does
    // not change.
    EXPECT_EQ(bold->faceStyle(), "Regular");
    EXPECT_TRUE(bold->synthesis().bold);
    EXPECT_FALSE(bold->synthesis().italic);
    EXPECT_TRUE(italic->synthesis().italic);
    // Emboldening widens every glyph; slanting keeps the advances.
    EXPECT_GT(bold->width("Daubery"), regular->width("Daubery"));
    EXPECT_EQ(italic->width("Daubery"), regular->width("Daubery"));
}

TEST(FontLibrary, WithoutFontsNothingOpens) {
    plat::testing::TempFolder empty;
    auto library =
        FontLibrary::create({.fontFolders = {empty.path().string()}, .systemFonts = false});
    // Creation succeeds even when there are no fonts; the lack shows later, in the system family
    // of -1 and in fonts that are null.
    ASSERT_TRUE(library);
    EXPECT_TRUE(library->families().empty());
    EXPECT_EQ(library->systemFamily(), -1);
    EXPECT_EQ(library->familyName(0), "");
    EXPECT_EQ(library->font(0, 12), nullptr);
}

// Bad arguments give a null font, neither an exception nor a fallback to the system family.
TEST(FontLibrary, BadNumbersAndSizesOpenNothing) {
    auto library = plat::testing::bundleFonts();
    const int plain = library->familyNumber(kFamily);
    EXPECT_EQ(library->font(-1, 12), nullptr);
    EXPECT_EQ(library->font(plain + 4, 12), nullptr);
    EXPECT_EQ(library->font(plain | 3, 12), nullptr);
    EXPECT_EQ(library->font(0x7FFF, 12), nullptr);
    // Sizes just outside the range, 0.5 and 1000.5, are refused along with extreme ones. The two
    // checks after the loop show that 1 and 1000 themselves are accepted.
    for (double size : {0.0, 0.5, -12.0, 1000.5, 1e9})
        EXPECT_EQ(library->font(plain, size), nullptr) << size;
    EXPECT_TRUE(library->font(plain, 1));
    EXPECT_TRUE(library->font(plain, 1000));
}

// Asking twice for the same family, size and style gives the same object; changing the size or
// just the underline gives another.
TEST(FontLibrary, FontsAreSharedBySizeAndStyle) {
    auto library = plat::testing::bundleFonts();
    auto a = library->font(0, 12);
    EXPECT_EQ(a, library->font(0, 12));
    EXPECT_NE(a, library->font(0, 13));
    EXPECT_NE(a, library->font(0, 12, plat::kFontUnderline));
    // Bold asked for by style bit and bold asked for by family number must meet in one shared
    // font.
    EXPECT_EQ(library->font(0, 12, plat::kFontBold),
              library->font(library->familyNumber("Comic Neue-bold"), 12));
}

namespace {

using plat::testing::ScopedEnv;

// The shared library made afresh, with the main bundle at `bundle` (empty:
// none), then forgotten again.
std::shared_ptr<FontLibrary> freshShared(const std::string& bundle) {
    // The bundle path has to be set before shared() runs, as the library is made from it there.
    plat::setMainBundleForTesting(bundle);
    // Drops a library left from earlier, which shared() would otherwise return unchanged.
    FontLibrary::setShared(nullptr);
    auto library = FontLibrary::shared();
    plat::setMainBundleForTesting("");
    // The local pointer keeps the new library alive for the caller after the global one is
    // forgotten, so later tests start without it.
    FontLibrary::setShared(nullptr);
    return library;
}

// Gives file names without their folders, so the result can be compared wherever the fonts lie. It
// is empty when the family is missing.
std::vector<std::string> faceFiles(const FontLibrary& library) {
    std::vector<std::string> files;
    if (const plat::FontFamily* f = library.family(library.familyNumber(kFamily)))
        for (const plat::FontFace& face : f->faces)
            files.push_back(std::filesystem::path(face.file).filename().string());
    return files;
}

} // namespace

TEST(FontLibrary, RealFormAddsTheBundleFolderToTheSystemFonts) {
    plat::testing::TempFolder home;
    // Both variables point into the temporary folder for the length of the test, so the result
    // does not depend on the user's own home. They are declared after the folder and so are
    // destroyed before it.
    ScopedEnv homeVar("HOME", home.path().c_str());
    ScopedEnv cache("XDG_CACHE_HOME", (home / "cache").c_str());
    auto library = FontLibrary::create({.fontFolders = {DAUBERY_TEST_FONTS}, .systemFonts = true});
    ASSERT_TRUE(library);
    const plat::FontFamily* family = library->family(library->familyNumber(kFamily));
    ASSERT_NE(family, nullptr);
    // One face from the folder is enough, because the system may have the same family installed
    // and add faces of its own.
    bool fromBundle = false;
    for (const plat::FontFace& face : family->faces)
        fromBundle |= face.file.rfind(DAUBERY_TEST_FONTS, 0) == 0;
    // The loop's rfind with position 0 matches only at the start of the path, so this means a face
    // file lies under the test folder.
    EXPECT_TRUE(fromBundle);
    EXPECT_EQ(library->familyName(0), kFamily);
}

TEST(FontLibrary, SharedLibraryReadsTheMainBundleFonts) {
    plat::testing::TempFolder home;
    ScopedEnv homeVar("HOME", home.path().c_str());
    ScopedEnv cache("XDG_CACHE_HOME", (home / "cache").c_str());
    const std::filesystem::path fonts = home / "Test.app/Contents/Resources/Fonts";
    std::filesystem::create_directories(fonts);
    // A single bold face goes into the made-up bundle, which tells its library apart from the
    // build tree's, where the family has four files.
    std::filesystem::copy_file(std::filesystem::path(DAUBERY_TEST_FONTS) / "ComicNeue-Bold.otf",
                               fonts / "ComicNeue-Bold.otf");
    const std::string bundle = (home / "Test.app").string();

    {
        // Tests: the headless form over the bundle's fonts only.
        ScopedEnv testing("DAUBERY_TESTING", "1");
        auto library = freshShared(bundle);
        ASSERT_TRUE(library);
        EXPECT_EQ(library->families().size(), 1u);
        // Exactly this one file: fonts from the system or the build tree would make the list
        // longer.
        EXPECT_EQ(faceFiles(*library), std::vector<std::string>{"ComicNeue-Bold.otf"});
        // Outside a bundle: the build tree's bundle fonts, Comic Neue and
        // Andika.
        library = freshShared("");
        ASSERT_TRUE(library);
        EXPECT_EQ(library->families().size(), 2u);
        EXPECT_EQ(faceFiles(*library).size(), 4u);
    }
    {
        // The running program: the system's fonts and the bundle's.
        ScopedEnv testing("DAUBERY_TESTING", nullptr);
        // The same bundle as in the first block; with the variable no longer "1", system fonts may
        // be present, so the checks ask only that the bundle's file is among the faces.
        auto library = freshShared(bundle);
        ASSERT_TRUE(library);
        bool fromBundle = false;
        // The full path is compared here, since a system copy could have the same file name.
        if (const plat::FontFamily* f = library->family(library->familyNumber(kFamily)))
            for (const plat::FontFace& face : f->faces)
                fromBundle |= face.file == (fonts / "ComicNeue-Bold.otf").string();
        EXPECT_TRUE(fromBundle);
    }
}

TEST(FontLibrary, SharedLibraryCanBeReplaced) {
    auto library = plat::testing::bundleFonts();
    // While a library is set, shared() hands it out instead of making one.
    FontLibrary::setShared(library);
    EXPECT_EQ(FontLibrary::shared(), library);
    // Undone at the end, or later tests in the same process would get this library from shared().
    FontLibrary::setShared(nullptr);
}
