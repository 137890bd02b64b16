/*
 * Lets a toolbox object class supply a window's frame by answering events. An adapter turns
 * questions about regions, hit parts and frame drawing into window events sent to the window's own
 * target, where the class's handlers run. Creation makes the window, installs the handlers, sends
 * init and only then lets the adapter ask for structure and opaque regions. Show, hide and dispose
 * pair a window server call with an event that tells the handlers.
 */
#include "platform/hitoolbox/CustomWindows.h"

#include "platform/core/Status.h"
#include "platform/hitoolbox/CustomControls.h"

namespace plat {
namespace {

CarbonEvent windowEvent(const Window& w, uint32_t kind) {
    CarbonEvent e(kClassWindow, kind);
    setPointerParam(e, kParamDirectObject, &w);
    return e;
}

// The frame the window's own handlers answer.
class ObjectWindowDefinition final : public WindowDefinition {
  public:
    // The handler fills a region on this stack frame through the pointer in the event, so the
    // pointer is good only during the send. On any status but kNoErr the region is emptied, which
    // drops a half-written answer.
    Region partRegion(const Window& window, WindowRegionCode code) const override {
        Region r;
        CarbonEvent e = windowEvent(window, kWindowKindGetRegion);
        e.set(kParamWindowRegionCode, uint16_t(code));
        setPointerParam(e, kParamRegionHandle, &r);
        if (const_cast<Window&>(window).target().send(e) != kNoErr) r.setEmpty();
        return r;
    }
    Rect structureFor(const Window& window, const Rect& content) const override {
        if (!ready_) return content;
        Region r = partRegion(window, kWindowStructureRgn);
        if (r.empty()) return content;
        // The answer is for the window's current content; follow a move.
        Rect b = r.bounds();
        // With current content at left 100 and a structure at left 94, asking about content at
        // left 130 shifts the answer by 30, to 124. Only the position follows; the size stays that
        // of the current content.
        const Rect& now = window.contentBounds();
        return b.offset(content.left - now.left, content.top - now.top);
    }
    // The part travels in the event both ways: preset to 0, overwritten by the handler, then
    // translated to the window part. A failed send returns 0 without translation.
    int16_t hitTest(const Window& window, Point where) const override {
        CarbonEvent e = windowEvent(window, kWindowKindHitTest);
        e.set(kParamMouseLocation, where);
        e.set(kParamWindowDefPart, uint16_t(0));
        if (const_cast<Window&>(window).target().send(e) != kNoErr) return 0;
        uint16_t part = 0;
        e.get(kParamWindowDefPart, &part);
        return windowPartOfDefinitionPart(int16_t(part));
    }
    // What the window answers for its opaque region; none when it answers
    // nothing.
    std::optional<Region> opaqueRegion(const Window& window) const override {
        if (!ready_) return std::nullopt;
        Region r;
        CarbonEvent e = windowEvent(window, kWindowKindGetRegion);
        e.set(kParamWindowRegionCode, uint16_t(kWindowOpaqueRgn));
        setPointerParam(e, kParamRegionHandle, &r);
        if (const_cast<Window&>(window).target().send(e) != kNoErr) return std::nullopt;
        // An empty region from a handler that succeeded is still an answer, distinct from none.
        return r;
    }
    void drawFrame(const Window& window, GraphicsPort&) const override {
        CarbonEvent e = windowEvent(window, kWindowKindDrawFrame);
        const_cast<Window&>(window).target().send(e);
    }
    // False until init has succeeded; until then the structure is taken to be the content itself.
    bool ready_ = false;
};

} // namespace

int16_t windowPartOfDefinitionPart(int16_t part) {
    switch (part) {
    case kWindowDefInContent:
        return kInContent;
    case kWindowDefInDrag:
        return kInDrag;
    case kWindowDefInGrow:
        return kInGrow;
    case kWindowDefInGoAway:
        return kInGoAway;
    case kWindowDefInZoomIn:
        return kInZoomIn;
    case kWindowDefInZoomOut:
        return kInZoomOut;
    case kWindowDefInCollapseBox:
        return kInCollapseBox;
    case kWindowDefInProxyIcon:
        return kInProxyIcon;
    case kWindowDefInStructure:
        return kInStructure;
    default:
        return kInDesk;
    }
}

WindowRef createCustomWindow(ToolboxObjectClassRef cls, WindowClass windowClass,
                             uint32_t attributes, const Rect& content, OSStatus* status) {
    // Covers the return for a null class; later exits overwrite it.
    if (status) *status = kParamErr;
    if (!cls) return nullptr;
    // Shared with the window spec, so the flag set at the end reaches the definition given to the
    // server.
    auto definition = std::make_shared<ObjectWindowDefinition>();
    WindowSpec spec;
    spec.windowClass = windowClass;
    spec.attributes = attributes;
    spec.content = content;
    spec.definition = definition;
    WindowServer& server = windowServer();
    WindowRef window = server.createWindow(spec);
    if (!window) {
        if (status) *status = kStatusMemory;
        return nullptr;
    }
    // The window's target owns the handlers; they go with it.
    installClassHandlers(window->target(), cls);
    CarbonEvent init = windowEvent(*window, kWindowKindInit);
    init.set(kParamWindowFeatures, uint32_t(0));
    OSStatus err = window->target().send(init);
    // A class need not handle init; any other failure disposes of the window again.
    if (err == kEventNotHandled) err = kNoErr;
    if (err != kNoErr) {
        server.disposeWindow(window);
        if (status) *status = err;
        return nullptr;
    }
    definition->ready_ = true;
    if (status) *status = kNoErr;
    return window;
}

void showCustomWindow(WindowRef window) {
    WindowServer& server = windowServer();
    // Testing isWindow first keeps a stale pointer from being dereferenced. A window already
    // visible gets no second shown event.
    if (!server.isWindow(window) || window->isVisible()) return;
    server.show(window);
    CarbonEvent e = windowEvent(*window, kWindowKindShown);
    window->target().send(e);
}

void hideCustomWindow(WindowRef window) {
    WindowServer& server = windowServer();
    if (!server.isWindow(window) || !window->isVisible()) return;
    server.hide(window);
    CarbonEvent e = windowEvent(*window, kWindowKindHidden);
    window->target().send(e);
}

void disposeCustomWindow(WindowRef window) {
    WindowServer& server = windowServer();
    if (!server.isWindow(window)) return;
    // Controls go first, while their window still exists, then the window's handlers hear of the
    // disposal before the server removes it.
    disposeCustomControls(window);
    CarbonEvent e = windowEvent(*window, kWindowKindDispose);
    window->target().send(e);
    server.disposeWindow(window);
}

} // namespace plat
