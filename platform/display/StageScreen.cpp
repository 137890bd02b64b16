#include "platform/display/StageScreen.h"
#include "platform/display/CursorPresenter.h"
#include "platform/display/Display.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/Transfer.h"
#include "platform/toolbox/WindowServer.h"

#include <cstring>
#include <optional>
#include <vector>

namespace plat {

namespace {

// What of a window hides what lies behind it: its frame and the opaque part
// of its content (all of it unless its definition says otherwise).
Region coveredBy(const Window& w) {
    Region covered(w.structureBounds());
    if (std::optional<Region> opaque = w.definition().opaqueRegion(w)) {
        covered.diffRect(w.contentBounds());
        covered.unite(*opaque);
    }
    return covered;
}

// The windows in front of the stage window, nearest the stage first.
std::vector<const Window*> windowsInFront(const WindowServer& server, const Window* stage) {
    std::vector<const Window*> front;
    for (const Window* w : server.windows()) {
        if (w == stage) break;
        if (w->isVisible()) front.insert(front.begin(), w);
    }
    return front;
}

} // namespace

Region stageClearArea(const WindowServer& server, const Window* stage) {
    Region area;
    if (!stage || !server.isWindow(const_cast<Window*>(stage)) || !stage->isVisible()) return area;
    area.setRect(stage->contentBounds());
    area.sectRect(server.screen().bounds());
    for (const Window* w : windowsInFront(server, stage))
        area.diff(coveredBy(*w));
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
    // The see-through parts of windows over the stage (an alert's shadow)
    // lie over the stage itself, not over the stage window's pixels.
    for (const Window* w : windowsInFront(server, stageWindow())) {
        Region over(const_cast<Window*>(w)->contentBounds());
        over.sect(clear);
        if (over.empty()) continue;
        const Rect& c = w->contentBounds();
        layOver(const_cast<Window*>(w)->port().surface(), *scratch, c.left, c.top, over);
    }
    presentWithCursor(display, *scratch);
}

} // namespace plat
