#pragma once
// The current paint colour: one colour word for the whole program, read by
// every tool, brush and panel. The colour pickers' SetColour is the only
// writer.

#include "framework/graphics/dcColor.h"

namespace Pictorion {

constexpr dcColor kStartPaintColour = dcColorFromRGB(0, 255, 0);

dcColor GetCurrentColour();

} // namespace Pictorion
