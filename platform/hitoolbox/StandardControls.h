#pragma once
// The toolbox's own control classes for interface descriptions: a pane
// that only holds other controls, a check box, a switch of segments, a
// label, a stepper and a round (radio) button.
// Their title comes from setControlTitle, their colours and type from the
// control's font style (the fore and back colours where set).
//
// The check box toggles its value between 0 and 1 when clicked and then
// sends its command. The switch's title holds its segments' labels
// separated by tabs; a click on a segment makes the value that segment's
// number (from 1) and sends its command.
//
// A label draws its title and takes no clicks; control data
// kControlFontStyleTag gives it a style, whose font (-2 the small system
// font), bold face and justification (-1 right, 1 centred) it follows. A stepper is two arrows,
// up above down: a click on one moves the value by one towards it, from
// the maximum on to the minimum and back (it wraps), and sends its command.
//
// A round button is one of an either/or choice: a click turns it on (value
// 1; on stays on) and sends its command; its owner turns the others off.

#include <cstdint>

namespace plat {

inline constexpr const char* kPaneClassID = "com.daubery.toolbox.Pane";
inline constexpr const char* kCheckBoxClassID = "com.daubery.toolbox.CheckBox";
inline constexpr const char* kSegmentsClassID = "com.daubery.toolbox.Segments";
inline constexpr const char* kLabelClassID = "com.daubery.toolbox.Label";
inline constexpr const char* kStepperClassID = "com.daubery.toolbox.Stepper";
inline constexpr const char* kRadioButtonClassID = "com.daubery.toolbox.RadioButton";

// The stepper's parts.
inline constexpr int16_t kStepperUpPart = 20, kStepperDownPart = 21;
// The round button's part.
inline constexpr int16_t kControlRadioButtonPart = 11;

// Registers the six classes unless they are registered; true when all
// six are there.
bool registerStandardControlClasses();

} // namespace plat
