#pragma once
// The base of windows whose frame the program draws itself: by default no
// visible frame, the structure, content and drag regions being the window's
// rectangle. Mouse movement lets the control under the mouse set the
// cursor.

#include "frameworks/widgetry/ToolboxObject.h"
#include "platform/hitoolbox/CustomWindows.h"

namespace Widgetry {

using plat::WindowRef;

class CustomWindow : public ToolboxRootClass<CustomWindow> {
  public:
    CustomWindow() = default;
    ~CustomWindow() override;
    CustomWindow(const CustomWindow&) = delete;
    CustomWindow& operator=(const CustomWindow&) = delete;

    WindowRef GetWindowRef() const { return window_; }
    OSStatus Initialize() { return 0; }

    // The rectangle is the content's, in global coordinates.
    virtual OSStatus CreateWindow(plat::WindowClass windowClass, uint32_t attributes,
                                  const plat::Rect* rect);
    virtual OSStatus onInit();
    virtual uint32_t onGetFeatures();
    virtual OSStatus onDispose() { return 0; }
    // The region in window coordinates.
    virtual OSStatus onGetRegion(uint16_t code, plat::Region* region);
    virtual int16_t onHitTest(plat::Point) { return plat::kWindowDefInContent; }
    virtual OSStatus onStateChanged(uint32_t) { return 0; }
    virtual OSStatus onDragHilite(bool) { return 0; }
    virtual OSStatus onDrawFrame() { return 0; }
    virtual OSStatus onDrawPart(int16_t) { return 0; }
    virtual OSStatus onPaint() { return 0; }
    virtual OSStatus onWindowShown() { return 0; }
    virtual OSStatus onWindowHidden() { return 0; }
    virtual void SizeCustomWindow(int16_t width, int16_t height);
    virtual void SizeCustomWindowBy(int16_t dw, int16_t dh);
    virtual void TrackMouseMovement(plat::Point local);
    virtual OSStatus HandleWindowEvent(plat::CarbonEvent& event);
    OSStatus HandleEvent(plat::CarbonEvent& event) override;

    const plat::Rect& GetRect() const { return rect_; }
    static void LocalToGlobalRegion(WindowRef window, plat::Region* region);
    static void LocalToGlobalRect(WindowRef window, plat::Rect* rect);

    static const char* GetClassID() { return "com.TSY.Pictorion.CustomWindow"; }
    static constexpr plat::EventTypeSpec kHandledEvents[] = {
        {plat::kClassWindow, plat::kWindowKindInit},
        {plat::kClassWindow, plat::kWindowKindDispose},
        {plat::kClassWindow, plat::kWindowKindGetRegion},
        {plat::kClassWindow, plat::kWindowKindHitTest},
        {plat::kClassWindow, plat::kWindowKindStateChanged},
        {plat::kClassWindow, plat::kWindowKindDragHilite},
        {plat::kClassWindow, plat::kWindowKindDrawFrame},
        {plat::kClassWindow, plat::kWindowKindDrawPart},
        {plat::kClassWindow, plat::kWindowKindPaint},
        {plat::kClassWindow, plat::kWindowKindShown},
        {plat::kClassWindow, plat::kWindowKindHidden},
    };
    static OSStatus HandleEventEntry(plat::EventHandlerCall& next, plat::CarbonEvent& event,
                                     void* userData);

  private:
    // The object whose window is being made (one at a time).
    static inline CustomWindow* msCreating = nullptr;
    WindowRef window_ = nullptr;
    plat::Rect rect_;
};

} // namespace Widgetry
