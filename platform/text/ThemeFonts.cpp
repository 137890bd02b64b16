/*
 * Maps a theme font number to a row of a constant table, and that row to an open font from the
 * library. An unknown number or a missing family falls back to a default instead of failing.
 */
#include "platform/text/ThemeFonts.h"

namespace plat {

namespace {

// Every theme font in the system family: the emphasized ones bold, the small
// ones smaller. The first row is the fallback for unknown numbers.
constexpr ThemeFontChoice kThemeFonts[] = {
    {ThemeFont::System, "", 13, kFontPlain},
    {ThemeFont::SmallSystem, "", 11, kFontPlain},
    {ThemeFont::SmallEmphasizedSystem, "", 11, kFontBold},
    {ThemeFont::Views, "", 12, kFontPlain},
    {ThemeFont::EmphasizedSystem, "", 13, kFontBold},
    {ThemeFont::Application, "", 13, kFontPlain},
    {ThemeFont::Label, "", 10, kFontPlain},
    {ThemeFont::SystemDetail, "", 10, kFontPlain},
    {ThemeFont::SystemDetailEmphasized, "", 10, kFontBold},
    {ThemeFont::MenuTitle, "", 14, kFontPlain},
    {ThemeFont::MenuItem, "", 14, kFontPlain},
    {ThemeFont::MenuItemMark, "", 14, kFontPlain},
    {ThemeFont::MenuItemCmdKey, "", 14, kFontPlain},
    {ThemeFont::WindowTitle, "", 13, kFontBold},
    {ThemeFont::PushButton, "", 13, kFontPlain},
    {ThemeFont::UtilityWindowTitle, "", 11, kFontPlain},
    {ThemeFont::AlertHeader, "", 13, kFontBold},
    {ThemeFont::Toolbar, "", 11, kFontPlain},
    {ThemeFont::MiniSystem, "", 9, kFontPlain},
    {ThemeFont::CurrentPort, "", 13, kFontPlain},
};

} // namespace

// Scans the table in order, so the first row with a matching number wins. The reference points
// into constant storage and stays valid.
const ThemeFontChoice& themeFontChoice(int id) {
    for (const ThemeFontChoice& choice : kThemeFonts)
        if (static_cast<int>(choice.id) == id) return choice;
    return kThemeFonts[0];
}

std::shared_ptr<Font> themeFont(FontLibrary& library, int id) {
    const ThemeFontChoice& choice = themeFontChoice(id);
    // Family number 0 stands for the library's system family, so a choice without a family needs
    // no lookup.
    int family = choice.family.empty() ? 0 : library.familyNumber(choice.family);
    // A negative number means the library lacks the named family; the size and style are kept and
    // only the family changes.
    if (family < 0) family = 0;
    return library.font(family, choice.size, choice.style);
}

} // namespace plat
