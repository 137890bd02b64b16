#pragma once
// The tool parameter record: what the option panels send the tool manager
// with "chng" and what every tool copies at the press.

#include "framework/graphics/dcColor.h"

#include <cstdint>

namespace Pictorion {

struct tToolParams {
    // 1.0, 2.0 or 3.0 pick the first, second or third of the tool's sizes.
    float sizeSelector = 1.0f;
    uint8_t flag = 0;
    // The drawing colour; the tool manager stores the current colour here
    // at every press.
    dcColor color = 0;
    // The panels send white with the top byte 0.
    dcColor secondColor = 0;
    uint32_t flags = 0;
};

// Bit 0 of the flags word: the press is a double click.
constexpr uint32_t kToolParamsDoubleClick = 1;

// Size selector 1.0, everything else 0.
void InitToolParams(tToolParams* params);

} // namespace Pictorion
