#pragma once
// Bringing a changed rectangle of the stage off-screen to the window. The
// texture path keeps the visible stage in renderer textures and uploads
// only the change; when no renderer is installed, or it refuses or fails,
// the stage image is copied, scaled, into the window port instead, and
// that path serves the rest of the run. Also the display-mode switch.

#include "framework/graphics/rects.h"

#include <cstdint>

namespace plat {
class StageRenderer;
}
struct vdState;

// Packed points: v in the high 16 bits, h in the low.
void vdScreenBlit(int32_t topLeft, int32_t bottomRight);
void vdScreenBlitVisible();
// The layout's window or visible stage changed: the next blit sets the
// window rectangle and the projection again.
void vdBlitLayoutChanged();

// The renderer the texture path uses (the application's or a test's); it
// must outlive the driver's use of it. None: the copy path only.
void vdSetStageRenderer(plat::StageRenderer* renderer);

// Deletes the textures and releases the renderer's context.
void vdBlitTeardown(vdState& state);

// 0 on success; -1 while a switch runs, when no mode matches exactly or
// the switch fails.
int16_t vdSetDisplayMode(int16_t width, int16_t height, int16_t bitsPerPixel);
int16_t vdRestoreDisplayMode();

// The update rectangle of a blit: (L, T, R, B) taken to the window and
// back, grown by half a pixel and made whole on the way, inside V.
dcRect vdBlitUpdateRect(const dcRect& changed, const dcRect& visible);

// The interpolation the copy path scales with: 3 high when the picture is
// wider than the stage, 2 low when narrower, 0 (left alone) when equal.
int vdBlitInterpolation(const dcRect& picture, const dcRect& stage);
