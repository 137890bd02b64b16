#include "frameworks/widgetry/CustomWindow.h"

#include "platform/hitoolbox/CustomControls.h"

namespace Widgetry {
namespace {

using namespace plat;

constexpr uint32_t kFeatures = 0x40000212;

Point toLocal(WindowRef w, Point global) {
    const Rect& c = w->contentBounds();
    return {int16_t(global.v - c.top), int16_t(global.h - c.left)};
}

} // namespace

CustomWindow::~CustomWindow() {
    RemoveHandler();
    if (window_ && windowServer().isWindow(window_)) {
        SetObjectLink(*window_, nullptr);
        disposeCustomWindow(window_);
    }
}

OSStatus CustomWindow::CreateWindow(WindowClass windowClass, uint32_t attributes,
                                    const Rect* rect) {
    if (!rect || !GetClassReference()) return kParamErr;
    rect_ = *rect;
    msCreating = this;
    OSStatus err = kNoErr;
    window_ = createCustomWindow(GetClassReference(), windowClass, attributes, *rect, &err);
    if (err == kNoErr) err = onInit();
    msCreating = nullptr;
    return err;
}

OSStatus CustomWindow::onInit() {
    OSStatus err = InitializeHandler(window_->target());
    AddEventToHandler(kClassMouse, kMouseKindMoved);
    return err;
}

uint32_t CustomWindow::onGetFeatures() {
    return kFeatures;
}

// The window's rectangle for the frame's regions, nothing for the others.
OSStatus CustomWindow::onGetRegion(uint16_t code, Region* region) {
    if (!region) return kParamErr;
    switch (code) {
    case kWindowTitleBarRgn:
    case kWindowDragRgn:
    case kWindowStructureRgn:
    case kWindowContentRgn:
    case kWindowUpdateRgn:
    case kWindowOpaqueRgn:
        region->setRect({0, 0, rect_.width(), rect_.height()});
        break;
    default:
        region->setEmpty();
    }
    return 0;
}

void CustomWindow::SizeCustomWindow(int16_t width, int16_t height) {
    rect_.right = rect_.left + width;
    rect_.bottom = rect_.top + height;
    if (window_) windowServer().resize(window_, width, height);
}

void CustomWindow::SizeCustomWindowBy(int16_t dw, int16_t dh) {
    if (!window_) return;
    const Rect& c = window_->contentBounds();
    SizeCustomWindow(int16_t(c.width() + dw), int16_t(c.height() + dh));
}

// The control under the mouse sets the cursor, else the arrow.
void CustomWindow::TrackMouseMovement(Point local) {
    bool set = false;
    if (Rect{0, 0, rect_.width(), rect_.height()}.contains(local.h, local.v)) {
        int16_t part = 0;
        if (HIControlRef c = findControlUnderMouse(window_, local, &part))
            set = handleCustomControlSetCursor(c, local, 0);
    }
    if (!set) setThemeCursor(kThemeArrowCursor);
}

void CustomWindow::LocalToGlobalRegion(WindowRef window, Region* region) {
    if (!window || !region) return;
    region->offset(window->contentBounds().left, window->contentBounds().top);
}

void CustomWindow::LocalToGlobalRect(WindowRef window, Rect* rect) {
    if (!window || !rect) return;
    *rect = rect->offset(window->contentBounds().left, window->contentBounds().top);
}

OSStatus CustomWindow::HandleWindowEvent(CarbonEvent& e) {
    if (e.eventClass() != kClassWindow) return eventNotHandledErr;
    switch (e.kind()) {
    case kWindowKindShown:
        return onWindowShown();
    case kWindowKindHidden:
        return onWindowHidden();
    case kWindowKindDrawFrame:
        return onDrawFrame();
    case kWindowKindDrawPart: {
        uint16_t part = 0;
        e.get(kParamWindowDefPart, &part);
        return onDrawPart(int16_t(part));
    }
    case kWindowKindGetRegion: {
        Region* region = nullptr;
        uint16_t code = 0;
        getPointerParam(e, kParamRegionHandle, &region);
        e.get(kParamWindowRegionCode, &code);
        OSStatus err = onGetRegion(code, region);
        LocalToGlobalRegion(window_, region);
        return err;
    }
    case kWindowKindHitTest: {
        Point where;
        e.get(kParamMouseLocation, &where);
        e.set(kParamWindowDefPart, uint16_t(onHitTest(toLocal(window_, where))));
        return 0;
    }
    case kWindowKindInit:
        e.set(kParamWindowFeatures, onGetFeatures());
        return 0;
    case kWindowKindDispose:
        onDispose();
        return 0;
    case kWindowKindDragHilite: {
        uint16_t flag = 0;
        e.get(kParamWindowDragHilite, &flag);
        return onDragHilite(flag != 0);
    }
    case kWindowKindStateChanged: {
        uint32_t flags = 0;
        e.get(kParamWindowStateChanged, &flags);
        onStateChanged(flags);
        return 0;
    }
    case kWindowKindPaint:
        return onPaint();
    default:
        return eventNotHandledErr;
    }
}

// Mouse events in window coordinates; mouse moved tracks the cursor.
OSStatus CustomWindow::HandleEvent(CarbonEvent& e) {
    if (e.eventClass() != kClassMouse || !window_) return eventNotHandledErr;
    Point where;
    e.get(kParamMouseLocation, &where);
    if (e.kind() == kMouseKindMoved) TrackMouseMovement(toLocal(window_, where));
    return 0;
}

// Window init links the window being made to its object; later events find
// it through the link. Without one the answer is the status of reading the
// window, so the event stops here.
OSStatus CustomWindow::HandleEventEntry(EventHandlerCall&, CarbonEvent& event, void*) {
    Window* window = nullptr;
    OSStatus err = getPointerParam(event, kParamDirectObject, &window);
    if (err != 0) return err;
    if (!window) return kParamErr;
    CustomWindow* object = nullptr;
    if (event.is(kClassWindow, kWindowKindInit) && msCreating) {
        object = msCreating;
        object->window_ = window;
        SetObjectLink(*window, object);
    } else {
        GetObjectLink(*window, &object);
    }
    if (!object) return 0;
    return object->HandleWindowEvent(event);
}

} // namespace Widgetry
