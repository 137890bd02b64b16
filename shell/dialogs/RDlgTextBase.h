#pragma once
// What the drawn dialogs with a text field share (sound name, page name,
// alphabet text): the field with its presses, drags and idle work, the
// Edit menu's cut, copy, paste and select all on it (the dialog sends
// itself 240 to 243), and a fresh undo manager for the typing while the
// dialog is up, removed with it.

#include "documents/clipboard/ClipNode.h"
#include "shell/dialogs/RDlgBase.h"
#include "shell/dialogs/RDlgTextField.h"

namespace Pictorion {

class RDlgTextBase : public RDlgBase, public ClipNode {
  public:
    static constexpr uint32_t kClipTextType = fourCC("tTXT");

    // Ends the dialog's undo manager when it was pushed.
    ~RDlgTextBase() override;

    void Idle(uint32_t now) override;
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    int16_t MouseMoved(int16_t part, int32_t point) override;

    // ---- the Edit menu ----
    void Cut() override;
    void Copy() override;
    int16_t CanPaste() override { return field_.Exists() ? 1 : 0; }
    void Paste() override;
    void SelectAll() override;

    voTextEdit* Field() const { return field_.Field(); }

  protected:
    RDlgTextBase(CListener* owner, uint32_t replyId, const char* textObjects);
    // Once the layout is open: the field from `setup` on a fresh undo
    // manager, the dialog the input object of every event, the Edit items
    // on and the stage drawn again.
    void BuildField(const RDlgTextField::Setup& setup);
    RDlgTextField& TextField() { return field_; }
    // The clipboard messages 240 to 243 and the dialog's own others.
    void send(uint32_t message);

  private:
    RDlgTextField field_;
    bool undoPushed_ = false;
};

} // namespace Pictorion
