/*
 * Draws a text label and a clickable link, both centred in their control. Strings arrive through
 * SetText and SetLinkURL or as control data whose buffer points to a std::string, and are kept
 * until the next draw. The label draws with its own font and colours, which PreparePortForDrawing
 * loads into the port, so its callers save the port first. The link inherits the text storage but
 * draws with the theme's small system font and a fixed blue, whatever its font settings say.
 */
#include "frameworks/widgetry/StaticText.h"

#include "frameworks/widgetry/ImageUtilities.h"
#include "platform/launch/Launcher.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextRender.h"
#include "platform/text/ThemeFonts.h"

namespace Widgetry {
namespace {

using namespace plat;

// Keeps the high byte of each 16-bit channel, so 0x7A7A becomes 0x7A.
RGB rgbOf(RGBColor c) {
    return {uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8)};
}
TextColor textColorOf(RGBColor c) {
    return {uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8), 255};
}

// The drawable part of a control, in surface coordinates.
Region controlArea(GraphicsPort& port, const Rect& bounds) {
    Region mask(bounds);
    return port.drawable(&mask);
}

constexpr RGBColor kLinkBlue{0, 0, 0xFFFF};

} // namespace

StaticText::StaticText(HIControlRef control) : ToolboxClass(control) {
    GetAvailableFont(&font_, &size_, &style_);
}

// Null without a font library, or when the library has no such font; both callers check for it.
std::shared_ptr<Font> StaticText::TextFont() const {
    auto library = FontLibrary::shared();
    return library ? library->font(font_, size_, uint16_t(style_)) : nullptr;
}

// Leaves the port changed. Callers put a StPortRestorer on the stack first, so that the colours
// and text face don't leak into other drawing.
void StaticText::PreparePortForDrawing() {
    GraphicsPort& port = Port();
    port.setForeColor(rgbOf(textColor_));
    port.setBackColor(rgbOf(backColor_));
    auto library = FontLibrary::shared();
    port.textFace().family = library ? library->familyName(font_) : std::string();
    port.textFace().size = size_;
    port.textFace().style = style_;
}

int StaticText::GetTextDeltaSpace() {
    if (!text_) return 0;
    auto font = TextFont();
    if (!font) return 0;
    StPortRestorer saved(Port());
    PreparePortForDrawing();
    const Rect& b = GetControlRef()->bounds();
    TextBlock block = layoutText(*font, *text_, b.width());
    // Positive when the text is too tall and negative when there is room to spare: in a control 30
    // high, text of 48 gives 18 and text of 16 gives -14.
    return block.height + b.top - b.bottom;
}

void StaticText::onDispose() {
    text_.reset();
    CustomControl::onDispose();
}

// The size is ignored and the buffer is read as a std::string object, so passing raw characters
// under this tag is undefined behaviour. The string is copied, so the caller keeps its own.
OSStatus StaticText::onSetData(int16_t, uint32_t tag, int32_t, void* buffer) {
    if (tag != kStaticTextDataTag || !buffer) return kParamErr;
    SetText(*static_cast<const std::string*>(buffer));
    return 0;
}

// The background, then the text wrapped and centred, both within the bounds.
OSStatus StaticText::onDraw() {
    // Without a text not even the background is drawn, while an empty string still erases the
    // bounds.
    if (!text_) return 0;
    GraphicsPort& port = Port();
    StPortRestorer saved(port);
    PreparePortForDrawing();
    const Rect& b = GetControlRef()->bounds();
    // Set after the port was saved, so the old clip comes back on return.
    port.setClipRect(b);
    port.eraseRect(b);
    auto font = TextFont();
    // The background is already erased here, so a missing font shows an empty label and is not
    // reported as an error.
    if (!font) return 0;
    Region area = controlArea(port, b);
    // The bounds are local to the port while drawBox works on the surface, so the box is shifted
    // by the port's offset, as the region already is.
    TextBox box{b.offset(port.dx(), port.dy()), TextAlign::Center, true};
    drawBox(port.surface(), *font, *text_, box, textColorOf(textColor_), area.bounds(), &area);
    return 0;
}

void HiperLink::onInitialize() {
    CustomControl::onInitialize();
    SetTextFontSize(12);
    SetTextFontStyle(0);
    SetTextFontColor(kLinkBlue);
}

// The URL goes to the launcher as one argument, never into a command line.
OSStatus HiperLink::onHit(int16_t, uint32_t) {
    if (!url_) return kParamErr;
    return openURL(*url_);
}

OSStatus HiperLink::onSetData(int16_t part, uint32_t tag, int32_t size, void* buffer) {
    // Everything but the URL goes to the label's handling, which is how a link gets its visible
    // text.
    if (tag != kLinkDataTag) return StaticText::onSetData(part, tag, size, buffer);
    if (!buffer) return kParamErr;
    SetLinkURL(*static_cast<const std::string*>(buffer));
    return 0;
}

void HiperLink::onEndTrack(int16_t part) {
    // Part 0 means the button was released outside the link; a release inside leaves the cursor as
    // it is.
    if (part == 0) setThemeCursor(kThemeArrowCursor);
}

OSStatus HiperLink::onSetCursor(const Point*, uint32_t) {
    setThemeCursor(kThemePointingHandCursor);
    return 0;
}

// Blue text in the small system font, centred on one line, underlined below
// its height.
OSStatus HiperLink::onDraw() {
    if (!GetText()) return 0;
    GraphicsPort& port = Port();
    const Rect& b = GetControlRef()->bounds();
    // Erases in the port's current back colour, not the label's own, because PreparePortForDrawing
    // isn't called here.
    port.eraseRect(b);
    auto library = FontLibrary::shared();
    auto font = library ? themeFont(*library, int(ThemeFont::SmallSystem)) : nullptr;
    if (!font) return kParamErr;
    const std::string& text = *GetText();
    Region area = controlArea(port, b);
    TextBox box{b.offset(port.dx(), port.dy()), TextAlign::Center, false};
    drawBox(port.surface(), *font, text, box, textColorOf(kLinkBlue), area.bounds(), &area);
    // Laid out again only to measure the line for the underline below.
    TextBlock block = layoutText(*font, text, 0);
    StPortRestorer saved(port);
    port.setForeColor(rgbOf(kLinkBlue));
    port.penNormal();
    // Centres the underline as the text is centred: a left edge of 10, a width of 100 and text 60
    // wide give a line from 30 to 90.
    int x = b.left + (b.width() - block.width) / 2;
    int y = b.top + block.height + 1;
    port.moveTo(x, y);
    port.lineTo(x + block.width, y);
    return 0;
}

} // namespace Widgetry
