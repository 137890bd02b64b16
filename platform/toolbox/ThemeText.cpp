/*
 * Measures and draws single lines of theme text. Both functions find their font through fontOf at
 * each call, and without a font the width is 0 and nothing is drawn.
 */
#include "platform/toolbox/ThemeText.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextRender.h"
#include "platform/text/ThemeFonts.h"

namespace plat {

namespace {
std::shared_ptr<Font> fontOf(int themeFontID) {
    std::shared_ptr<FontLibrary> library = FontLibrary::shared();
    return library ? themeFont(*library, themeFontID) : nullptr;
}
} // namespace

int themeTextWidth(std::string_view utf8, int themeFontID) {
    std::shared_ptr<Font> font = fontOf(themeFontID);
    return font && !utf8.empty() ? layoutText(*font, utf8, 0).width : 0;
}

void drawThemeLine(GraphicsPort& port, const Rect& box, std::string_view utf8, RGB ink,
                   int themeFontID, ThemeTextAlign align) {
    if (utf8.empty() || box.empty()) return;
    std::shared_ptr<Font> font = fontOf(themeFontID);
    if (!font) return;
    // Cutting comes before measuring, so the width used for the alignment is that of the text
    // really drawn.
    const std::string text = truncateText(*font, utf8, box.width(), TruncatePlace::End);
    const int width = layoutText(*font, text, 0).width;
    const FontMetrics& m = font->metrics();
    int x = box.left;
    if (align == ThemeTextAlign::Center) x += (box.width() - width) / 2;
    if (align == ThemeTextAlign::Right) x = box.right - width;
    // With a box 20 high, ascent 11 and descent 3, the baseline lies (20 - 14) / 2 + 11 = 14 below
    // the top.
    const int baseline = box.top + (box.height() - (m.ascent + m.descent)) / 2 + m.ascent;
    const Region area = port.drawable();
    // The surface wants the port's offset added, to the clip box as well as the text.
    drawLine(port.surface(), *font, text, x + port.dx(), baseline + port.dy(),
             TextColor{ink.r, ink.g, ink.b, 255}, box.offset(port.dx(), port.dy()), &area);
}

} // namespace plat
