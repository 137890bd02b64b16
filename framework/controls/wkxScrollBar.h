#pragma once
// The framework's scroll bar: it scrolls nothing itself. While an arrow or
// page part is held it sends a notice at every repetition (32 line down, 33
// line up, 34 page down, 35 page up); while the thumb is dragged it sends
// 36 with the value, and 37 with the final value on release, then 2. The
// owner sets the range and the value and scrolls its content.

#include "framework/controls/wkxWrappedControl.h"

#include <memory>

class wkxScrollBar : public wkxWrappedControl {
  public:
    wkxScrollBar(wkxWindow* window, uint16_t id, const dcRect& rect, const char* title);
    ~wkxScrollBar() override;

    bool isKindOf(const wkxClassRecord& record) const override;
    void click(const plat::EventRecord& event, uint8_t doubleClick) override;
    void draw(wkxQDRect area) override;
    virtual void lineDown();
    virtual void pageDown();
    virtual void thumbMoved();
    virtual void thumbReleased();
    virtual void lineUp();
    virtual void pageUp();

    wkxStandardControl* standardControl() const { return control_.get(); }
};

// The scroll bar whose thumb is being dragged, or none.
wkxScrollBar* wkxTrackedScrollBar();
// What the toolbox calls while a thumb is dragged: thumbMoved on the
// tracked scroll bar, when there is one.
void wkxScrollBarThumbAction();
// What the toolbox calls while a part is held: the scroll bar of the
// control's reference gets lineUp, lineDown, pageUp or pageDown.
void wkxScrollBarPartAction(plat::ControlRef control, int16_t part);

wkxControl* wkxMakeScrollBar(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text);
