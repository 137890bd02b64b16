#include "painting/tools/ToolNames.h"

#include "painting/tools/RTool.h"

namespace Pictorion {

namespace {

// By tool id: 0-3 the real-media brushes, 4-19 the custom brushes, 20-44 the
// fun drawing tools, 45-54 the voice brushes, 55-64 the hands-free brushes,
// 65-86 the picture effects, 87-98 the effect brushes, 99-102 the pencils,
// 103-114 the shape and cut modifiers, 115 the eraser, 116-118 the fills,
// 119 the spray gun, 120-121 the stamping tools, 122 the marching ants and
// 123-139 the whole-canvas erasers.
constexpr const char* kNames[kToolCount] = {
    "RealBrush", "Airbrush", "BristleBrush", "ExtrusionBrush", "CustomBrush1", "CustomBrush2",
    "CustomBrush3", "CustomBrush4", "CustomBrush5", "CustomBrush6", "CustomBrush7",
    "CustomBrush8", "CustomBrush9", "CustomBrush10", "CustomBrush11", "CustomBrush12",
    "CustomBrush13", "CustomBrush14", "CustomBrush15", "CustomBrush16", "Madona", "Drippy",
    "Spiral", "Poly", "TriSpin", "WhispyCircle", "Particle", "Garland", "LeakyPen",
    "ScratchyPen", "LoopingLine", "LoopingLine2", "Bricks", "Log", "Window", "Door",
    "DoorPlain", "Roof", "DotToDot", "ABC", "Rainbow", "ColorTile", "8WayMirror", "Splat",
    "Tree", "CustomVoiceBrush1", "CustomVoiceBrush2", "CustomVoiceBrush3", "CustomVoiceBrush4",
    "CustomVoiceBrush5", "CustomVoiceBrush6", "CustomVoiceBrush7", "CustomVoiceBrush8",
    "CustomVoiceBrush9", "CustomVoiceBrush10", "Touchless1", "Touchless2", "Touchless3",
    "Touchless4", "Touchless5", "Touchless6", "Touchless7", "Touchless8", "Touchless9",
    "Touchless10", "XRay", "Nuclear", "Emboss", "Lighten", "Sepia", "Colorize", "ColorCycle",
    "StripColor", "Pointilize", "Posterize", "Solarize", "Pinch", "Spherize", "Ripple",
    "Bubbles", "Burlap", "Whirl", "Pulse", "Wavelet", "Shear", "Flip", "Mosaic", "SmearBrush",
    "BlurBrush", "GreyscaleBrush", "ColorizeBrush", "XRayBrush", "EmbossBrush", "EdgeBrush",
    "NuclearBrush", "SolarizeBrush", "HueShiftBrush", "PosterizeBrush", "MosaicBrush",
    "Circle", "Chalk", "Crayon", "Marker", "ModifierLine", "ModifierCurve", "ModifierOSquare",
    "ModifierFSquare", "ModifierOCircle", "ModifierFCircle", "ModifierOPoly", "ModifierFPoly",
    "ModifierCutFree", "ModifierCutCircle", "ModifierCutSquare", "ModifierCutPoly", "Eraser",
    "FillSolid", "FillPattern", "FillGradient", "SprayGun", "SimpleBitmap", "CyclicBitmap",
    "MarchingAnts", "Firecracker", "ClockFace", "IrisHeart", "IrisStar", "Windmill",
    "PageTear", "SquareSpiral", "Implode", "Engulf", "Fade", "Explode", "Kaleidoscope",
    "Waterfall", "WipeRight", "Vanish", "", "WaterCleaner",
};

} // namespace

const char* RTool::ToolName(uint32_t id) {
    return id < kToolCount ? kNames[id] : nullptr;
}

} // namespace Pictorion
