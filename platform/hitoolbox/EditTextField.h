#pragma once
// The toolbox's one-line text field for interface descriptions: a custom
// control over an edit-text control (platform/toolbox) in its bounds. A
// press places the caret and gives it the keyboard focus; while it has the
// focus the keys typed reach the field, and what it leaves (Return, Tab,
// Escape) goes on to the window. A locked field shows its text greyed and
// takes no keys or presses.

#include "platform/hitoolbox/CustomControls.h"

#include <string>
#include <string_view>

namespace plat {

class EditTextControl;

inline constexpr const char* kEditTextFieldClassID = "com.daubery.toolbox.EditText";

// Registers the class unless it is registered; true when it is there.
bool registerEditTextFieldClass();
// The field's edit-text control; none for a control of another class.
EditTextControl* editTextOf(HIControlRef control);
std::string editTextFieldText(HIControlRef control);
// Replaces the text (the caret at its end) and draws the field.
void setEditTextFieldText(HIControlRef control, std::string_view utf8);
void selectAllEditTextField(HIControlRef control);
void setEditTextFieldLocked(HIControlRef control, bool locked);
bool isEditTextFieldLocked(HIControlRef control);

} // namespace plat
