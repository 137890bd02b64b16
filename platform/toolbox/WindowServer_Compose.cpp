// The compositor: the changed part of the screen is painted again from the
// back: the desktop, then each visible window's frame, its content pixels and
// what its frame draws over the content, then the menu bar strip.

#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/WindowServer.h"

namespace plat {

bool WindowServer::compose() {
    Region area = damage_;
    area.sectRect(screen_->bounds());
    damage_.setEmpty();
    if (area.empty()) return false;
    GraphicsPort& port = *screenPort_;
    port.setClip(area);
    port.setForeColor(theme::kDesktop);
    port.paintRegion(area, TransferMode::SrcCopy);
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Window* w = *it;
        if (!w->visible_) continue;
        Region clip(w->structureBounds());
        clip.sect(area);
        if (clip.empty()) continue;
        port.setClip(clip);
        w->definition_->drawFrame(*w, port);
        // Content pixels: local (0, 0) of the port is the content's corner.
        const Rect c = w->content_;
        Region mask(c);
        mask.sect(clip);
        // What lies outside the opaque part is laid over the windows behind.
        Region translucent;
        if (std::optional<Region> opaque = w->definition_->opaqueRegion(*w)) {
            translucent = mask;
            translucent.diff(*opaque);
            translucent.sectRect(screen_->bounds());
            mask.diff(translucent);
        }
        CopyRequest q;
        q.srcRect = {0, 0, c.width(), c.height()};
        q.dstRect = c;
        q.mask = &mask;
        copyBits(*w->pixels_, *screen_, q);
        if (!translucent.empty()) layOver(*w->pixels_, *screen_, c.left, c.top, translucent);
        w->definition_->drawOverContent(*w, port);
    }
    if (isMenuBarVisible()) {
        const Rect bar{0, 0, screen_->width(), menuBarHeight()};
        Region clip(bar);
        clip.sect(area);
        if (!clip.empty()) {
            port.setClip(clip);
            port.setForeColor(theme::kMenuBar);
            port.paintRect(bar, TransferMode::SrcCopy);
            port.setForeColor(theme::kMenuBarLine);
            port.paintRect({bar.left, bar.bottom - 1, bar.right, bar.bottom},
                           TransferMode::SrcCopy);
            drawMenuBarTitles(port, bar);
        }
    }
    port.setClip(Region::wide());
    if (presenter_) presenter_(*screen_);
    return true;
}

} // namespace plat
