#pragma once
// A toolbox window of the in-process window manager: its class, attributes,
// bounds, title, level and group, properties, visibility and highlight, its
// update region and its content port, and the window definition that gives
// it its frame and parts. Windows are made and destroyed by the
// WindowServer; everything here is for the main thread.

#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/Region.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/WindowManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

enum class WindowClass : uint32_t {
    Alert = 1,
    MovableAlert = 2,
    Modal = 3,
    MovableModal = 4,
    Floating = 5,
    Document = 6,
    Desktop = 7,
    Utility = 8,
    Help = 10,
    Sheet = 11,
    Toolbar = 12,
    Plain = 13,
    Overlay = 14,
    SheetAlert = 15,
    AltPlain = 16,
};

// Window attributes.
enum : uint32_t {
    kWindowNoAttributes = 0,
    kWindowCloseBoxAttribute = 1u << 0,
    kWindowHorizontalZoomAttribute = 1u << 1,
    kWindowVerticalZoomAttribute = 1u << 2,
    kWindowFullZoomAttribute = kWindowHorizontalZoomAttribute | kWindowVerticalZoomAttribute,
    kWindowCollapseBoxAttribute = 1u << 3,
    kWindowResizableAttribute = 1u << 4,
    kWindowStandardDocumentAttributes =
        kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowResizableAttribute,
};

// The theme's window frames by procedure identifier.
enum : int16_t {
    kWindowDocumentProc = 1024,           // title bar with the attributes' boxes
    kWindowModalDialogProc = 1040,        // a ringed frame without title bar
    kWindowMovableModalDialogProc = 1041, // a title bar without boxes
    kWindowPlainDialogProc = 1042,        // a one-pixel outline
    kWindowFloatProc = 1057,              // a small title bar
};

// Window regions, in global coordinates.
enum WindowRegionCode : uint16_t {
    kWindowTitleBarRgn = 0,
    kWindowTitleTextRgn = 1,
    kWindowCloseBoxRgn = 2,
    kWindowZoomBoxRgn = 3,
    kWindowDragRgn = 5,
    kWindowGrowRgn = 6,
    kWindowCollapseBoxRgn = 7,
    kWindowTitleProxyIconRgn = 8,
    kWindowStructureRgn = 32,
    kWindowContentRgn = 33,
    kWindowUpdateRgn = 34,
    kWindowOpaqueRgn = 35,
    kWindowGlobalPortRgn = 40,
};

// Levels: a window stays among the windows of its level; higher levels are
// in front.
enum : int {
    kDesktopLevel = 0,
    kNormalLevel = 1,
    kFloatingLevel = 2,
    kModalLevel = 3,
    kOverlayLevel = 4,
};
int levelOfClass(WindowClass c);

class Window;

// What gives a window its frame and its parts. The theme supplies the
// standard frames; code may supply its own.
class WindowDefinition {
  public:
    virtual ~WindowDefinition() = default;
    // The region of a part in global coordinates; empty when the window has
    // no such part. Content, structure, update and global port regions are
    // answered by the window itself.
    virtual Region partRegion(const Window& window, WindowRegionCode code) const = 0;
    // The structure around a content rectangle (global coordinates).
    virtual Rect structureFor(const Window& window, const Rect& content) const = 0;
    // The part under a global point of the structure. The default tries the
    // close, zoom, collapse, proxy and grow regions, the drag region, the
    // content and else answers kInStructure.
    virtual int16_t hitTest(const Window& window, Point where) const;
    // Draws what of the structure lies outside the content, onto a port
    // whose local coordinates are global ones (clipped by the caller).
    virtual void drawFrame(const Window& window, GraphicsPort& screen) const = 0;
    // Draws over the content (a grow grip); nothing by default.
    virtual void drawOverContent(const Window&, GraphicsPort&) const {}
    // The part of the content that covers what lies behind it (global
    // coordinates); none: all of it. The compositor lays the rest over the
    // windows behind, by its alpha.
    virtual std::optional<Region> opaqueRegion(const Window&) const { return std::nullopt; }
};

// The theme's frame for a procedure identifier (document for unknown ones).
std::shared_ptr<WindowDefinition> themeWindowDefinition(int16_t procID);

class WindowServer;

// The content port of a window: a graphics port over the window's content
// pixels whose update area is the window's.
class WindowPort final : public GraphicsPort {
  public:
    WindowPort(Window& window, SurfaceRef surface);
    // The window's store grew: the port goes over the new one.
    void setStore(SurfaceRef surface) { moveToSurface(std::move(surface)); }
    Region updateArea() const override;
    void validRect(const Rect& r) override;

  private:
    Window& window_;
};

class Window {
  public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    uint32_t id() const { return id_; }
    WindowClass windowClass() const { return class_; }
    uint32_t attributes() const { return attributes_; }
    int16_t procID() const { return procID_; }
    const WindowDefinition& definition() const { return *definition_; }

    // Global bounds of the content.
    const Rect& contentBounds() const { return content_; }
    Rect structureBounds() const { return definition_->structureFor(*this, content_); }
    // A region in global coordinates (the update region too).
    Region region(WindowRegionCode code) const;

    const std::string& title() const { return title_; }
    bool isVisible() const { return visible_; }
    bool isHilited() const { return hilited_; }
    int level() const { return level_; }
    uint32_t group() const { return group_; }
    // The part the tracking loop shows pressed (kInGoAway), or 0.
    int16_t pressedPart() const { return pressedPart_; }

    // The content port; local (0, 0) is the content's top-left corner.
    WindowPort& port() { return *port_; }
    // The pending update area in local coordinates; during an update, the
    // area being drawn as well.
    const Region& updateRegion() const { return update_; }
    const Region& updatingRegion() const { return updating_; }

    // Window properties by creator and tag.
    void setProperty(uint32_t creator, uint32_t tag, std::vector<uint8_t> value);
    const std::vector<uint8_t>* property(uint32_t creator, uint32_t tag) const;
    bool removeProperty(uint32_t creator, uint32_t tag);

    uint32_t refCon() const { return refCon_; }
    void setRefCon(uint32_t v) { refCon_ = v; }
    // The window's event target; its parent is the application target.
    EventTarget& target() { return *target_; }
    // Where the window's keyboard input goes: the target set (the control
    // with the keyboard focus), else the window's own.
    EventTarget& keyboardTarget() { return keyboardTarget_ ? *keyboardTarget_ : *target_; }
    void setKeyboardTarget(EventTarget* target) { keyboardTarget_ = target; }

  private:
    friend class WindowServer;
    friend class WindowPort;
    Window() = default;
    void resetPortVisible();

    WindowServer* server_ = nullptr;
    uint32_t id_ = 0;
    WindowClass class_ = WindowClass::Document;
    uint32_t attributes_ = 0;
    int16_t procID_ = kWindowDocumentProc;
    std::shared_ptr<WindowDefinition> definition_;
    Rect content_;
    std::string title_;
    bool visible_ = false;
    bool hilited_ = false;
    int level_ = kNormalLevel;
    uint32_t group_ = 0;
    int16_t pressedPart_ = 0;
    uint32_t refCon_ = 0;
    Region update_;
    Region updating_;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> properties_;
    SurfaceRef pixels_;
    std::unique_ptr<WindowPort> port_;
    std::unique_ptr<EventTarget> target_;
    EventTarget* keyboardTarget_ = nullptr;
};

} // namespace plat
