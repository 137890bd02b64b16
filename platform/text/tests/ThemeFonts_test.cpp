/*
 * Checks how theme font ids become fonts: the size and face each id yields, the result when a
 * library holds no fonts, and that each named id listed here is found under its own number. The
 * library of bundled fonts keeps the outcome independent of the machine.
 */
#include "platform/text/ThemeFonts.h"

#include "TestFonts.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

TEST(ThemeFonts, TableChoosesSizesAndStyles) {
    auto library = plat::testing::bundleFonts();
    struct Case {
        int id;
        double size;
        const char* face;
    };
    // The last three ids share the system font's result: an id without a font of its own still
    // gets a usable one, negative numbers included.
    const Case cases[] = {
        {0, 13, "Regular"},   // system
        {1, 11, "Regular"},   // small system
        {2, 11, "Bold"},      // small emphasized system
        {4, 13, "Bold"},      // emphasized system
        {5, 13, "Regular"},   // application
        {109, 9, "Regular"},  // mini system
        {200, 13, "Regular"}, // the port's font: the caller's; the system font here
        {34, 13, "Regular"},  // unknown: the system font
        {-2, 13, "Regular"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto font = plat::themeFont(*library, c.id);
        // Stops here on a null font, since the next lines read through the pointer.
        ASSERT_TRUE(font);
        EXPECT_EQ(font->family(), "Comic Neue");
        EXPECT_EQ(font->size(), c.size);
        EXPECT_EQ(font->faceStyle(), c.face);
    }
}

TEST(ThemeFonts, NoFontWithoutFonts) {
    plat::testing::TempFolder empty;
    // An empty folder with the system's fonts switched off leaves the library nothing to find on
    // any machine.
    auto library =
        plat::FontLibrary::create({.fontFolders = {empty.path().string()}, .systemFonts = false});
    // A library without fonts is still created; the lack shows only as a null font, which callers
    // have to handle.
    ASSERT_TRUE(library);
    EXPECT_EQ(plat::themeFont(*library, 0), nullptr);
}

TEST(ThemeFonts, EveryNamedThemeFontHasItsOwnRow) {
    using plat::ThemeFont;
    const ThemeFont all[] = {
        ThemeFont::System,
        ThemeFont::SmallSystem,
        ThemeFont::SmallEmphasizedSystem,
        ThemeFont::Views,
        ThemeFont::EmphasizedSystem,
        ThemeFont::Application,
        ThemeFont::Label,
        ThemeFont::SystemDetail,
        ThemeFont::SystemDetailEmphasized,
        ThemeFont::MenuTitle,
        ThemeFont::MenuItem,
        ThemeFont::MenuItemMark,
        ThemeFont::MenuItemCmdKey,
        ThemeFont::WindowTitle,
        ThemeFont::PushButton,
        ThemeFont::UtilityWindowTitle,
        ThemeFont::AlertHeader,
        ThemeFont::Toolbar,
        ThemeFont::MiniSystem,
        ThemeFont::CurrentPort,
    };
    auto library = plat::testing::bundleFonts();
    for (ThemeFont id : all) {
        SCOPED_TRACE(static_cast<int>(id));
        // The id is compared because the font alone proves little: System and Application both
        // give 13 Regular, and an unknown id gets a font too.
        EXPECT_EQ(plat::themeFontChoice(static_cast<int>(id)).id, id);
        EXPECT_TRUE(plat::themeFont(*library, static_cast<int>(id)));
    }
}
