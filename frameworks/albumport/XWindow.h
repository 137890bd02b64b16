#pragma once
// A window made from an interface file (the nib) and wrapped in the class
// layer: its close box asks its owner to close, and its commands go to the
// owner, "Clos" being the owner's TryToClose.

#include "frameworks/albumport/XApp.h"

#include <string_view>

inline constexpr UInt32 kXWindowCloseCommand = plat::osType("Clos");

class XWindow : public XEventHandler {
  public:
    // The window of that name; a failing status is thrown, nothing made.
    XWindow(XController* owner, IBNibRef nib, std::string_view windowName);
    // Disposes of the window.
    ~XWindow() override;

    bool DoCommand(UInt32 commandID) override;
    bool HandleEvent(EventRef event) override;

    static XWindow* XWindowForMacWindow(WindowRef window);
    WindowRef MacWindow() const { return mWindow; }
    XController* GetOwner() const { return mOwner; }

    void Show(bool show);
    void SetTitle(ConstStr255Param title);
    void SetSize(const Float32Point& size);

  private:
    XController* mOwner;
    WindowRef mWindow = nullptr;
};
