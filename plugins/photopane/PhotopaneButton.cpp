/*
 * Implements the button as a set of callbacks handed to the control class registry. The icons live
 * in one table keyed by control: setData fills it, draw reads it, and dispose empties it. Title,
 * value, enabled state and font style are read from the control itself at each draw.
 */
#include "plugins/photopane/PhotopaneButton.h"

#include "platform/hitoolbox/ControlClass.h"
#include "platform/hitoolbox/IconRegistry.h"
#include "platform/hitoolbox/PopupButton.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/ThemeText.h"

#include <algorithm>
#include <map>

namespace {

using namespace plat;

// Made on first use. A control with no entry here is drawn with its title alone.
std::map<HIControlRef, CGImageRef>& icons() {
    static std::map<HIControlRef, CGImageRef> table;
    return table;
}

constexpr int kIconGap = 6;

void draw(HIControlRef c) {
    GraphicsPort& port = c->window()->port();
    const RGB fore = port.foreColor();
    const Region clip = port.clip();
    Region bounds(c->bounds());
    // Narrows the caller's clip instead of replacing it, so a partial redraw stays partial. The
    // clip and the foreground colour are put back at the end.
    bounds.sect(clip);
    port.setClip(bounds);
    const Rect& b = c->bounds();
    port.eraseRect(b);
    // Rounded: the corners' pixels are left to the background.
    port.setForeColor(theme::kButtonEdge);
    // The three overlapping bars leave three pixels untouched in each corner. The two face bars
    // below lie one pixel further in, so the edge colour shows around them.
    port.paintRect({b.left + 2, b.top, b.right - 2, b.bottom}, TransferMode::SrcCopy);
    port.paintRect({b.left, b.top + 2, b.right, b.bottom - 2}, TransferMode::SrcCopy);
    port.paintRect({b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, TransferMode::SrcCopy);
    port.setForeColor(c->value() ? theme::kButtonFacePressed : theme::kButtonFace);
    port.paintRect({b.left + 2, b.top + 1, b.right - 2, b.bottom - 1}, TransferMode::SrcCopy);
    port.paintRect({b.left + 1, b.top + 2, b.right - 1, b.bottom - 2}, TransferMode::SrcCopy);

    const ControlFontStyle& style = c->fontStyle();
    const int font = (style.flags & ControlFontStyle::kFont) ? style.font : theme::kControlFont;
    const auto found = icons().find(c);
    const CGImageRef icon = found != icons().end() ? found->second : nullptr;
    const int side = std::max(0, b.height() - 6);
    const int textWidth = c->title().empty() ? 0 : themeTextWidth(c->title(), font);
    // The gap counts only when both icon and title are there. In a 100 by 20 button with a 60 wide
    // title the icon is 14, the whole is 14 + 6 + 60 = 80, and drawing starts 10 from the left.
    const int whole = (icon ? side : 0) + (icon && textWidth ? kIconGap : 0) + textWidth;
    int x = b.left + std::max(4, (b.width() - whole) / 2);
    if (icon) {
        const Icon shown{0, 0, icon};
        plotIconRef(port, {x, b.top + 3, x + side, b.top + 3 + side}, shown);
        x += side + kIconGap;
    }
    if (textWidth) {
        const RGB ink = c->isEnabled() ? theme::kControlText : theme::kControlTextDisabled;
        drawThemeLine(port, {x, b.top, b.right - 4, b.bottom}, c->title(), ink, font);
    }
    port.setClip(clip);
    port.setForeColor(fore);
}

OSStatus setData(HIControlRef c, uint32_t tag, void* buffer, int32_t& size) {
    // Accepted but not stored, because draw asks the control for its title.
    if (tag == kControlTitleTag) return kNoErr;
    if (tag == kControlContentTag && buffer && size >= int32_t(sizeof(ControlImageContent))) {
        const auto* content = static_cast<const ControlImageContent*>(buffer);
        // Content of another type, or a null icon, removes the icon set before.
        if (content->contentType == kControlContentIconRef && content->icon)
            icons()[c] = content->icon;
        else
            icons().erase(c);
        return kNoErr;
    }
    if (tag == kControlFontStyleTag && buffer && size >= int32_t(sizeof(ControlFontStyle))) {
        setControlFontStyle(c, *static_cast<const ControlFontStyle*>(buffer));
        return kNoErr;
    }
    return kControlDataNotFound;
}

// The icon table is keyed by the control's address, so dispose has to erase the entry: a later
// control at the same address would otherwise show the old icon.
constexpr ControlClassProcs kProcs{
    .features = kControlSupportsDataAccess,
    .dispose = [](HIControlRef c) { icons().erase(c); },
    .draw = draw,
    .hitTest = [](HIControlRef c, Point where) -> int16_t {
        return c->bounds().contains(where.h, where.v) ? kControlButtonPart : 0;
    },
    .hit = [](HIControlRef c, uint32_t modifiers) { sendControlCommand(c, modifiers); },
    .setData = setData,
};

} // namespace

bool registerPhotopaneButtonClass() {
    return registerControlClass(kPhotopaneButtonClassID, kProcs);
}
