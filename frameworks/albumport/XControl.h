#pragma once
// A control of a panel window wrapped in the class layer. The wrapper
// keeps its address in the control's reference value, so that toolbox
// callbacks find it; a listener is told of value changes, while the user
// drags the control (its action) and on every value-field change.

#include "frameworks/albumport/XController.h"

class XControl;
class XWindow;

class XControlListener {
  public:
    virtual void ControlValueChanged(XControl* control) = 0;
    virtual ~XControlListener() = default;
};

class XControl : public XEventHandler {
  public:
    explicit XControl(ControlRef control);
    // The control {signature, id} of the window; its failing status is
    // thrown.
    XControl(XWindow* window, UInt32 signature, UInt32 id);
    // Detaches from the control, which stays (its window owns it).
    ~XControl() override;

    bool HandleEvent(EventRef event) override;

    static XControl* XControlForMacControl(ControlRef control);
    static bool IsControlExist(XWindow* window, UInt32 signature, UInt32 id);

    ControlRef MacControl() const { return mControl; }
    WindowRef ControlOwner() const;

    void SetTitle(std::string_view title);
    SInt32 GetValue() const;
    void SetValue(SInt32 value);
    SInt32 GetMaximum() const;
    void SetMaximum(SInt32 maximum);
    SInt32 GetMinimum() const;
    void SetMinimum(SInt32 minimum);
    SInt32 GetViewSize() const;
    void SetViewSize(SInt32 size);
    UInt32 GetCommnad() const;
    void SetCommand(UInt32 command);

    void Hide();
    void Show();
    void Enable();
    void Disable();
    void SetEnabled(bool enabled);
    bool IsEnabled() const;
    bool IsActive() const;
    bool IsFocused() const;

    void SetText(ConstStr255Param text);
    void GetText(Str255 text) const;
    // A leading decimal number of the text's first 63 bytes; -1 for none.
    int GetTextAsInt() const;
    // A pop-up button's menu; its maximum becomes the item count.
    void SetMenuHandle(MenuRef menu);
    // The icon registered under creator and type as the control's content;
    // nothing when there is none.
    void SetIcon(OSType creator, OSType type);

    // A null listener changes nothing.
    void SetSliderChangeListener(XControlListener* listener);
    void SetControlValueChangeListener(XControlListener* listener);
    void SetNullControlAction();
    XControlListener* GetListener() const { return mListener; }

    static void SliderTrackProc(ControlRef control, SInt16 part);

  private:
    ControlRef mControl;
    XControlListener* mListener = nullptr;
};

// The property that holds the wrapper's address on its control.
inline constexpr UInt32 kXControlReferenceCreator = plat::osType("Albm");
inline constexpr UInt32 kXControlReferenceTag = plat::osType("xctl");
// Tag of a control's live-tracking action (a SliderTrackProc-like
// function), read by the controls that track.
inline constexpr UInt32 kXControlActionTag = plat::osType("actn");
using XControlActionProc = void (*)(ControlRef, SInt16);
// The action installed on a control; none.
XControlActionProc GetControlAction(ControlRef control);
