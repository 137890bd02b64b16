#pragma once
// The base of the program's panel bundles: it holds the delegate (telling
// it when it is taken and dropped), the window level, and whether a sheet
// had to be put away when the window was hidden. It observes the local
// centre's delegate-invalid notice and then forgets its delegate without a
// word to it. Subclasses give the window; main thread only.

#include "frameworks/dialoom/UPUniPanel.h"
#include "plugins/panelbase/UPDelegateHolder.h"
// The screen-saver level, where the panel starts.
inline constexpr int kUPScreenSaverWindowLevel = 1000;

class UPPanelBase : public UPUniPanel {
  public:
    UPPanelBase() = default;
    ~UPPanelBase() override = default;

    void setPanelOptions(plat::ValueRef options) override;
    void setDelegate(UPPanelDelegate* delegate) override;
    void setWindowLayer(int level) override { windowLevel_ = level; }
    void run() override {}
    void runModal() override {}
    void terminate() override {}
    void showWindow() override;
    void hideWindow() override;

    UPPanelDelegate* delegate() const { return delegate_.get(); }
    int windowLevel() const { return windowLevel_; }
    bool sheetWasPresent() const { return sheetWasPresent_; }
    void setSheetWasPresent(bool flag) { sheetWasPresent_ = flag; }

  protected:
    // The window's side, for the subclass: a sheet attached now; end it
    // with the code (-2 puts it away); bring the window forward or out.
    virtual bool hasAttachedSheet() const { return false; }
    virtual void endAttachedSheet(int /*code*/) {}
    virtual void orderWindowFront() {}
    virtual void orderWindowOut() {}
    // Shows the put-away sheet again.
    virtual void restoreSheet() {}

  private:
    UPDelegateHolder delegate_;
    int windowLevel_ = kUPScreenSaverWindowLevel;
    bool sheetWasPresent_ = false;
};
