#pragma once
// The framework's buttons over toolbox controls: the common base, the push
// button (with the default ring and presses from the keyboard), the check
// box and the radio button. A press reports codes 0 (mouse down), 1000
// (pressed) and 2 (mouse up); a release outside sends only 0. Check and
// radio buttons change their value only through setValue, except that a
// radio button turns itself on when pressed.

#include "framework/controls/wkxWrappedControl.h"

#include <memory>

class wkxButton : public wkxWrappedControl {
  public:
    // Takes the wrapper; the subclass makes its toolbox control.
    wkxButton(wkxWindow* window, uint16_t id, std::unique_ptr<wkxStandardControl> control);

    bool isKindOf(const wkxClassRecord& record) const override;
    // Sets the value and draws the button.
    void setValue(uint16_t value) override;
    void click(const plat::EventRecord& event, uint8_t doubleClick) override;
    void draw(wkxQDRect area) override;
    // Sends code 1000.
    virtual void pressed();
    // Calls pressed.
    virtual void press();

    wkxStandardControl* standardControl() const { return control_.get(); }

  protected:
    // Makes the toolbox control: visible, with the title, value and limits.
    void make(wkxWindow* window, const dcRect& rect, const char* title, int16_t maximum);
};

class wkxPushButton : public wkxButton {
  public:
    wkxPushButton(wkxWindow* window, uint16_t id, const dcRect& rect, const char* title);
    bool isKindOf(const wkxClassRecord& record) const override;
    void draw(wkxQDRect area) override;
    // From the keyboard: the button part lit for 5 ticks, then pressed
    // (code 1000 only).
    void press() override;
    virtual void prepareDefaultRing();
    // Passes the 'dflt' data (one byte) to the toolbox control and keeps
    // the flag.
    void setDefault(uint16_t flag);
    uint16_t isDefault() const { return default_; }

  private:
    uint16_t default_ = 0;
};

class wkxCheckButton : public wkxButton {
  public:
    wkxCheckButton(wkxWindow* window, uint16_t id, const dcRect& rect, const char* title);
    bool isKindOf(const wkxClassRecord& record) const override;
};

class wkxRadioButton : public wkxButton {
  public:
    wkxRadioButton(wkxWindow* window, uint16_t id, const dcRect& rect, const char* title);
    bool isKindOf(const wkxClassRecord& record) const override;
    // Turns itself on, then sends code 1000.
    void pressed() override;
};

// Factories of "wkxPushButton", "wkxDefaultButton" (the window's default
// push button, taking the default from any other), "wkxCheckButton",
// "wkxRadioButton" and "wkxScrollBar".
wkxControl* wkxMakePushButton(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text);
wkxControl* wkxMakeDefaultButton(wkxWindow* window, uint16_t id, const dcRect& rect,
                                 const char* text);
wkxControl* wkxMakeCheckButton(wkxWindow* window, uint16_t id, const dcRect& rect,
                               const char* text);
wkxControl* wkxMakeRadioButton(wkxWindow* window, uint16_t id, const dcRect& rect,
                               const char* text);
