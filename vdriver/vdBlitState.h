#pragma once
// The blit fields of the driver state: the renderer that shows the stage
// through textures, its tiles and the blit's flags.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <vector>

namespace plat {
class StageRenderer;
}

// Texture kinds: any size (rectangle textures) or powers of two.
constexpr uint32_t kvdTextureRectangle = 0x84F5;
constexpr uint32_t kvdTexture2D = 0x0DE1;

struct vdTile {
    uint32_t name = 0;
    dcRect source;      // the part of the stage off-screen in the texture
    dcRect destination; // the part of the visible stage it covers
};

struct vdBlitState {
    plat::StageRenderer* renderer = nullptr; // the texture path's context
    uint32_t textureTarget = 0;
    uint32_t textureCount = 0;
    uint32_t pixelFormat = 0;
    std::vector<vdTile> tiles;
    dcPoint textureOrigin;
    uint16_t projectionSet = 0;
    uint16_t glTried = 0;
    uint16_t clientStorage = 0;
    uint16_t textureRange = 0;
    uint16_t blitSuspended = 0;
    // The next blit is to reach the window at once.
    uint16_t flushPending = 0;
};
