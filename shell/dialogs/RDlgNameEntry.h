#pragma once
// What the two name dialogs (sound name, page name) share: a drawn dialog
// with a one-line text field on a text-box picture, Return and Enter for
// OK, Escape for cancel, typed text through the file-name key filter, the
// Edit menu's clipboard commands, undo of the typing while it is up, and
// the warning dialog its owner's name check may ask for. Each dialog says
// how its field is laid out and how a name is accepted.

#include "shell/dialogs/RDlgTextBase.h"
#include "shell/dialogs/RDlgWarnings.h"

#include <memory>
#include <string>

namespace Pictorion {

class RDlgNameEntry : public RDlgTextBase, public RNameHolder {
  public:
    static constexpr int16_t kDialogImage = 7200;
    static constexpr int16_t kTextAreaImage = 7201;
    static constexpr int16_t kTextBoxImage = 7210;
    static constexpr uint32_t kMsgWarningEnded = 1438;

    ~RDlgNameEntry() override;

    void ListenToMessage(RMessage& message, int value) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;

    // The warning the name check's refusal shows (RDlgWarnings ids).
    void SetWarningId(int16_t id) { warningId_ = id; }
    int16_t WarningId() const { return warningId_; }
    // The name: the initial text, and after OK the accepted name.
    const std::string& Name() const { return name_; }
    std::string HeldName() const override { return name_; }
    RDlgWarnings* Warning() const { return warning_.get(); }

  protected:
    RDlgNameEntry(CListener* owner, uint32_t replyId, const char* textObjects);
    // Opens the layout with the dialog picture 7200, shows the text box
    // image (0: none) above it and builds the field with `setup` in the
    // rectangle FieldRect gives, showing the initial text cut to fit the
    // name's `nameSize` bytes; 0, or 1 when the layout cannot be opened.
    int16_t OpenWith(const char* layout, int16_t textBox, const char* initialText,
                     size_t nameSize, RDlgTextField::Setup setup);
    // The field's rectangle from the first part of image 7201, once the
    // layout is open.
    virtual dcRect FieldRect(const dcRect& area) const = 0;
    // OK was pressed: take the field's text as a name or stay.
    virtual void Accept() = 0;
    // A key word that is not Return or Escape.
    virtual void OtherKey(wkxKeyWord key);
    // The name taken: result OK, reply posted.
    void Answer(std::string name);
    void SetName(std::string name) { name_ = std::move(name); }
    void ShowWarning();

  private:
    std::string name_;
    int16_t warningId_ = 0;
    int16_t textBox_ = 0;
    Editor::RefusalSignal previousRefusal_ = nullptr;
    std::unique_ptr<RDlgWarnings> warning_;
};

} // namespace Pictorion
