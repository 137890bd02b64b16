#pragma once
// The toolbox's own control classes for interface descriptions: a pane
// that only holds other controls, a check box, and a switch of segments.
// Their title comes from setControlTitle, their colours and type from the
// control's font style (the fore and back colours where set).
//
// The check box toggles its value between 0 and 1 when clicked and then
// sends its command. The switch's title holds its segments' labels
// separated by tabs; a click on a segment makes the value that segment's
// number (from 1) and sends its command.

namespace plat {

inline constexpr const char* kPaneClassID = "com.daubery.toolbox.Pane";
inline constexpr const char* kCheckBoxClassID = "com.daubery.toolbox.CheckBox";
inline constexpr const char* kSegmentsClassID = "com.daubery.toolbox.Segments";

// Registers the three classes unless they are registered; true when all
// three are there.
bool registerStandardControlClasses();

} // namespace plat
