#include "platform/display/StageScreen.h"
#include "platform/display/CursorPresenter.h"
#include "platform/display/Display.h"
#include "platform/gfx/Surface.h"
#include "platform/toolbox/WindowServer.h"

#include <cstring>

namespace plat {

Region stageClearArea(const WindowServer& server, const Window* stage) {
    Region area;
    if (!stage || !server.isWindow(const_cast<Window*>(stage)) || !stage->isVisible()) return area;
    area.setRect(stage->contentBounds());
    area.sectRect(server.screen().bounds());
    for (const Window* w : server.windows()) {
        if (w == stage) break;
        if (w->isVisible()) area.diffRect(w->structureBounds());
    }
    if (server.isMenuBarVisible())
        area.diffRect({0, 0, server.screen().width(), server.menuBarHeight()});
    return area;
}

void presentScreen(Display& display, const WindowServer& server, const Surface& screen) {
    const Region clear =
        display.showsStage() ? stageClearArea(server, stageWindow()) : Region();
    if (clear.empty() || screen.depth() != 32) {
        presentWithCursor(display, screen);
        return;
    }
    // A copy of the screen with the stage's area zeroed (clear, premultiplied).
    static SurfaceRef scratch;
    if (!scratch || scratch->width() != screen.width() || scratch->height() != screen.height())
        scratch = Surface::create(screen.width(), screen.height(), 32);
    if (!scratch) {
        presentWithCursor(display, screen);
        return;
    }
    const size_t rowBytes = size_t(screen.width()) * 4;
    for (int y = 0; y < screen.height(); ++y)
        std::memcpy(scratch->row(y), screen.row(y), rowBytes);
    for (const Rect& r : clear.rects())
        for (int y = r.top; y < r.bottom; ++y)
            std::memset(scratch->row(y) + size_t(r.left) * 4, 0, size_t(r.width()) * 4);
    presentWithCursor(display, *scratch);
}

} // namespace plat
