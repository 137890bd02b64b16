/*
 * Builds a tool from its id by comparing the id with the kToolId of each class in one list.
 */
#include "painting/wacky/WackyMaker.h"

#include "painting/wacky/RColourEffects.h"
#include "painting/wacky/REffectBrushes.h"
#include "painting/wacky/RGeometricEffects.h"

namespace Pictorion {

namespace {

template <class... Tools>
std::unique_ptr<RTool> makeOneOf(int16_t toolId) {
    // Stays null when nothing matches. The fold below tests every class without stopping early, so
    // if two shared an id the later one would be kept.
    std::unique_ptr<RTool> tool;
    ((toolId == int16_t(Tools::kToolId) ? void(tool = std::make_unique<Tools>()) : void()), ...);
    return tool;
}

} // namespace

// A class listed here needs a kToolId and a constructor without arguments.
std::unique_ptr<RTool> MakeWackyTool(int16_t toolId) {
    return makeOneOf<RXRay, RNuclear, REmboss, RLighten, RSepia, RColorize, RHueShift, RStripColor,
                     RPointilize, RPosterize, RSolarize, RPinch, RSpherize, RRipple, RBubbles,
                     RBurlap, RWhirl, RPulse, RWavelet, RShear, RFlip, RKaleidoscope, RXRayBrush,
                     REmbossBrush, REdgeBrush, RNuclearBrush, RSolarizeBrush, RHueShiftBrush,
                     RPosterizeBrush, RMosaicBrush>(toolId);
}

} // namespace Pictorion
