/*
 * Opens a link when its button is pressed and shows a hand cursor over the button.
 * resetCursorRects puts the button's rectangle and a copy of the shared cursor into an
 * RCursorRects, whose mouse-moved handler, once attached, picks a cursor from those entries at
 * each move. The cursor is read from the bundle on first use and kept in one static object.
 */
#include "framework/bridges/RLinkButton.h"

#include "framework/cursors/CMCursorManager.h"

#include "platform/core/bundle/Bundle.h"
#include "platform/hitoolbox/DrawContext.h"
#include "platform/launch/Launcher.h"
#include "platform/toolbox/Window.h"

namespace {

// An object of this file: its address names the bundle holding the class.
const char kBundleAnchor = 0;

// Empty until makeCursor succeeds. sharedCursor hands out pointers into this object, so they go
// stale once the cursor is forgotten.
std::optional<plat::CursorImage>& shared() {
    static std::optional<plat::CursorImage> cursor;
    return cursor;
}

std::optional<plat::CursorImage> makeCursor() {
    auto bundle = plat::Bundle::containingAddress(&kBundleAnchor);
    if (!bundle) return std::nullopt;
    auto path = bundle->pathForResource("PointingHandCursor", "tiff");
    if (!path) return std::nullopt;
    plat::CGImageRef image = plat::loadImageFile(*path, plat::CGImageAlphaInfo::PremultipliedFirst);
    if (!image || image->width <= 0 || image->height <= 0) return std::nullopt;
    plat::SurfaceRef pixels = plat::Surface::create(image->width, image->height, 32);
    if (!pixels) return std::nullopt;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            pixels->setPixel(x, y, plat::imagePixelPremultiplied(*image, x, y));
    return plat::CursorImage{pixels, {5, 0}};
}

} // namespace

void RCursorRects::addCursorRect(const dcRect& rect, const plat::CursorImage& cursor) {
    if (rectIsEmpty(rect)) return;
    entries_.push_back({rect, cursor});
}

bool RCursorRects::update(dcPoint mouse) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (!rectContainsPoint(it->rect, mouse)) continue;
        CMSetColorCursor(&it->cursor);
        return true;
    }
    const CMCursor arrow;
    CMSetCursor(&arrow);
    return false;
}

void RCursorRects::attach(wkxWindow* window) {
    // Without this a second attach would overwrite moved_ and leave the earlier handler installed
    // with nothing to remove it by.
    detach();
    if (!window || !window->windowRef()) return;
    // The handler holds plain pointers to this object and to the window, so it must be removed
    // before either goes.
    moved_ = window->windowRef()->target().install(
        {{plat::kClassMouse, plat::kMouseKindMoved}},
        [this, window](plat::EventHandlerCall& next, plat::CarbonEvent& event) {
            plat::Point where;
            if (event.get(plat::kParamMouseLocation, &where) == plat::kNoErr)
                update(window->globalToLocal(dcPoint{where.h, where.v}));
            return next.callNext(event);
        });
}

void RCursorRects::detach() {
    if (moved_) plat::EventTarget::remove(moved_);
    moved_.reset();
}

RLinkButton::RLinkButton(wkxWindow* window, uint16_t id, const dcRect& rect, const char* title,
                         std::string link)
    : wkxPushButton(window, id, rect, title), link_(std::move(link)) {}

plat::Status RLinkButton::openLink() const { return plat::openURL(link_); }

// The press is reported whatever openLink returns.
void RLinkButton::pressed() {
    openLink();
    wkxPushButton::pressed();
}

const plat::CursorImage* RLinkButton::sharedCursor() {
    if (!shared()) shared() = makeCursor();
    return shared() ? &*shared() : nullptr;
}

void RLinkButton::forgetSharedCursorForTesting() { shared().reset(); }

void RLinkButton::resetCursorRects(RCursorRects& rects) {
    const plat::CursorImage* cursor = sharedCursor();
    if (!cursor || !isVisible()) return;
    dcRect visible = getBounds();
    wkxWindow* window = getWindow();
    // rectSect cuts the rectangle to the window's content: a button from 10 to 110 across in
    // content 80 wide gets a cursor from 10 to 80.
    if (window && !rectSect(visible, window->contentRect())) return;
    rects.addCursorRect(visible, *cursor);
}
