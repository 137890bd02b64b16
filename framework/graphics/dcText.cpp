/*
 * Keeps the font table and draws and measures text on the current port. A font is a record of
 * family, size and style whose platform font is opened when first needed; ports refer to it by
 * index, and use counts stop a font from being disposed while selected. The drawing calls share
 * one path: find the port and its font, work out the text's height, shift the rectangle for
 * vertical alignment, then draw inside the port's focus, clipped to the caller's original
 * rectangle.
 */
#include "framework/graphics/dcText.h"

#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/text/tString.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextRender.h"
#include "platform/text/ThemeFonts.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

// The process's font library, as it is now (tests may replace it).
std::shared_ptr<plat::FontLibrary> library() {
    return plat::FontLibrary::shared();
}

int32_t resolveIndex(uint32_t index) {
    // Index 0 stands for the default font, whose own index may still be 0 when none has been made;
    // callers therefore test for a result above 0.
    return index == 0 ? dcGetGlobals().defaultFont : int32_t(index);
}

void fontUse(int32_t index, int delta) {
    // A negative index is treated as 0 and so counts against the default font.
    dcFontRecord* r = dcFontAt(uint32_t(std::max(index, 0)));
    if (!r) return;
    // The count stops at both ends instead of wrapping, so it never turns negative and makes a
    // font in use look free.
    if (delta > 0 && r->useCount < INT16_MAX) ++r->useCount;
    if (delta < 0 && r->useCount > 0) --r->useCount;
}

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strCompareNoCase(a.c_str(), b.c_str(), a.size()) == 0;
}

// The family a name and style give, with the style left to apply.
int familyFor(plat::FontLibrary& lib, const char* name, int16_t& style) {
    const std::string systemName = lib.familyName(lib.systemFamily());
    // At most 32 bytes are read, so a name that fills its buffer needs no NUL.
    const std::string working = name ? std::string(name, strnlen(name, dcFontNameMax)) : systemName;
    int family;
    // Only plain bold or plain italic tries a suffixed family. Both together, style 3, keep the
    // working name and leave the style to be applied.
    if (style == dcStyleBold || style == dcStyleItalic) {
        const std::string suffixed = working + (style == dcStyleBold ? "-bold" : "-italic");
        family = lib.familyNumber(suffixed);
        // For "Demo" in bold, "Demo-bold" is looked up. If it exists the face is already bold, so
        // the style is cleared to avoid applying it twice. It is also cleared when that name is
        // the system font's own, since a failed lookup then falls back to the system family below.
        if (family >= 0 || sameName(suffixed, systemName)) {
            style = 0;
        } else {
            // No such family: the plain one is used and the bold or italic bit stays in the style.
            family = lib.familyNumber(working);
        }
    } else {
        family = lib.familyNumber(working);
    }
    // A family that opens no font gives way to the system font's.
    if (family < 0 || !lib.font(family, 12, 0)) family = lib.systemFamily();
    // The record keeps the family in an int16_t, so the number is held between 0 and 0x7FFF.
    return std::max(family, 0) & 0x7FFF;
}

plat::TextColor textColor(dcColor c) {
    return {dcColorRed(c), dcColorGreen(c), dcColorBlue(c), 255};
}

plat::TextAlign horizontal(uint16_t align) {
    // The three bits are compared as a whole, so centre and right together (0x06) count as left.
    switch (align & 0x07) {
    case dcAlignCenter:
        return plat::TextAlign::Center;
    case dcAlignRight:
        return plat::TextAlign::Right;
    default:
        return plat::TextAlign::Left;
    }
}

// Moves the rectangle for the vertical alignment of a text `height` high:
// middle centres it (rounded down); bottom puts the text's bottom on the
// rectangle's, the rectangle keeping its bottom so the text stays inside.
dcRect alignVertically(dcRect r, uint16_t align, int height, bool nonNegativeMiddle) {
    const int room = r.bottom - r.top - height;
    switch (align & 0x70) {
    case dcAlignMiddle: {
        // Division in C++ rounds towards zero, so negative room is rounded by hand. In a rectangle
        // 20 high, a text of 15 leaves room 5 and shift 2; a text of 25 leaves room -5 and shift
        // -3.
        int shift = room >= 0 ? room / 2 : -((-room + 1) / 2);
        // With this set, a text taller than the rectangle starts at its top instead of above it.
        if (nonNegativeMiddle) shift = std::max(shift, 0);
        r.top = int16_t(r.top + shift);
        r.bottom = int16_t(r.bottom + shift);
        break;
    }
    case dcAlignBottom:
        r.top = int16_t(r.bottom - height);
        break;
    default:
        break;
    }
    return r;
}

// Draws a text box onto the port's pixels within its drawable area and
// `limit` (device coordinates), inside the port's focus.
int32_t drawOnPort(dcPort& port, const plat::Font& font, std::string_view text, const dcRect& box,
                   const dcRect& limit, plat::TextAlign align, bool wrap, plat::TextColor color) {
    // When the focus fails nothing is drawn and there is nothing to undo; every later path must
    // reach unfocus.
    if (int32_t e = port.focus()) return e;
    plat::GraphicsPort* world = port.world();
    const plat::Region area = world->drawable();
    // toDevice gives port device coordinates; the world's own offset is added to reach its
    // surface. Box and limit both need it, or the text and its clip would drift apart.
    const int dx = world->dx(), dy = world->dy();
    const dcRect b = port.toDevice(box), l = port.toDevice(limit);
    plat::TextBox tb;
    tb.box = plat::Rect{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
    tb.align = align;
    tb.wrap = wrap;
    const plat::Rect clip{l.left + dx, l.top + dy, l.right + dx, l.bottom + dy};
    plat::drawBox(world->surface(), font, text, tb, color, clip, &area);
    port.unfocus();
    return 0;
}

std::shared_ptr<plat::Font> portFont(dcPort& port) {
    dcFontRecord* r = dcFontAt(uint32_t(std::max(port.fontIndex(), 0)));
    return r ? dcFontOf(*r) : nullptr;
}

} // namespace

dcFontRecord* dcFontAt(uint32_t index) {
    const int32_t i = resolveIndex(index);
    return i > 0 ? dcGetGlobals().fonts.at(uint32_t(i)) : nullptr;
}

std::shared_ptr<plat::Font> dcFontOf(dcFontRecord& record) {
    // Only success is remembered. If the font cannot be opened the field stays empty and the next
    // call tries again.
    if (record.font) return record.font;
    if (auto lib = library())
        record.font = lib->font(record.family, record.size, uint16_t(record.style));
    return record.font;
}

std::shared_ptr<plat::Font> dcThemeFont(int16_t id, int16_t size) {
    // The control font numbers name theme fonts of their own.
    switch (id) {
    case -1:
        id = int16_t(plat::ThemeFont::System);
        break;
    case -2:
        id = int16_t(plat::ThemeFont::SmallSystem);
        break;
    case -3:
        id = int16_t(plat::ThemeFont::SmallEmphasizedSystem);
        break;
    case -4:
        id = int16_t(plat::ThemeFont::Views);
        break;
    case -5:
        id = int16_t(plat::ThemeFont::MiniSystem);
        break;
    default:
        break;
    }
    const plat::ThemeFontChoice& choice = plat::themeFontChoice(id);
    const std::shared_ptr<plat::FontLibrary> shared = library();
    if (!shared) return nullptr;
    plat::FontLibrary& lib = *shared;
    // A size of 0 or less means the theme's own size.
    const double points = size > 0 ? size : choice.size;
    if (!choice.family.empty())
        if (auto f = lib.fontNamed(choice.family, points, choice.style)) return f;
    // Reached when the theme names no family or that family does not open; the system family takes
    // over at the same size and style.
    return lib.font(lib.systemFamily(), points, choice.style);
}

void dcInstallFontLayer() {
    // dcInitGraphics replaces the globals with fresh ones, so the hook has to be set again after
    // that.
    dcGetGlobals().fontUse = fontUse;
}

void dcDisposeFontTable() {
    dcSlotTableDeleteAll(dcGetGlobals().fonts);
    // Fonts made later reuse the low indices, so a default index left behind could come to name an
    // unrelated font.
    dcGetGlobals().defaultFont = 0;
}

uint32_t dcNewFont(const char* family, int16_t size, int16_t style) {
    dcFontRecord* record = new (std::nothrow) dcFontRecord();
    const uint32_t index = record ? fontTableAdd(dcGetGlobals().fonts, record) : 0;
    if (!index) {
        // The table did not take the record, so it is still owned here; deleting null is harmless.
        delete record;
        dcSetLastError(dcErrCannotMake);
        return 0;
    }
    record->size = size;
    const std::shared_ptr<plat::FontLibrary> lib = library();
    // familyFor may clear the style through its reference, so the style must be stored after this
    // call.
    record->family = lib ? int16_t(familyFor(*lib, family, style)) : 0;
    record->style = style;
    record->useCount = 0;
    dcSetLastError(0);
    return index;
}

int32_t dcDisposeFont(uint32_t index) {
    dcGlobals& g = dcGetGlobals();
    // Index 0 is refused here, although elsewhere it means the default font.
    dcFontRecord* r = index ? g.fonts.at(index) : nullptr;
    if (!r) return dcSetLastError(dcErrBadFont);
    if (int32_t(index) == g.defaultFont) return dcSetLastError(0);
    if (r->useCount > 0) return dcSetLastError(dcErrFontInUse);
    delete r;
    fontTableRemove(g.fonts, index);
    return dcSetLastError(0);
}

int32_t dcSetFont(uint32_t index) {
    dcPort* port = dcCurrentPort();
    if (!port) return -1;
    const int32_t next = resolveIndex(index);
    dcFontRecord* record = next > 0 ? dcGetGlobals().fonts.at(uint32_t(next)) : nullptr;
    if (!record) {
        dcSetLastError(dcErrBadFont);
        return -1;
    }
    const int32_t previous = port->fontIndex();
    // The old font is released first and taken back if the focus fails, so a failed call leaves
    // the counts balanced. Selecting the same font again lowers and raises one count.
    fontUse(previous, -1);
    if (int32_t e = port->focus()) {
        fontUse(previous, +1);
        dcSetLastError(e);
        return -1;
    }
    plat::TextFace& face = port->world()->textFace();
    if (auto lib = library()) face.family = lib->familyName(record->family);
    face.size = record->size;
    face.style = record->style;
    // The port stores the resolved index: asking for font 0 records the default font's real index.
    port->setFontIndex(next);
    fontUse(next, +1);
    port->unfocus();
    dcSetLastError(0);
    return previous;
}

int32_t dcGetFont() {
    dcPort* port = dcCurrentPort();
    if (!port) return -1;
    dcSetLastError(0);
    return port->fontIndex();
}

int32_t dcGetFontInfo(dcFontInfo* info) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    dcFontRecord* record = dcFontAt(uint32_t(std::max(port->fontIndex(), 0)));
    std::shared_ptr<plat::Font> font = record ? dcFontOf(*record) : nullptr;
    if (!font || !info) return dcSetLastError(dcErrCannotMake);
    const plat::FontMetrics& m = font->metrics();
    std::memset(info, 0, sizeof *info);
    info->ascent = uint16_t(m.ascent);
    info->descent = uint16_t(m.descent);
    info->leading = uint16_t(m.leading);
    info->lineHeight = uint16_t(m.ascent + m.descent + m.leading);
    info->ascentAgain = uint16_t(m.ascent);
    info->maxWidth = uint16_t(m.maxAdvance);
    info->style = uint16_t(record->style & 0xFF);
    const auto lib = library();
    const std::string name = lib ? lib->familyName(record->family) : std::string();
    // A name of 32 bytes or more fills the field and has no NUL, so readers must limit themselves
    // to the field's size.
    std::memcpy(info->name, name.data(), std::min(name.size(), sizeof info->name));
    if (name.size() < sizeof info->name) info->name[name.size()] = '\0';
    return dcSetLastError(0);
}

uint16_t dcTextWidth(const uint16_t* chars, uint16_t count) {
    dcPort* port = dcCurrentPort();
    if (!port) return 0;
    std::shared_ptr<plat::Font> font = portFont(*port);
    if (!font) {
        dcSetLastError(dcErrCannotMake);
        return 0;
    }
    std::u16string units;
    if (chars && count) units.assign(reinterpret_cast<const char16_t*>(chars), count);
    const int width = font->width(plat::String(std::move(units)).utf8());
    dcSetLastError(0);
    // The width is limited before narrowing: 70000 returns 65535, where a plain cast would give
    // 4464.
    return uint16_t(std::clamp(width, 0, 0xFFFF));
}

int32_t dcDrawText(const dcRect& r, uint16_t align, const char* text, int32_t length,
                   uint8_t truncate) {
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    const size_t bytes = !text ? 0 : length < 0 ? std::strlen(text) : size_t(length);
    if (bytes == 0) return dcSetLastError(0);
    std::shared_ptr<plat::Font> font = portFont(*port);
    if (!font) return dcSetLastError(dcErrCannotMake);
    // Invalid UTF-8 becomes replacement characters.
    const std::string utf8 = plat::String::fromUTF8(std::string_view(text, bytes)).utf8();
    const int width = r.right - r.left;

    const dcFontRecord* record = dcFontAt(uint32_t(std::max(port->fontIndex(), 0)));
    // The record cannot be null here, since portFont found a font through the same index. A
    // truncated text is one line, its size plus the descent, such as 12 + 3 = 15; otherwise the
    // height is that of the text wrapped to the width.
    const int height = truncate ? record->size + font->metrics().descent
                                : plat::layoutText(*font, utf8, std::max(width, 1)).height;
    // Middle alignment may move a tall text above the rectangle; the original rectangle, passed on
    // as the limit, cuts off what sticks out.
    const dcRect box = alignVertically(r, align, height, false);
    const plat::TextColor color = textColor(port->foreColor());
    if (truncate) {
        const std::string shown =
            plat::truncateText(*font, utf8, width, plat::TruncatePlace::Middle);
        return dcSetLastError(
            drawOnPort(*port, *font, shown, box, r, horizontal(align), false, color));
    }
    return dcSetLastError(drawOnPort(*port, *font, utf8, box, r, horizontal(align), true, color));
}

int32_t dcDrawUnicodeText(const dcRect& r, uint16_t align, const uint16_t* chars, int32_t count,
                          uint8_t truncate) {
    // Null or empty input goes through dcDrawText as well, so it gets the same port check and
    // result as empty UTF-8 text.
    if (!chars || count <= 0) return dcDrawText(r, align, nullptr, 0, truncate);
    const plat::String text(
        std::u16string(reinterpret_cast<const char16_t*>(chars), size_t(count)));
    const std::string utf8 = text.utf8();
    // The byte count is passed along, so a NUL character inside the text does not end it early.
    return dcDrawText(r, align, utf8.data(), int32_t(utf8.size()), truncate);
}

int32_t dcDrawString(dcTextRequest request) {
    if (!request.text || request.text->empty()) return dcSetLastError(1);
    dcPort* port = dcCurrentPort();
    if (!port) return dcErrNoPort;
    const dcFontRecord* record = dcFontAt(uint32_t(std::max(port->fontIndex(), 0)));
    // A theme font is drawn at the size of the port's own font, or at 12 when the port's index
    // names no record.
    const int16_t size = record ? record->size : 12;
    std::shared_ptr<plat::Font> font = request.themeFont == dcThemeFontCurrentPort
                                           ? portFont(*port)
                                           : dcThemeFont(request.themeFont, size);
    if (!font) return dcSetLastError(dcErrCannotMake);
    const std::string utf8 = request.text->utf8();
    const dcRect& r = request.rect;
    const int width = r.right - r.left;
    // The text's height on one line below its baseline's depth.
    const int height = plat::layoutText(*font, utf8, 0).height + font->metrics().descent;
    // Unlike dcDrawText, a text too tall for middle alignment stays at the top: 26 in a rectangle
    // 20 high shifts by 0 here and by -3 there.
    const dcRect box = alignVertically(r, request.align, height, true);
    const uint8_t* c = request.color;
    const plat::TextColor color{c[0], c[1], c[2], c[3]};
    std::string shown = utf8;
    if (request.truncate)
        shown = plat::truncateText(*font, utf8, width, plat::TruncatePlace::Middle);
    return dcSetLastError(drawOnPort(*port, *font, shown, box, r, horizontal(request.align),
                                     !request.truncate, color));
}
