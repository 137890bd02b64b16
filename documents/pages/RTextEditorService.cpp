/*
 * Connects text editors to stage objects through a table keyed by the stage object's address.
 * Attaching fills the table, the step and draw callbacks look their text up in it, and releasing
 * takes the entry out. A callback that finds no entry, or a text without an editor, does nothing.
 * The table is static and shared by the whole program, so the clean-up empties it for every editor
 * at once.
 */
#include "documents/pages/RTextEditorService.h"

#include "documents/pages/PageEngines.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RTextPageObject.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/ExitFunctions.h"
#include "framework/graphics/regions.h"
#include "vdriver/ShellServices.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <map>

namespace Pictorion {

namespace {

// The text object each editor's stage object draws, with the object's id:
// a stage that went away took its objects with it.
struct SpriteText {
    int16_t id = 0;
    RTextPageObject* text = nullptr;
};
std::map<const vObject*, SpriteText>& SpriteTexts() {
    static std::map<const vObject*, SpriteText> texts;
    return texts;
}

// Deletes the stage object when it is still on the stage.
void ReleaseSprite(vObject* sprite) {
    // The stored pointer may outlive its object, so it is compared with what the stage now finds
    // under the id and never dereferenced. The entry goes in either case. A null or unregistered
    // pointer has no entry and returns early.
    auto& texts = SpriteTexts();
    auto it = texts.find(sprite);
    if (it == texts.end()) return;
    const int16_t id = it->second.id;
    texts.erase(it);
    if (voFindById(id) == sprite) voRelease(&sprite);
}

bool IsSelected(RTextPageObject* text) {
    auto* page = dynamic_cast<RPageData*>(text->GetOwner());
    return page && page->GetSelectedObject() == text;
}

// When due: the object takes the editor's text rectangle, marks it for
// redrawing and waits until it is re-armed.
void StepEditorSprite(vObject* sprite, memObject* dirty) {
    if (sprite->isDue && !sprite->isDue(sprite)) return;
    RTextPageObject* text = RTextEditorService::TextOfSprite(sprite);
    if (!text || !text->GetEditor()) return;
    const dcRect r = text->GetEditor()->GetTextRect();
    sprite->bounds = r;
    // Without this the object would stay due and be stepped again though nothing changed.
    sprite->nextStepTime = kWaitUntilRearmed;
    // With a region given, the rectangle joins the caller's redraw area; otherwise it is
    // invalidated directly.
    if (dirty)
        rgnUnionRect(dirty, r);
    else
        vdInvalidateRect(r);
}

// Draws the editor clipped to the object's bounds within the canvas.
void DrawEditorSprite(vObject* sprite) {
    RTextPageObject* text = RTextEditorService::TextOfSprite(sprite);
    RPageTextEditor* editor = text ? text->GetEditor() : nullptr;
    if (!editor) return;
    // The port's clip is shared with other drawing, so it is saved here and put back on the way
    // out, also when the bounds miss the canvas and nothing is drawn.
    memObject* saved = rgnNew();
    if (saved) dcGetClipRegion(saved);
    dcSetClipRect(sprite->bounds);
    dcRect visible = sprite->bounds;
    const dcRect canvas = GetAppCanvasRect();
    if (rectSect(visible, canvas)) {
        dcClipRect(canvas);
        // The order matters: selection is tested first, so an active editor whose object is not
        // selected is drawn without a caret.
        if (!IsSelected(text)) {
            editor->Draw(1, false, 0);
        } else if (editor->IsActive()) {
            editor->Draw(1, true, 0);
            editor->DrawCaret(true);
        } else if (editor->IsSecondDisplay()) {
            editor->Draw(1, false, 0);
        } else {
            editor->Draw(0, false, 0);
        }
    }
    if (saved) {
        dcSetClipRegion(saved);
        rgnDispose(saved);
    }
}

RTextEditorService* theService = nullptr;

} // namespace

RTextPageObject* RTextEditorService::TextOfSprite(const vObject* sprite) {
    auto& texts = SpriteTexts();
    auto it = texts.find(sprite);
    return it == texts.end() ? nullptr : it->second.text;
}

RPageTextEditor* RTextEditorService::AttachEditor(RTextPageObject* text, bool withStageObject) {
    RTextEditorFactory* factory = GetTextEditorFactory();
    if (!text || !factory) return nullptr;
    vObject* sprite = nullptr;
    if (withStageObject) {
        const int16_t id = voCreateWithCallback(kTextEditorSpriteKind, 0, nullptr, voIsDue,
                                                StepEditorSprite, DrawEditorSprite);
        sprite = id > 0 ? voFindById(id) : nullptr;
        if (sprite) {
            sprite->needsDrawing = 1;
            // The whole canvas serves as bounds until the first step puts the editor's text
            // rectangle in its place.
            sprite->bounds = GetAppCanvasRect();
            SpriteTexts()[sprite] = {id, text};
        }
    }
    // Without a stage state both ports are passed as 0.
    const vdState* stage = vdGetState();
    RPageTextEditor* editor =
        factory->MakeEditor(stage ? stage->windowPort : 0, stage ? stage->stagePort : 0);
    // The stage object was registered before the editor existed, so a failure has to take it back;
    // with none made, the release does nothing.
    if (!editor) {
        ReleaseSprite(sprite);
        return nullptr;
    }
    text->SetEditor(editor);
    editor->SetSprite(sprite);
    return editor;
}

void RTextEditorService::DestroyEditor(RPageTextEditor* editor) {
    if (!editor) return;
    // The stage object goes first, so that its callbacks can't reach an editor already deleted.
    if (vObject* sprite = editor->GetSprite()) {
        ReleaseSprite(sprite);
        editor->SetSprite(nullptr);
    }
    delete editor;
}

void RTextEditorService::CleanUp() {
    auto& texts = SpriteTexts();
    // Each release erases its entry even when the stage no longer has the object, so the loop
    // ends.
    while (!texts.empty())
        ReleaseSprite(const_cast<vObject*>(texts.begin()->first));
}

RTextEditorService* GetTextEditorService() {
    // The factory is asked on each call: an existing service is not handed out while none is
    // installed.
    if (!GetTextEditorFactory()) return nullptr;
    if (!theService) {
        theService = new RTextEditorService();
        SetExitSingletonDeleter(ExitSingleton::TextPageObjects, ReleaseTextEditorService);
    }
    return theService;
}

bool HasTextEditorService() {
    return theService != nullptr;
}

// Resetting the pointer makes a second call harmless and lets a later request build a new service.
void ReleaseTextEditorService() {
    if (!theService) return;
    theService->CleanUp();
    delete theService;
    theService = nullptr;
}

} // namespace Pictorion
