#pragma once
// How the visible stage is laid out in textures: the tile size from the
// renderer's largest texture, the source span (widened to whole 32-byte
// units when the renderer maps a memory range), the texture count and each
// tile's source (the part of the stage off-screen it holds) and
// destination (the part of the visible stage it covers). A pure function,
// so that its rules are tested apart from any renderer.

#include "framework/graphics/rects.h"
#include "vdriver/vdBlitState.h"

#include <cstdint>
#include <vector>

struct vdTileRequest {
    uint32_t target = kvdTextureRectangle; // or kvdTexture2D (powers of two)
    int32_t maxTextureSize = 0;
    uint32_t rowBytes = 0;
    uint32_t bytesPerPixel = 4;
    int32_t stageRows = 0;
    bool textureRange = false;
    dcRect visible; // V, in stage coordinates
};

struct vdTilePlan {
    bool ok = false;
    int32_t tileWidth = 0, tileHeight = 0;
    dcRect span; // the columns loaded, and V's rows
    uint32_t textureCount = 0;
    // One tile per texture, row by row; for one texture, its source is the
    // texture's place in the off-screen (origin and size).
    std::vector<vdTile> tiles;
};

vdTilePlan vdPlanTiles(const vdTileRequest& request);
