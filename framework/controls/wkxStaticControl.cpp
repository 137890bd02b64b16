/*
 * Draws passive dialog items straight into their window: an outline, a one-bit icon or a piece of
 * text. The base class keeps the rectangle that the subclasses' draw methods read, so setBounds
 * must store the new place before it calls draw. Each draw gives up without a window, then opens a
 * wkxControlDrawing and paints through its port. The area passed to draw is ignored, so a call
 * paints the whole item.
 */
#include "framework/controls/wkxStaticControl.h"
#include "framework/controls/wkxControlText.h"
#include "framework/events/wkxToolbox.h"
#include "framework/events/wkxXcept.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/Theme.h"

#include <cstring>

wkxStaticControl::wkxStaticControl(wkxWindow* window, uint16_t id, const dcRect& rect)
    : wkxControl(window, id), rect_(rect) {
    setSavedBounds(wkxToQD(rect));
}

bool wkxStaticControl::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxStaticControlClass, record);
}

void wkxStaticControl::setBounds(dcPoint topLeft, dcPoint bottomRight) {
    // Copied before rect_ is overwritten, because the erase below needs the place being left.
    const dcRect old = rect_;
    rect_ = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    if (wkxWindow* w = getWindow()) w->eraseRect(old);
    draw(wkxToQD(rect_));
}

// ---- frame ----

bool wkxStaticFrame::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxStaticFrameClass, record);
}

void wkxStaticFrame::draw(wkxQDRect) {
    wkxWindow* w = getWindow();
    if (!w) return;
    wkxControlDrawing frame(*w, wkxControlDrawing::Colours::PlainUnlessAppearance);
    if (!frame.port()) return;
    frame.port()->penNormal();
    frame.port()->frameRect({rect_.left, rect_.top, rect_.right, rect_.bottom});
}

// ---- icon ----

wkxStaticIcon::wkxStaticIcon(wkxWindow* window, uint16_t id, const dcRect& rect, const char* name)
    : wkxStaticControl(window, id, rect) {
    std::optional<std::vector<uint8_t>> data;
    if (!name) {
        // Resource ids are signed 16-bit numbers, so an id of 65535 looks up resource -1.
        data = plat::getResource(kwkxIconType, int16_t(id));
    } else {
        // A resource name is a Pascal string: at most 255 bytes.
        data = plat::getNamedResource(
            kwkxIconType, std::string_view(name, std::min<size_t>(std::strlen(name), 255)));
    }
    // A longer resource is accepted and cut to its first 128 bytes. A constructed icon therefore
    // holds exactly the bytes that draw indexes without a further check.
    if (!data || data->size() < kIconBytes) {
        wkxDebugLog("wkxStaticIcon::wkxStaticIcon() : '%s'", name ? name : "");
        throw wkxXcept(2);
    }
    icon_.assign(data->begin(), data->begin() + kIconBytes);
}

bool wkxStaticIcon::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxStaticIconClass, record);
}

// The icon's 32 x 32 bits scaled into the rectangle: set bits in the
// foreground colour, clear ones in the background colour.
void wkxStaticIcon::draw(wkxQDRect) {
    wkxWindow* w = getWindow();
    if (!w) return;
    wkxControlDrawing frame(*w, wkxControlDrawing::Colours::Window);
    plat::GraphicsPort* port = frame.port();
    const int width = rect_.right - rect_.left, height = rect_.bottom - rect_.top;
    // An empty or inverted rectangle must leave here, since height and width are divisors below.
    if (!port || width <= 0 || height <= 0) return;
    const plat::RGB ink = port->foreColor(), paper = port->backColor();
    for (int y = 0; y < height; ++y) {
        // Picks the nearest source row by integer division. At height 16, y 5 reads row 10; at
        // height 64, y 0 and 1 both read row 0. As y stays below height, the row never passes 31.
        const int row = y * 32 / height;
        for (int x = 0; x < width; ++x) {
            const int column = x * 32 / width;
            // Column 10 lies in byte 1 of its row, and the shift of 5 brings its bit down to bit
            // 0.
            const bool set = (icon_[size_t(row) * 4 + size_t(column / 8)] >> (7 - column % 8)) & 1;
            port->setPixel(rect_.left + x, rect_.top + y, set ? ink : paper);
        }
    }
}

// ---- text ----

wkxStaticText::wkxStaticText(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text)
    : wkxStaticControl(window, id, rect), text_(text ? text : "", 0) {}

bool wkxStaticText::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxStaticTextClass, record);
}

uint16_t wkxStaticText::getTextLength() const {
    // Clamped because a plain cast would turn a length of 65536 into 0.
    return uint16_t(std::min<size_t>(text_.length(), 0xFFFF));
}

void wkxStaticText::setText(const char* utf8) {
    // Null clears the text just as an empty string does.
    text_ = tString(utf8 ? utf8 : "", 0);
    draw(wkxToQD(rect_));
}

void wkxStaticText::draw(wkxQDRect) {
    wkxWindow* w = getWindow();
    if (!w) return;
    wkxControlDrawing frame(*w, wkxControlDrawing::Colours::PlainUnlessAppearance);
    if (!frame.port()) return;
    // A disabled text (the label of a dimmed box) is drawn in the theme's
    // dimmed ink, as the box beside it is.
    // The drawing puts the window's colours back when it ends.
    plat::GraphicsPort& port = *frame.port();
    if (!isEnabled()) port.setForeColor(plat::theme::kControlTextDisabled);
    const char* bytes = text_.cString();
    wkxDrawControlText(port, rect_, std::string_view(bytes, std::strlen(bytes)), kwkxTextFlushLeft);
}
