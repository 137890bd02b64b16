/*
 * Builds a window and its controls from dialog resources and handles the keys that act on the
 * dialog as a whole. The constructor only checks the 'DLOG' and may take a style from it;
 * buildFromResources must follow to make the window and fill it. Each 'DITL' entry passes through
 * wkxReadDialogItem, which splits its text, and wkxMakeDialogItem, which finds a factory by class
 * name and calls it. Afterwards keyDownEvent uses the focus, default and cancel controls set up by
 * then, and passes other keys to the base class.
 */
#include "framework/dialogs/wkxDialog.h"
#include "framework/controls/wkxButton.h"
#include "framework/controls/wkxControl.h"
#include "framework/controls/wkxEditor.h"
#include "framework/events/wkxXcept.h"
#include "framework/keys/wkxKeyInfo.h"

#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Resources.h"

#include <algorithm>
#include <cstring>

namespace {

// Definition codes up to this one leave the constructor's style alone. A larger one replaces it:
// 0x4001 asks for a framed window with a vertical scroll bar.
constexpr int16_t kLastStandardDefinition = 16;

// The class a kind of item makes.
const char* classOfKind(uint8_t kind) {
    // These names must match the registered ones exactly apart from case. A kind without a name
    // gives null, which wkxMakeDialogItem passes on and buildFromResources turns into an
    // exception.
    switch (kind) {
    case plat::kButtonItem:
        return "wkxPushButton";
    case plat::kCheckBoxItem:
        return "wkxCheckButton";
    case plat::kRadioButtonItem:
        return "wkxRadioButton";
    case plat::kStaticTextItem:
        return "wkxStaticText";
    case plat::kEditTextItem:
    case kwkxTextEditorItem:
        return "wkxTextEditor";
    case plat::kIconItem:
        return "wkxStaticIcon";
    case kwkxScrollBarItem:
        return "wkxScrollBar";
    case kwkxTextList1Item:
        return "wkxTextList1";
    case kwkxTextListNItem:
        return "wkxTextListN";
    case kwkxFrameItem:
        return "wkxStaticFrame";
    case kwkxLineEditorItem:
        return "wkxLineEditor";
    default:
        return nullptr;
    }
}

// Translates a control resource's definition code into an item kind, so that control items can
// take the same path as plain ones.
uint8_t kindOfDefinition(int16_t definition) {
    switch (definition) {
    case plat::kPushButtonProc:
        return plat::kButtonItem;
    case plat::kCheckBoxProc:
        return plat::kCheckBoxItem;
    case plat::kRadioButtonProc:
        return plat::kRadioButtonItem;
    case plat::kScrollBarProc:
        return kwkxScrollBarItem;
    default:
        return kwkxNoControlItem;
    }
}

bool isUsable(const wkxControl* c) {
    return c->isVisible() && c->acceptsFocus() && c->isEnabled();
}

} // namespace

// ---- item texts ----

int32_t wkxStringToNum(std::string_view text) {
    int32_t n = 0;
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        i = 1;
    }
    // Characters are not checked, and the unsigned arithmetic makes long numbers wrap instead of
    // overflowing. "12" gives 12, but "1A" gives 1 * 10 + (65 - 48) = 27. An empty text gives 0.
    for (; i < text.size(); ++i)
        n = int32_t(uint32_t(n) * 10u + uint32_t(int32_t(uint8_t(text[i])) - '0'));
    return negative ? int32_t(0u - uint32_t(n)) : n;
}

wkxItemText wkxSplitItemText(std::string_view text) {
    wkxItemText out;
    const size_t first = text.find('\\');
    if (first == std::string_view::npos) {
        out.className = std::string(text);
        return out;
    }
    // Only the first two backslashes separate parts; a later one is read as a digit of the number.
    // "A\B\1\2" has the number text "1\2", which converts to 1, then 10 + 44 = 54, then 542.
    const size_t second = text.find('\\', first + 1);
    std::string_view number;
    if (second == std::string_view::npos) {
        out.caption = std::string(text.substr(0, first));
        number = text.substr(first + 1);
    } else {
        out.className = std::string(text.substr(0, first));
        out.caption = std::string(text.substr(first + 1, second - first - 1));
        number = text.substr(second + 1);
    }
    if (out.caption.size() > 255) out.caption.resize(255);
    out.hasId = true;
    // Keeps the low 16 bits: -1 becomes 65535 and 65537 becomes 1. A text that ends in its
    // backslash still has an id, namely 0.
    out.id = uint16_t(wkxStringToNum(number));
    return out;
}

wkxDialogItem wkxReadDialogItem(const plat::DialogItemTemplate& it) {
    wkxDialogItem item;
    item.bounds = {int16_t(it.bounds.top), int16_t(it.bounds.left), int16_t(it.bounds.bottom),
                   int16_t(it.bounds.right)};
    item.kind = uint8_t(it.kind & ~plat::kItemDisabled);
    if (item.kind == plat::kControlItem) {
        // A control item's data is its resource number, high byte first: 0x01 0x80 is 384. Data of
        // another length leaves the id at 0.
        if (it.data.size() == 2) item.id = uint16_t(it.data[0] << 8 | it.data[1]);
        return item;
    }
    const wkxItemText t = wkxSplitItemText(
        std::string_view(reinterpret_cast<const char*>(it.data.data()), it.data.size()));
    // A text without a backslash names no class.
    item.className = t.hasId ? t.className : std::string();
    item.caption = t.caption;
    if (t.hasId) item.id = t.id;
    return item;
}

// ---- the registry ----

void wkxRegisterDialogItemClass(const char* name, wkxControlFactory factory) {
    wkxRegisterControlFactory(name, factory);
}

// Changes the item it is given: for a control item the kind, caption and perhaps the id are
// replaced by what the control resource says.
wkxControl* wkxMakeDialogItem(wkxDialogItem& item, wkxWindow* window) {
    if (item.kind == plat::kControlItem) {
        // The control resource names the kind; its title the caption and id.
        std::optional<std::vector<uint8_t>> data =
            plat::getResource(plat::kControlResourceType, int16_t(item.id));
        if (!data) return nullptr;
        std::optional<plat::ControlTemplate> t = plat::parseControlResource(*data);
        if (!t) return nullptr;
        item.control = *data;
        const wkxItemText split = wkxSplitItemText(t->title);
        item.caption = split.caption;
        // Until here the id was the resource's number; the number in the title takes its place,
        // and without one the resource's number stays as the control's id.
        if (split.hasId) item.id = split.id;
        item.kind = kindOfDefinition(t->definition);
        if (item.kind == kwkxNoControlItem) return nullptr;
        // Goes round once more with the translated kind. kindOfDefinition never returns
        // kControlItem, so this happens at most once.
        return wkxMakeDialogItem(item, window);
    }
    // User items alone choose their class through their text; the other kinds have a fixed one.
    const char* name = item.kind == plat::kUserItem ? item.className.c_str() : classOfKind(item.kind);
    if (!name || !*name) return nullptr;
    wkxControlFactory make = wkxFindControlFactory(name);
    if (!make) return nullptr;
    const char* caption = item.kind == kwkxScrollBarItem ? "ScrollBar" : item.caption.c_str();
    return make(window, item.id, wkxFromQD(item.bounds), caption);
}

// ---- the dialog ----

wkxDialog::wkxDialog(wkxWindow* parent, int16_t dialogId, uint16_t style)
    : wkxDesktopWindow(parent, style) {
    // Reads the resource now so that a bad dialog number fails before a window exists. Nothing but
    // the definition code is used; buildFromResources reads the rest again.
    std::optional<std::vector<uint8_t>> data = plat::getResource(plat::kDialogResourceType, dialogId);
    if (!data) throw wkxXcept(2);
    std::optional<plat::DialogTemplate> t = plat::parseDialogResource(*data);
    if (!t) throw wkxXcept(2);
    // One window only: the style is kept for buildFromResources.
    if (t->definition > kLastStandardDefinition) setStyle(uint16_t(t->definition));
}

bool wkxDialog::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxDialogClass, record);
}

void wkxDialog::buildFromResources(int16_t dialogId) {
    std::optional<std::vector<uint8_t>> data = plat::getResource(plat::kDialogResourceType, dialogId);
    if (!data) throw wkxXcept(2);
    std::optional<plat::DialogTemplate> t = plat::parseDialogResource(*data);
    if (!t) throw wkxXcept(2);
    // A window that already exists is kept with its own title and bounds, and just the items are
    // added.
    if (!windowRef()) {
        const plat::Rect& b = t->bounds;
        createDesktopWindow(t->title.c_str(),
                            {int16_t(b.left), int16_t(b.top), int16_t(b.right), int16_t(b.bottom)},
                            style());
    }
    std::optional<std::vector<uint8_t>> list =
        plat::getResource(plat::kItemListResourceType, t->itemsId);
    // A missing item list is accepted and leaves a window without controls, while one that cannot
    // be parsed throws.
    if (!list) return;
    std::optional<std::vector<plat::DialogItemTemplate>> items = plat::parseItemListResource(*list);
    if (!items) throw wkxXcept(2);
    wkxControl* firstFocus = nullptr;
    for (const plat::DialogItemTemplate& it : *items) {
        wkxDialogItem item = wkxReadDialogItem(it);
        wkxControl* c = wkxMakeDialogItem(item, this);
        // One unusable item fails the whole build. The window exists by then, and nothing made so
        // far is undone here.
        if (!c) throw wkxXcept(2);
        if (c->isKindOf(wkxPushButtonClass) && static_cast<wkxPushButton*>(c)->isDefault())
            setDefaultButton(static_cast<wkxPushButton*>(c));
        // The first control in list order that accepts focus wins. It gets the focus after the
        // loop, when the other controls exist too.
        if (!firstFocus && c->acceptsFocus()) firstFocus = c;
    }
    if (firstFocus) setFocusControl(firstFocus);
}

void wkxDialog::setDefaultButton(wkxPushButton* button) {
    // Clears the old mark first, so that of the buttons set through here one at most is marked.
    // Null just removes the default.
    if (default_ && default_ != button) default_->setDefault(0);
    default_ = button;
    if (button) button->setDefault(1);
}

void wkxDialog::keyDownEvent(const plat::EventRecord& event) {
    wkxKeyInfo key;
    wkxDecodeKey(&key, event);
    // default_ and cancel_ are plain pointers that nothing here resets when a control goes away.
    // Looking them up among the window's controls compares addresses only, so a stale pointer is
    // never followed.
    const auto live = [&](wkxControl* c) {
        return c && std::find(controls().begin(), controls().end(), c) != controls().end();
    };
    wkxControl* focus = focusControl();
    if (key.keyCode == kwkxKeyTab && focus) {
        // Skips hidden, disabled and non-focus controls and stops on coming back to the start. If
        // no other control is usable the focus stays, and the Tab is still used up.
        for (wkxControl* c = nextControl(focus); c && c != focus; c = nextControl(c))
            if (isUsable(c)) {
                setFocusControl(c);
                return;
            }
        return;
    }
    if (key.keyCode == kwkxKeyReturn && live(default_)) {
        default_->press();
        return;
    }
    if (key.keyCode == kwkxKeyEscape && live(cancel_)) {
        cancel_->press();
        return;
    }
    wkxWindow::keyDownEvent(event);
}

plat::OSStatus wkxDialog::handleCarbonEvent(plat::CarbonEvent& event) {
    if (event.eventClass() == plat::kClassTextInput &&
        event.kind() == plat::kTextKindUnicodeForKey) {
        std::string text;
        if (event.get(plat::kParamText, &text) != 0) return plat::kEventNotHandled;
        // Zero ends the event here. If no editor took the text, the not-handled status lets the
        // key arrive again in its classic form, where keyDownEvent can act on it.
        return wkxEditorTypeText(this, text) ? 0 : plat::kEventNotHandled;
    }
    // Everything else goes on to its classic form.
    return plat::kEventNotHandled;
}
