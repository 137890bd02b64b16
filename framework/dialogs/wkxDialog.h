#pragma once
// A desktop window built from the dialog resources of the application's
// resource file: 'DLOG' gives the window, 'DITL' its items, and each item
// becomes a framework control, found by kind or, for user items, by the
// class name in its text. Tab walks the focus, Return presses the default
// button and Escape the cancel button.

#include "framework/controls/wkxControlFactory.h"
#include "framework/dialogs/wkxDesktopWindow.h"

#include "platform/toolbox/DialogResources.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class wkxPushButton;

// The framework's own item kinds.
enum : uint8_t {
    kwkxScrollBarItem = 70,
    kwkxTextList1Item = 71,
    kwkxTextListNItem = 72,
    kwkxFrameItem = 73,
    kwkxTextEditorItem = 74,
    kwkxLineEditorItem = 75,
    kwkxNoControlItem = 76,
};

// One item of a 'DITL' as the builder reads it.
struct wkxDialogItem {
    wkxQDRect bounds;
    uint8_t kind = 0; // without the disabled bit
    uint16_t id = 0;
    std::string caption;   // at most 255 bytes
    std::string className; // empty when the text names none
    std::vector<uint8_t> control; // a copy of the item's CNTL resource, if any
};

// How an item text splits at its backslashes: "Class\Caption\Number",
// "Caption\Number", or (no backslash) the raw text as class name.
struct wkxItemText {
    std::string className;
    std::string caption;
    bool hasId = false;
    uint16_t id = 0;
};
wkxItemText wkxSplitItemText(std::string_view text);
// The number of a text as the classic conversion reads it: an optional sign,
// then every character taken as a digit by its distance from '0'.
int32_t wkxStringToNum(std::string_view text);

// One 'DITL' item as the builder reads it: the rectangle, the kind without
// the disabled bit, and the 'CNTL' identifier of a control item or else the
// class name, caption and id of its text.
wkxDialogItem wkxReadDialogItem(const plat::DialogItemTemplate& item);

// Appends a class to the item registry; the first registration of a name
// (compared without regard to case) stays the one used.
void wkxRegisterDialogItemClass(const char* name, wkxControlFactory factory);
// The control for one item, or none.
wkxControl* wkxMakeDialogItem(wkxDialogItem& item, wkxWindow* window);

class wkxDialog : public wkxDesktopWindow {
  public:
    // Reads the 'DLOG' of the application's resource file. Throws
    // wkxXcept(2) when it is missing. A definition code above 16 is taken
    // as the framework style of the window that buildFromResources makes.
    wkxDialog(wkxWindow* parent, int16_t dialogId, uint16_t style);

    bool isKindOf(const wkxClassRecord& record) const override;
    void keyDownEvent(const plat::EventRecord& event) override;
    // Typed text goes to the focus control when it is an editor; other
    // event objects are left for their classic records.
    plat::OSStatus handleCarbonEvent(plat::CarbonEvent& event) override;

    // The window from the 'DLOG', then a control for each 'DITL' item;
    // wkxXcept(2) for a missing 'DLOG' or an item that yields no control.
    void buildFromResources(int16_t dialogId);
    void setDefaultButton(wkxPushButton* button);
    void setCancelButton(wkxPushButton* button) { cancel_ = button; }
    wkxPushButton* defaultButton() const { return default_; }
    wkxPushButton* cancelButton() const { return cancel_; }

  private:
    wkxPushButton* default_ = nullptr;
    wkxPushButton* cancel_ = nullptr;
};
