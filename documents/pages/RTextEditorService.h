#pragma once
// Pictorion::RTextEditorService: lends text objects their editors. An
// editor is made by the text engine's factory for the window's port and the
// stage's drawing port; with a stage object it draws on one of its own,
// which follows the editor's text rectangle and draws the text as the
// object's selection and the editor's state ask:
//   - not the page's selected object: as not selected;
//   - selected, the editor active: with its caret;
//   - selected, the editor in its second display state: as selected;
//   - otherwise plainly.
// One service serves the program, made on first use while an editor
// factory is installed; the exit functions delete it.

#include <cstdint>

class vObject;

namespace Pictorion {

class RPageTextEditor;
class RTextPageObject;

// The flags of an editor's stage object.
constexpr uint32_t kTextEditorSpriteKind = 8201;
// The next step time of a stage object that waits until it is re-armed.
constexpr uint32_t kWaitUntilRearmed = 99999999;

class RTextEditorService {
  public:
    // The text object's editor, made now and given to the object. None
    // when the factory makes none.
    RPageTextEditor* AttachEditor(RTextPageObject* text, bool withStageObject);
    // Deletes the editor's stage object, then the editor; nothing for none.
    void DestroyEditor(RPageTextEditor* editor);

    // The text object an editor's stage object draws; null for another
    // object.
    static RTextPageObject* TextOfSprite(const vObject* sprite);

    // Before it goes: the stage objects it still keeps are released (those
    // still on the stage) and forgotten.
    void CleanUp();
};

// The service, made on first use; null while no editor factory is installed.
RTextEditorService* GetTextEditorService();
// Whether it has been made, without making it.
bool HasTextEditorService();
// When it exists: its clean-up, then it is deleted.
void ReleaseTextEditorService();

} // namespace Pictorion
