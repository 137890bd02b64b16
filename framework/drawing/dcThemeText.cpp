/*
 * Draws UTF-16 text in the theme style into a rectangle of the current port. Both entry points end
 * in drawText and differ only in whether the text wraps or may be truncated. drawText picks the
 * font at the port's scale, focuses the port, maps the rectangle to surface coordinates, renders
 * through the text layer and unfocuses.
 */
#include "framework/drawing/dcDraw.h"

#include "framework/graphics/dcFixed.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "platform/core/String.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextRender.h"
#include "platform/text/ThemeFonts.h"

#include <algorithm>

namespace {

// The port's own font (theme font 200) at its size times the vertical scale.
// Before the font layer has a default font, the theme's choice for 200.
std::shared_ptr<plat::Font> portFont(const dcPort& port) {
    auto library = plat::FontLibrary::shared();
    if (!library) return nullptr;
    const double scale = double(port.verticalScale()) / double(fixed1);
    // A negative font index is raised to 0 before the lookup. An unscaled port gets the record's
    // own font; otherwise the size is multiplied, so size 12 at a vertical scale of twice fixed1
    // asks for 24.
    if (dcFontRecord* record = dcFontAt(uint32_t(std::max(port.fontIndex(), 0)))) {
        if (port.verticalScale() == fixed1) return dcFontOf(*record);
        return library->font(record->family, record->size * scale, uint16_t(record->style));
    }
    const plat::ThemeFontChoice& choice = plat::themeFontChoice(dcThemeFontCurrentPort);
    int family = choice.family.empty() ? 0 : library->familyNumber(choice.family);
    // A family name the library doesn't know comes back negative and falls back to family 0, as an
    // empty name does.
    if (family < 0) family = 0;
    return library->font(family, choice.size * scale, choice.style);
}

plat::TextAlign alignOf(int16_t justification) {
    if (justification == dcJustCenter) return plat::TextAlign::Center;
    if (justification == dcJustRight) return plat::TextAlign::Right;
    return plat::TextAlign::Left;
}

int32_t drawText(const char16_t* text, uint32_t length, const dcRect& r, int16_t justification,
                 bool wrap, bool truncate, int16_t place) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    // Nothing to draw counts as success. This test and the font lookup come before focus, so their
    // early returns have no focus to undo.
    if (!text || length == 0 || rectIsEmpty(r)) return dcSetLastError(0);
    std::string utf8 = plat::String(std::u16string(text, length)).utf8();
    auto font = portFont(*port);
    if (!font) return dcSetLastError(dcErrCannotMake);
    if (int32_t e = port->focus()) return dcSetLastError(e);
    plat::GraphicsPort* world = port->world();
    const dcRect d = port->toDevice(r);
    const plat::Rect box =
        plat::Rect{d.left, d.top, d.right, d.bottom}.offset(world->dx(), world->dy());
    // The width must be the device box's, since the font is already scaled; measuring against r
    // would cut at the wrong place on a scaled port.
    if (truncate)
        utf8 = plat::truncateText(*font, utf8, box.width(),
                                  place == dcTruncMiddle ? plat::TruncatePlace::Middle
                                                         : plat::TruncatePlace::End);
    // Where the world may draw; without wrapping, also only inside the box.
    plat::Region area = world->drawable();
    // Wrapped text may therefore run past the box, up to the edge of the drawable area.
    if (!wrap) area.sectRect(box);
    const dcColor c = dcColorToRGB(port->pen().color);
    plat::drawBox(world->surface(), *font, utf8, plat::TextBox{box, alignOf(justification), wrap},
                  plat::TextColor{dcColorRed(c), dcColorGreen(c), dcColorBlue(c), 255},
                  world->surface().bounds(), &area);
    port->unfocus();
    return dcSetLastError(0);
}

} // namespace

int32_t dcDrawThemeTextBox(const char16_t* text, uint32_t length, const dcRect& r,
                           int16_t justification) {
    return drawText(text, length, r, justification, true, false, 0);
}

int32_t dcDrawClippedThemeText(const char16_t* text, uint32_t length, const dcRect& r,
                               int16_t justification, bool truncate, int16_t place) {
    return drawText(text, length, r, justification, false, truncate, place);
}
