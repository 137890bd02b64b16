#pragma once
// The Updates page's busy indicator: a control that, while running, shows
// the frames of the "Chasing" strip (square frames side by side) one after
// another, redrawn every 0.04 s on the main run loop; stopped it shows
// nothing. A missing strip gives an indicator that draws nothing.

#include "platform/hitoolbox/CustomControls.h"
#include "platform/toolbox/Menus.h"

#include <filesystem>
#include <vector>

namespace prefdeck {

inline constexpr const char* kChasingClassID = "org.daubery.prefdeck.Chasing";
inline constexpr double kChasingInterval = 0.04;

// Registers the indicator's class unless it is registered.
bool registerChasingIndicatorClass();

// The strip's frames cut from the image file; none when it cannot be read.
std::vector<plat::MenuIcon> loadChasingFrames(const std::filesystem::path& strip);

// Gives the control its frames (before it runs).
void setChasingFrames(plat::HIControlRef control, std::vector<plat::MenuIcon> frames);
void startChasing(plat::HIControlRef control);
void stopChasing(plat::HIControlRef control);
bool isChasing(plat::HIControlRef control);
// The frame the control drew last; -1 when it drew none.
int lastChasingFrame(plat::HIControlRef control);

} // namespace prefdeck
