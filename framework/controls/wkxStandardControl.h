#pragma once
// The owner of one toolbox control: its definition (push button, check box,
// radio button, scroll bar) and the calls the framework's buttons and scroll
// bars make on it. Every call does nothing, or answers 0 (-1 for the
// maximum, an empty title), while there is no toolbox control.

#include "framework/graphics/rects.h"
#include "framework/text/tString.h"
#include "framework/windows/wkxWindow.h"

#include "platform/toolbox/Controls.h"

#include <cstdint>

class wkxControl;

class wkxStandardControl {
  public:
    explicit wkxStandardControl(int16_t definition) : definition_(definition) {}
    // Disposes of the toolbox control without drawing.
    virtual ~wkxStandardControl();
    wkxStandardControl(const wkxStandardControl&) = delete;
    wkxStandardControl& operator=(const wkxStandardControl&) = delete;

    virtual void setData(uint32_t /*tag*/, size_t /*size*/, const void* /*data*/) {}
    virtual void getData(uint32_t /*tag*/, size_t /*bufferSize*/, void* /*buffer*/,
                         size_t* /*actualSize*/) {}

    // Makes the toolbox control in the window's toolbox window (the rectangle
    // in the window's local coordinates, the title UTF-8 of at most 255
    // bytes); the owner is its reference. Throws wkxXcept(4) when none was
    // made.
    void create(wkxWindow* window, const wkxQDRect& bounds, const char* title, bool visible,
                int16_t value, int16_t minimum, int16_t maximum, wkxControl* owner);
    void activate() { setHilite(0); }
    void deactivate() { setHilite(plat::kControlInactivePart); }
    void setHilite(int16_t part) { plat::hiliteControl(control_, part); }
    void drawNow() { plat::drawOneControl(control_); }
    int16_t getMaximum() const { return control_ ? control_->maximum() : -1; }
    int16_t getValue() const { return control_ ? control_->value() : 0; }
    dcRect getBounds() const;
    tString getTitle() const;
    int16_t getDefinition() const { return definition_; }
    void show() { plat::showControl(control_); }
    void hide() { plat::hideControl(control_); }
    bool isVisible() const { return control_ && control_->isVisible(); }
    void move(int h, int v) { plat::moveControl(control_, h, v); }
    void size(int width, int height) { plat::sizeControl(control_, width, height); }
    void setMaximum(int16_t n) { plat::setControlMaximum(control_, n); }
    void setValue(int16_t n) { plat::setControlValue(control_, n); }
    void setTitle(const char* utf8);
    void setAction(plat::ControlAction action) {
        plat::setControlAction(control_, std::move(action));
    }
    int16_t test(dcPoint local) const;
    // The part released in; 0 for none. No action: none is called; the
    // control's own action when `ownAction` is set.
    int16_t track(dcPoint local, const plat::ControlAction* action, bool ownAction = false);

    plat::ControlRef control() const { return control_; }

  protected:
    plat::ControlRef control_ = nullptr;

  private:
    int16_t definition_;
};

class wkxStandardButton : public wkxStandardControl {
  public:
    wkxStandardButton() : wkxStandardControl(plat::kPushButtonProc) {}
    virtual void buttonHook() {}
};

// A push button that shows the theme's default ring through its 'dflt'
// data.
class wkxAppearanceButton : public wkxStandardButton {
  public:
    void setData(uint32_t tag, size_t size, const void* data) override;
    void getData(uint32_t tag, size_t bufferSize, void* buffer, size_t* actualSize) override;
};

class wkxStandardCheckButton : public wkxStandardControl {
  public:
    wkxStandardCheckButton() : wkxStandardControl(plat::kCheckBoxProc) {}
};

class wkxStandardRadioButton : public wkxStandardControl {
  public:
    wkxStandardRadioButton() : wkxStandardControl(plat::kRadioButtonProc) {}
};

class wkxStandardScrollBar : public wkxStandardControl {
  public:
    wkxStandardScrollBar() : wkxStandardControl(plat::kScrollBarProc) {}
};
