#pragma once
// What buttons and scroll bars share: a control over one toolbox control,
// held by its wrapper, whose value, limits, title, bounds and visibility are
// the toolbox control's own.

#include "framework/controls/wkxControl.h"
#include "framework/controls/wkxStandardControl.h"

#include <memory>

class wkxWrappedControl : public wkxControl {
  public:
    // Takes the wrapper; the subclass makes its toolbox control.
    wkxWrappedControl(wkxWindow* window, uint16_t id, std::unique_ptr<wkxStandardControl> control);
    ~wkxWrappedControl() override;

    // Highlight 0 when enabled, 255 (inactive) when not.
    void setEnabled(uint16_t enabled) override;
    uint16_t getMaximum() const override;
    dcRect getBounds() const override;
    tString getText() const override;
    // In UTF-16 units.
    uint16_t getTextLength() const override;
    uint16_t getValue() const override;
    uint16_t isVisible() const override;
    void setBounds(dcPoint topLeft, dcPoint bottomRight) override;
    void setMaximum(uint16_t maximum) override;
    void setText(const char* utf8) override;
    // Sets the toolbox value only.
    void setValue(uint16_t value) override;
    void setVisible(uint16_t visible) override;

  protected:
    std::unique_ptr<wkxStandardControl> control_;
};
