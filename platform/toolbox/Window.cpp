/*
 * Answers questions about a window's regions, parts, level and properties. The window handles its
 * content, structure and update regions itself and asks its definition for the rest. The default
 * hit test goes back through the window's regions, and the port converts between its local
 * coordinates and those of the window's update area.
 */
#include "platform/toolbox/Window.h"
#include "platform/toolbox/WindowServer.h"

namespace plat {

int levelOfClass(WindowClass c) {
    switch (c) {
    case WindowClass::Desktop:
        return kDesktopLevel;
    case WindowClass::Floating:
    case WindowClass::Utility:
        return kFloatingLevel;
    case WindowClass::Alert:
    case WindowClass::MovableAlert:
    case WindowClass::Modal:
    case WindowClass::MovableModal:
    case WindowClass::SheetAlert:
        return kModalLevel;
    case WindowClass::Overlay:
        return kOverlayLevel;
    // Sheets and help windows stay at the document level, though a sheet alert is modal.
    default:
        return kNormalLevel;
    }
}

int16_t WindowDefinition::hitTest(const Window& window, Point where) const {
    struct Try {
        WindowRegionCode code;
        int16_t part;
    };
    // The first match wins, so the order is the priority: the theme's grow box lies inside the
    // content and would never be hit if the content came first.
    static constexpr Try kParts[] = {
        {kWindowCloseBoxRgn, kInGoAway},
        {kWindowZoomBoxRgn, kInZoomIn},
        {kWindowCollapseBoxRgn, kInCollapseBox},
        {kWindowTitleProxyIconRgn, kInProxyIcon},
        {kWindowGrowRgn, kInGrow},
        {kWindowDragRgn, kInDrag},
        {kWindowContentRgn, kInContent},
    };
    for (const Try& t : kParts)
        if (window.region(t.code).contains(where.h, where.v)) return t.part;
    // A point outside the structure ends here too, so the caller must have checked that it lies
    // within.
    return kInStructure;
}

WindowPort::WindowPort(Window& window, SurfaceRef surface)
    : GraphicsPort(surface, surface->bounds()), window_(window) {}

// The window keeps its update area relative to the content's corner; the
// port speaks in its local coordinates, which its origin may have moved.
Region WindowPort::updateArea() const {
    // With the origin at (0, 100), row 5 of the content is row 105 of the port; validRect goes the
    // opposite way.
    Region r = window_.update_;
    r.unite(window_.updating_);
    r.offset(origin().x, origin().y);
    return r;
}

void WindowPort::validRect(const Rect& r) {
    if (window_.server_) window_.server_->validate(&window_, r.offset(-origin().x, -origin().y));
}

Window::~Window() = default;

void Window::resetPortVisible() {
    // Uses the present content size and origin, so a change of either calls for another run.
    port_->setVisible(Region(Rect{0, 0, content_.width(), content_.height()}.offset(
        port_->origin().x, port_->origin().y)));
}

Region Window::region(WindowRegionCode code) const {
    switch (code) {
    case kWindowStructureRgn:
    case kWindowOpaqueRgn:
        return Region(structureBounds());
    case kWindowContentRgn:
    case kWindowGlobalPortRgn:
        return Region(content_);
    case kWindowUpdateRgn: {
        // A copy is moved to global coordinates; the area being drawn is not included, unlike in
        // updateArea.
        Region r = update_;
        r.offset(content_.left, content_.top);
        return r;
    }
    default:
        return definition_->partRegion(*this, code);
    }
}

void Window::setProperty(uint32_t creator, uint32_t tag, std::vector<uint8_t> value) {
    properties_[{creator, tag}] = std::move(value);
}

// The pointer leads into the window's own map and dies with the property. Null means not set,
// while an empty value still gives a pointer.
const std::vector<uint8_t>* Window::property(uint32_t creator, uint32_t tag) const {
    auto it = properties_.find({creator, tag});
    return it == properties_.end() ? nullptr : &it->second;
}

bool Window::removeProperty(uint32_t creator, uint32_t tag) {
    return properties_.erase({creator, tag}) != 0;
}

} // namespace plat
