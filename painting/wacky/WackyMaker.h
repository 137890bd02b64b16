#pragma once
// The mixer's tools by tool id: the picture effects (65-86) and the effect
// brushes (91-98). The tool panels build their tools through it.

#include "painting/tools/RTool.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

constexpr int16_t kFirstPictureEffect = 65;
constexpr int16_t kLastPictureEffect = 86;
constexpr int16_t kFirstEffectBrush = 91;
constexpr int16_t kLastEffectBrush = 98;

inline bool IsPictureEffect(int16_t toolId) {
    return toolId >= kFirstPictureEffect && toolId <= kLastPictureEffect;
}

// None for an id that is not one of these.
std::unique_ptr<RTool> MakeWackyTool(int16_t toolId);

} // namespace Pictorion
