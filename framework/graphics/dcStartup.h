#pragma once
// Starting and stopping the graphics layer: the platform and main screen
// checks, the settings of the default profile's "Graphics" section, the
// empty port and font tables, the default font and the names of the bitmap
// decompressors; and the main screen's display mode, checked or switched.

#include <cstdint>

constexpr int32_t dcErrDisplayMode = 10806; // the main screen does not meet the request

// A display mode; 0xFFFF in a field means any.
constexpr uint16_t dcModeAny = 0xFFFF;
struct dcDisplayMode {
    void* device = nullptr; // the screen the mode belongs to (filled on output)
    uint16_t width = dcModeAny;
    uint16_t height = dcModeAny;
    uint16_t depth = dcModeAny; // bits per pixel
    uint16_t reserved = 0;
};

// The fixed fields of the pixel description the row blitters describe their
// source in.
struct dcScratchPixMap {
    uint16_t version = 0;
    uint16_t packType = 0;
    uint32_t packSize = 0;
    uint32_t hResolution = 0; // 16.16 dots per inch
    uint32_t vResolution = 0;
    uint16_t pixelType = 0;
    uint16_t componentCount = 0;
    uint32_t pixelFormat = 0;
    uint32_t extension = 0;
};

// What start-up sets beside the state record's own fields.
struct dcStartupState {
    uint16_t initialised = 0;
    uint16_t displayChangesOff = 0; // "fEnableDisplayChange" is "FALSE"
    dcDisplayMode displayMode;      // the main screen's, as found or switched to
    uint16_t pcGamma = 0;
    dcScratchPixMap scratchPixMap;
};
dcStartupState& dcGetStartupState();

// 0, or the error (also the layer's last error): 10807 without a drawing
// layer or default font, 10806 when the main screen does not meet the
// request, 1 when "fPCGamma" is "TRUE". The request is read, not changed.
int32_t dcInitGraphics(const dcDisplayMode* request, uint16_t allowSwitch);
// Releases everything start-up made; nothing unless initialised.
void dcShutdownGraphics();

// The main screen's device, size and depth.
void dcGetMainDisplayMode(dcDisplayMode* mode);
// 1 when the main screen meets the request (switching its depth when
// allowed); the request then becomes the mode to be used. Else 0.
uint16_t dcCheckDisplayMode(dcDisplayMode* request, uint16_t allowSwitch);
// Checks with switching allowed and switches the depth when needed; the
// request becomes the main screen's mode. 1 or 0.
uint16_t dcSetDisplayMode(dcDisplayMode* request);
