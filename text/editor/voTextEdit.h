#pragma once
// The one-line text field of the program's drawn dialogs (log-in, names,
// sound names): a text engine drawn on the stage by a stage object of its
// own, which becomes due whenever the field asks for a redraw.

#include "text/editor/Editor.h"
#include "interface/keys/EditKeyFilters.h"

#include <cstdint>

namespace Pictorion {

// The stage object of a field.
constexpr uint32_t kTextFieldObjectFlags = 0x400031;

class voTextEdit : public Editor {
  public:
    // On the stage's port; keeps the font current now.
    voTextEdit();
    // Marks its stage object for deletion and leaves it.
    ~voTextEdit() override;

    // Makes the field's stage object and sets the engine up with the
    // rectangle, style, lines and length.
    virtual void Setup(const dcRect& rect, const RTextStyle& style, uint16_t maxLines,
                       uint16_t maxLength);
    // Shows the caret once Setup has been done; a second call does nothing
    // until the field is deactivated.
    void Activate() override;
    void Deactivate() override;
    // Each character through the filter in order; 0 at the first refusal,
    // 1 when all passed.
    virtual int16_t FilterCharacters(const char16_t* chars, size_t count, EditKeyFilter filter);

    int16_t StageObject() const { return objectId_; }
    int32_t FontAtConstruction() const { return font_; }

  private:
    int32_t font_;
    int16_t objectId_ = 0;
    bool fieldActive_ = false;
};

} // namespace Pictorion
