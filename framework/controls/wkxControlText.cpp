/*
 * Sends control texts through one replaceable function pointer and falls back to a theme-font
 * drawer while none is installed. The fallback erases the box, lays the text out and draws it on
 * the port's surface.
 */
#include "framework/controls/wkxControlText.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextRender.h"
#include "platform/text/ThemeFonts.h"
#include "platform/toolbox/Theme.h"

namespace {

void drawWithTheme(plat::GraphicsPort& port, const dcRect& r, std::string_view utf8,
                   int alignment) {
    const plat::Rect box{r.left, r.top, r.right, r.bottom};
    port.eraseRect(box);
    // The erase has already run, so an empty text still clears what the box showed before.
    if (utf8.empty() || box.empty()) return;
    std::shared_ptr<plat::FontLibrary> library = plat::FontLibrary::shared();
    std::shared_ptr<plat::Font> font =
        library ? plat::themeFont(*library, plat::theme::kControlFont) : nullptr;
    if (!font) return;
    plat::TextBox layout;
    // Erasing goes through the port in local coordinates, but the text goes straight to the
    // surface, so the box is shifted by the port's offset here.
    layout.box = box.offset(port.dx(), port.dy());
    layout.align = alignment == kwkxTextCenter       ? plat::TextAlign::Center
                   : alignment == kwkxTextFlushRight ? plat::TextAlign::Right
                                                     : plat::TextAlign::Left;
    layout.wrap = true;
    const plat::RGB ink = port.foreColor();
    const plat::Region area = port.drawable();
    plat::drawBox(port.surface(), *font, utf8, layout, plat::TextColor{ink.r, ink.g, ink.b, 255},
                  layout.box, &area);
}

wkxControlTextDrawer drawer = nullptr;

} // namespace

void wkxDrawControlText(plat::GraphicsPort& port, const dcRect& box, std::string_view utf8,
                        int alignment) {
    (drawer ? drawer : drawWithTheme)(port, box, utf8, alignment);
}

void wkxSetControlTextDrawer(wkxControlTextDrawer d) {
    drawer = d;
}
