#pragma once
// What the tests' panels share: they keep their options, delegate, window
// layer and the balance of show and hide messages, and tell a delegate when
// they take or drop it, as every panel does; the XML form of a value.

#include "frameworks/dialoom/UPUniPanel.h"
#include "platform/core/PropertyList.h"

class TestPanelBase : public UPUniPanel {
  public:
    ~TestPanelBase() override {
        if (delegate_) delegate_->panelDisconnected();
    }
    void setPanelOptions(plat::ValueRef options) override { options_ = std::move(options); }
    void setDelegate(UPPanelDelegate* delegate) override {
        if (delegate_) delegate_->panelDisconnected();
        delegate_ = delegate;
        if (delegate_) delegate_->panelConnected();
    }
    void setWindowLayer(int level) override { layer_ = level; }
    void run() override {}
    void terminate() override { terminated_ = true; }
    void showWindow() override { ++shown_; }
    void hideWindow() override { --shown_; }

  protected:
    static plat::Data xml(const plat::Value& value) {
        plat::Data bytes;
        plat::writePropertyList(value, plat::PropertyListFormat::XML, &bytes);
        return bytes;
    }

    plat::ValueRef options_;
    UPPanelDelegate* delegate_ = nullptr;
    int layer_ = 0;
    int shown_ = 0;
    bool terminated_ = false;
};
