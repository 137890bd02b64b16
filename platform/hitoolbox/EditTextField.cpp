/*
 * Puts an edit-text control behind each custom control of the text field class and passes the
 * toolbox's events on to it. A map keyed by control holds this state from the initialize event to
 * the dispose event. handle() serves the class events, while typed keys come through a second
 * handler that initialization installs on the control itself. The public functions look the
 * control up in the same map, so a control of another class is ignored or gives an empty answer.
 */
#include "platform/hitoolbox/EditTextField.h"

#include "platform/toolbox/EditTextControl.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <map>
#include <memory>

namespace plat {

namespace {

struct Field {
    std::unique_ptr<EditTextControl> edit;
    // Kept so that disposal can remove the keyboard handler again.
    EventHandlerRef keys;
    bool locked = false;
};

// Map entries do not move when others come or go, so a Field pointer stays good until its own
// control is disposed of.
std::map<HIControlRef, Field>& fields() {
    static std::map<HIControlRef, Field> all;
    return all;
}

Field* fieldOf(HIControlRef c) {
    auto it = fields().find(c);
    return it == fields().end() ? nullptr : &it->second;
}

// The class is registered for these kinds alone; a new case in handle() needs its entry here as
// well.
constexpr EventTypeSpec kEvents[] = {
    {kClassControl, kControlKindInitialize}, {kClassControl, kControlKindDispose},
    {kClassControl, kControlKindDraw},       {kClassControl, kControlKindHitTest},
    {kClassControl, kControlKindTrack},      {kClassControl, kControlKindSetFocusPart},
    {kClassControl, kControlKindGetFocusPart}, {kClassControl, kControlKindSetData},
};

// A key of the focus: the field takes what it edits with; the rest (Return,
// Tab, Escape) goes on to the window.
OSStatus key(HIControlRef c, CarbonEvent& e) {
    Field* f = fieldOf(c);
    if (!f || f->locked) return kEventNotHandled;
    uint32_t character = 0, keyCode = 0, modifiers = 0;
    e.get(kParamKeyCharCode, &character);
    e.get(kParamKeyCode, &keyCode);
    e.get(kParamKeyModifiers, &modifiers);
    // The result goes back as the event's status, so keyDown() itself decides whether a key counts
    // as handled.
    return f->edit->keyDown(uint8_t(character), uint8_t(keyCode), modifiers,
                            e.kind() == kKeyKindRawRepeat);
}

OSStatus handle(EventHandlerCall&, CarbonEvent& e, void*) {
    HIControlRef c = nullptr;
    if (getPointerParam(e, kParamDirectObject, &c) != kNoErr || !c) return kEventNotHandled;
    if (e.kind() == kControlKindInitialize) {
        // This comes before the lookup below because the entry does not exist yet; indexing the
        // map creates it.
        Field& f = fields()[c];
        f.edit = std::make_unique<EditTextControl>(c->window(), c->bounds(), "");
        f.keys = c->target().install(
            {{kClassKeyboard, kKeyKindRawDown}, {kClassKeyboard, kKeyKindRawRepeat}},
            [c](EventHandlerCall&, CarbonEvent& keyEvent) { return key(c, keyEvent); });
        e.set(kParamControlFeatures, uint32_t(kControlSupportsFocus | kControlHandlesTracking));
        return kNoErr;
    }
    Field* f = fieldOf(c);
    if (!f) return kEventNotHandled;
    switch (e.kind()) {
    case kControlKindDispose:
        // The order matters: the handler and the window's focus must let go while the edit control
        // still exists, since erasing the entry destroys it and leaves f dangling.
        EventTarget::remove(f->keys);
        if (keyboardFocus(c->window()) == f->edit.get()) setKeyboardFocus(c->window(), nullptr);
        fields().erase(c);
        return kNoErr;
    case kControlKindDraw:
        f->edit->draw();
        return kNoErr;
    case kControlKindHitTest: {
        Point where;
        e.get(kParamMouseLocation, &where);
        e.set(kParamControlPart,
              uint16_t(!f->locked && c->bounds().contains(where.h, where.v) ? 1 : 0));
        return kNoErr;
    }
    case kControlKindTrack: {
        Point where;
        uint32_t modifiers = 0;
        e.get(kParamMouseLocation, &where);
        e.get(kParamKeyModifiers, &modifiers);
        if (f->locked) {
            e.set(kParamControlPart, uint16_t(0));
            return kNoErr;
        }
        // The focus is taken before the click, so the caret is placed in a field that already has
        // the keyboard. The part reported is 0 whether or not the field is locked.
        setKeyboardFocus(c->window(), c, 1);
        f->edit->click(where, (modifiers & kShiftKey) != 0, false);
        e.set(kParamControlPart, uint16_t(0));
        return kNoErr;
    }
    case kControlKindSetFocusPart: {
        uint16_t part = 0;
        e.get(kParamControlPart, &part);
        // Part codes are signed but travel as unsigned: 0xFFFF is read as -1. A part other than
        // kControlFocusNoPart turns the focus on, unless the field is locked.
        const bool on = int16_t(part) != kControlFocusNoPart && !f->locked;
        setKeyboardFocus(c->window(), on ? f->edit.get() : nullptr);
        e.set(kParamControlPart, uint16_t(on ? 1 : 0));
        return kNoErr;
    }
    case kControlKindGetFocusPart:
        e.set(kParamControlPart, uint16_t(keyboardFocus(c->window()) == f->edit.get() ? 1 : 0));
        return kNoErr;
    case kControlKindSetData: {
        uint32_t tag = 0;
        e.get(kParamControlDataTag, &tag);
        if (tag != kControlTitleTag) return kControlDataNotFound;
        // The text comes from the control's title and not from the event, so the title must be set
        // before this event is sent.
        f->edit->setText(c->title());
        return kNoErr;
    }
    default:
        return kEventNotHandled;
    }
}

} // namespace

bool registerEditTextFieldClass() {
    // Makes repeated calls harmless: a class already present counts as success.
    if (findToolboxObjectClass(kEditTextFieldClassID)) return true;
    return registerToolboxObjectClass(kEditTextFieldClassID, nullptr, kEvents, handle, nullptr,
                                      nullptr) == kNoErr;
}

// The map owns the result; it must not be kept beyond the control's disposal.
EditTextControl* editTextOf(HIControlRef control) {
    Field* f = fieldOf(control);
    return f ? f->edit.get() : nullptr;
}

std::string editTextFieldText(HIControlRef control) {
    EditTextControl* edit = editTextOf(control);
    return edit ? edit->text() : std::string();
}

// Works on a locked field too, since the lock stops user input and not the program.
void setEditTextFieldText(HIControlRef control, std::string_view utf8) {
    if (EditTextControl* edit = editTextOf(control)) {
        edit->setText(utf8);
        drawCustomControl(control);
    }
}

void selectAllEditTextField(HIControlRef control) {
    if (EditTextControl* edit = editTextOf(control)) {
        edit->processCommand(kHICommandSelectAll);
        drawCustomControl(control);
    }
}

void setEditTextFieldLocked(HIControlRef control, bool locked) {
    Field* f = fieldOf(control);
    if (!f) return;
    // Set before the focus is given up, so a focus request handled from here on is refused.
    f->locked = locked;
    if (locked && keyboardFocusOf(control->window()) == control)
        setKeyboardFocus(control->window(), static_cast<HIControlRef>(nullptr), 0);
    if (locked) setKeyboardFocus(control->window(), static_cast<EditTextControl*>(nullptr));
    setCustomControlEnabled(control, !locked);
    drawCustomControl(control);
}

bool isEditTextFieldLocked(HIControlRef control) {
    Field* f = fieldOf(control);
    return f && f->locked;
}

} // namespace plat
