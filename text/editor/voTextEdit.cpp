/*
 * Puts an Editor on the stage as an object that is stepped and drawn by callbacks. These receive
 * only the object, so a map shared by the fields leads from it back to its field. When the object
 * is due, its step marks it for drawing and adds its bounds to the dirty region, and its draw lets
 * the editor paint. Setup comes before Activate, which turns away a field that is not initialised.
 */
#include "text/editor/voTextEdit.h"

#include "framework/graphics/dcText.h"
#include "framework/graphics/regions.h"
#include "platform/toolbox/EventManager.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <cstdio>
#include <map>

namespace Pictorion {

namespace {

// A field's stage object stays out of the stepping until the field asks.
constexpr uint32_t kNeverDue = 99999999;

std::map<const vObject*, voTextEdit*>& fieldsOfObjects() {
    static std::map<const vObject*, voTextEdit*> fields;
    return fields;
}

voTextEdit* fieldOf(const vObject* o) {
    auto it = fieldsOfObjects().find(o);
    return it == fieldsOfObjects().end() ? nullptr : it->second;
}

uint16_t stagePort() {
    const vdState* s = vdGetState();
    return s ? s->stagePort : 0;
}

int16_t isDue(vObject* o) {
    return voIsDue(o);
}

// When due: redrawn over the engine's rectangle, then quiet again.
void step(vObject* o, memObject* dirty) {
    voTextEdit* field = fieldOf(o);
    if (!field || !voIsDue(o)) return;
    o->needsDrawing = 1;
    o->bounds = field->TextRect();
    o->nextStepTime = kNeverDue;
    if (dirty) rgnUnionRect(dirty, o->bounds);
}

void draw(vObject* o) {
    if (voTextEdit* field = fieldOf(o)) field->Draw(1, false, 0);
}

} // namespace

voTextEdit::voTextEdit() : Editor(stagePort(), stagePort()), font_(dcGetFont()) {}

voTextEdit::~voTextEdit() {
    if (vObject* o = objectId_ ? voFindById(objectId_) : nullptr) {
        // The map entry and the editor's pointer go before the object does, so that neither is
        // left referring to a deleted object.
        fieldsOfObjects().erase(o);
        SetOwnerSprite(nullptr);
        voDelete(&objectId_);
    }
}

void voTextEdit::Setup(const dcRect& rect, const RTextStyle& style, uint16_t maxLines,
                       uint16_t maxLength) {
    const dcPoint at{rect.left, rect.top};
    objectId_ = voCreateWithCallback(kTextFieldObjectFlags, 0, &at, isDue, step, draw);
    if (vObject* o = objectId_ > 0 ? voFindById(objectId_) : nullptr) {
        fieldsOfObjects()[o] = this;
        SetOwnerSprite(o);
        o->bounds = rect;
    } else {
        // With the id at 0 the destructor has nothing to delete; the editor is still initialised
        // below.
        objectId_ = 0;
    }
    Init(rect, style, maxLines, maxLength, true);
}

void voTextEdit::Activate() {
    if (!IsInitialised()) {
        std::fprintf(stderr, "voTextEdit: failed assertion `mInitialized'\n");
        return;
    }
    if (fieldActive_) return;
    Editor::Activate();
    fieldActive_ = true;
}

void voTextEdit::Deactivate() {
    Editor::Deactivate();
    fieldActive_ = false;
}

// One refused character turns down the whole run. What the filter writes into c is dropped, so it
// can accept or refuse here but not replace.
int16_t voTextEdit::FilterCharacters(const char16_t* chars, size_t count, EditKeyFilter filter) {
    if (!filter) return 1;
    const uint32_t modifiers = plat::events().currentModifiers();
    for (size_t i = 0; i < count; ++i) {
        char16_t c = chars[i];
        if (filter(nullptr, c, &c, modifiers) != kKeyAccepted) return 0;
    }
    return 1;
}

} // namespace Pictorion
