// The stage blit: the texture path through the installed renderer, and
// the copy path into the window port.

#include "vdriver/vdBlit.h"

#include "framework/drawing/dcDraw.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "platform/display/Display.h"
#include "platform/display/DisplayModes.h"
#include "platform/display/StageRenderer.h"
#include "platform/toolbox/WindowServer.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"
#include "vdriver/vdTiles.h"

#include <cmath>

namespace {

// Brings changed parts of the stage to the window, with vdScreenBlit as the entry. It first tries
// the texture path, which attaches the renderer, sets the projection, builds the textures and then
// uploads and draws the change. If a step fails, copyToWindow draws the same change into the
// window port. Progress is kept in s.blit: glTried allows one attempt at setting up a context,
// projectionSet is cleared when the layout changes, and a textureCount of 0 means the textures are
// still to be built. Display mode switching stands apart from this.
plat::StageRenderer* gRenderer = nullptr;
// True while vdSetDisplayMode runs, so a call made from within a switch is turned away with -1.
bool gSwitching = false;

int width(const dcRect& r) {
    return r.right - r.left;
}
int height(const dcRect& r) {
    return r.bottom - r.top;
}

plat::StageRect toStage(const dcRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Grown by half a pixel on every side, then made whole outwards.
Pictorion::RFloatRect grownIntegral(const Pictorion::RFloatRect& r) {
    // For example, x = 10 and width 5 become 9 to 16: 9.5 rounded down and 15.5 rounded up.
    const float left = std::floor(r.x - 0.5f), top = std::floor(r.y - 0.5f);
    const float right = std::ceil(r.x + r.width + 0.5f), bottom = std::ceil(r.y + r.height + 0.5f);
    return {left, top, right - left, bottom - top};
}

Pictorion::RFloatRect integral(const Pictorion::RFloatRect& r) {
    const float left = std::floor(r.x), top = std::floor(r.y);
    const float right = std::ceil(r.x + r.width), bottom = std::ceil(r.y + r.height);
    return {left, top, right - left, bottom - top};
}

void destroyContext(vdState& s) {
    vdBlitTeardown(s);
}

// Step 3: the context, refused for the renderers that are known to fail
// and, at 1:1, for those that would copy more than the change.
bool createContext(vdState& s, const dcRect& w, const dcRect& v) {
    if (!gRenderer || !gRenderer->attach()) return false;
    // Set before the checks below, because destroyContext detaches only a renderer stored here.
    s.blit.renderer = gRenderer;
    const plat::StageRendererInfo info = gRenderer->info();
    s.blit.textureTarget = info.anySizeTextures ? kvdTextureRectangle : kvdTexture2D;
    s.blit.clientStorage = info.clientStorage;
    s.blit.textureRange = info.textureRange;
    // When window and visible stage have the same size, the texture path is taken only with both
    // client storage and texture ranges; a scaled stage does without them.
    const bool oneToOne = width(w) == width(v) && height(w) == height(v);
    if (info.vendor.empty() || info.vendor == "Intel Inc." ||
        (oneToOne && (!info.clientStorage || !info.textureRange)) ||
        !gRenderer->setBufferRect(toStage(w))) {
        destroyContext(s);
        return false;
    }
    return true;
}

// The window is the target and the visible stage the coordinate space, so drawing in stage
// coordinates is scaled to fit. The flag is set only once both are in place.
bool setProjection(vdState& s, const dcRect& w, const dcRect& v) {
    if (!s.blit.renderer->setBufferRect(toStage(w))) return false;
    s.blit.renderer->setProjection(toStage(v));
    s.blit.projectionSet = 1;
    return true;
}

// Step 5: the textures laid out by the tile plan and loaded whole.
bool createTextures(vdState& s, const dcPixelDescription& d, const dcRect& v) {
    plat::StageRenderer* r = s.blit.renderer;
    vdTileRequest q;
    q.target = s.blit.textureTarget;
    q.maxTextureSize = r->info().maxTextureSize;
    q.rowBytes = d.rowBytes;
    q.bytesPerPixel = d.depth / 8;
    q.stageRows = s.stageRows;
    q.textureRange = s.blit.textureRange;
    q.visible = v;
    // Only 32-bit pixels are taken, as the addresses here and in uploadAndDraw count 4 bytes a
    // pixel.
    if (d.depth != 32) return false;
    const vdTilePlan plan = vdPlanTiles(q);
    if (!plan.ok || plan.textureCount == 0) return false;
    const int bufferRows = height(d.bufferBounds);
    // The tiles are stored before their textures exist, so that on failure the caller can delete
    // those already made by their names.
    s.blit.tiles = plan.tiles;
    for (vdTile& t : s.blit.tiles) {
        // A tile reaching below the buffer would read past its pixels.
        if (t.source.bottom > bufferRows) return false;
        t.name = r->createTexture(width(t.source), height(t.source));
        if (!t.name) return false;
        // With 2560 bytes a row, a tile at left 10, top 2 starts at byte 2 * 2560 + 10 * 4 = 5160.
        const uint8_t* from = static_cast<const uint8_t*>(d.pixels) +
                              size_t(t.source.top) * d.rowBytes + size_t(t.source.left) * 4;
        if (!r->upload(t.name, 0, 0, width(t.source), height(t.source), from, d.rowBytes))
            return false;
    }
    // Set last, so a count above 0 means that each tile has been loaded.
    s.blit.textureCount = plan.textureCount;
    s.blit.textureOrigin = {plan.tiles[0].source.left, plan.tiles[0].source.top};
    return true;
}

// Step 4: upload the change and draw it, tile by tile.
bool uploadAndDraw(vdState& s, const dcRect& changed, const dcRect& v) {
    dcPort* stage = dcPortAt(s.stagePort);
    if (!stage) return false;
    dcPixelDescription d{};
    vdPixelAccessInit(&d);
    if (stage->openPixels(d) != 0 || !d.pixels) return false;
    bool ok = true;
    bool uploadDue = true;
    if (s.blit.textureCount == 0) {
        ok = createTextures(s, d, v);
        // New textures were just loaded whole, so the change needs no second upload.
        uploadDue = false;
        if (!ok) {
            for (const vdTile& t : s.blit.tiles)
                if (t.name) s.blit.renderer->deleteTexture(t.name);
            // Forgetting the tiles lets the next blit build them afresh; the renderer itself stays
            // attached.
            s.blit.tiles.clear();
            s.blit.textureCount = 0;
        }
    }
    if (ok) {
        const dcRect u = vdBlitUpdateRect(changed, v);
        for (const vdTile& t : s.blit.tiles) {
            dcRect part = u;
            if (!rectSect(part, t.destination)) continue;
            if (uploadDue) {
                const uint8_t* from = static_cast<const uint8_t*>(d.pixels) +
                                      size_t(part.top) * d.rowBytes + size_t(part.left) * 4;
                // The position is relative to the tile: a change at 300 in a tile whose source
                // begins at 256 goes to 44.
                s.blit.renderer->upload(t.name, part.left - t.source.left, part.top - t.source.top,
                                        width(part), height(part), from, d.rowBytes);
            }
            s.blit.renderer->draw(t.name, t.source.left, t.source.top, toStage(part));
            dcRect whole = u;
            rectSect(whole, t.destination);
            // When one tile holds the whole update there is nothing left for the others.
            if (rectEqual(whole, u)) break;
        }
        s.blit.renderer->finish();
        s.blit.flushPending = 0;
    }
    // Every way out after the pixels were opened comes through here, so open and close stay
    // paired.
    stage->closePixels(d);
    return ok;
}

// Step 6: the stage image scaled into the picture rectangle of the
// window port, clipped to the change taken to window coordinates; that
// part of the window.
dcRect copyToWindow(vdState& s, const dcRect& changed) {
    if (!dcPortAt(s.windowPort) || !dcPortAt(s.stagePort)) return {};
    const Pictorion::RDriverLayout& layout = Pictorion::GetDriverLayout();
    // Without a picture rectangle the stage is copied at its own size.
    const dcRect picture = rectIsEmpty(layout.pictureRect) ? s.stageRect : layout.pictureRect;
    const Pictorion::RFloatRect c = grownIntegral(Pictorion::CanvasToScreenRect(
        {float(changed.left), float(changed.top), float(width(changed)), float(height(changed))}));
    const dcRect clip{int16_t(c.x), int16_t(c.y), int16_t(c.x + c.width), int16_t(c.y + c.height)};
    if (dcLockPort(s.windowPort) != 0) return {};
    const int32_t previous = dcSetPort(s.windowPort);
    memObject* saved = rgnNew();
    if (saved) dcGetClipRegion(saved);
    dcClipRect(clip);
    // The whole stage is mapped to the whole picture and the clip alone limits what changes, so
    // partial updates use the same scaling as a full one.
    dcCopyBitsScaled(s.windowPort, s.stagePort, picture, s.stageRect, 0, 0);
    if (saved) {
        dcSetClipRegion(saved);
        rgnDispose(saved);
    }
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    dcUnlockPort(s.windowPort);
    s.blit.flushPending = 0;
    return clip;
}

} // namespace

dcRect vdBlitUpdateRect(const dcRect& changed, const dcRect& v) {
    // At double size with both origins at 0, a change from 10 to 20 is 20 to 40 in the window,
    // grows to 19 to 41, and comes back as 9.5 to 20.5, made whole as 9 to 21. The margin takes in
    // neighbouring pixels that scaling blends with the change.
    const Pictorion::RFloatRect screen = grownIntegral(Pictorion::CanvasToScreenRect(
        {float(changed.left), float(changed.top), float(width(changed)), float(height(changed))}));
    const Pictorion::RFloatRect back = integral(Pictorion::ScreenToCanvasRect(screen));
    dcRect r{int16_t(std::lround(back.x)), int16_t(std::lround(back.y)),
             int16_t(std::lround(back.x + back.width)), int16_t(std::lround(back.y + back.height))};
    rectSect(r, v);
    return r;
}

int vdBlitInterpolation(const dcRect& picture, const dcRect& stage) {
    if (width(picture) > width(stage)) return 3;
    if (width(picture) < width(stage)) return 2;
    return 0;
}

void vdSetStageRenderer(plat::StageRenderer* renderer) {
    gRenderer = renderer;
}

void vdScreenBlit(int32_t topLeft, int32_t bottomRight) {
    vdState* sp = vdGetState();
    if (!sp || !sp->windowPort || sp->blit.blitSuspended) return;
    vdState& s = *sp;
    const dcRect w = Pictorion::GetDriverLayout().windowRect;
    const dcRect v = vdVisibleStage(s);
    if (width(w) <= 0 || height(w) <= 0) return;
    const dcRect changed{Pictorion::PackedX(topLeft), Pictorion::PackedY(topLeft),
                         Pictorion::PackedX(bottomRight), Pictorion::PackedY(bottomRight)};
    // Asked to reach the window now (a caller that blocks the event loop).
    const bool flush = s.blit.flushPending != 0;
    // Works from the copy of flushPending taken above, because both paths clear the field before
    // this runs. The texture path passes null, which skips flushing the window's port.
    const auto flushed = [flush](const dcRect* windowPart) {
        if (!flush) return;
        // The copy path drew into the window's pixels: that part is composed.
        if (plat::Window* stage = plat::stageWindow(); stage && windowPart) {
            const plat::Region part(
                plat::Rect{windowPart->left, windowPart->top, windowPart->right, windowPart->bottom});
            plat::windowServer().flushPort(stage, &part);
            plat::windowServer().compose();
        }
        if (plat::Display* display = plat::display()) display->flush();
    };

    if (s.blit.renderer) {
        // After a layout change the context is updated and the projection set again. If that fails
        // the context is dropped, and since glTried stays set, later blits use the copy path.
        if (!s.blit.projectionSet &&
            (!s.blit.renderer->updateContext() || !setProjection(s, w, v))) {
            destroyContext(s);
        } else if (uploadAndDraw(s, changed, v)) {
            flushed(nullptr);
            return;
        }
    } else if (!s.blit.glTried) {
        // Set before the attempt, so a failed setup is not repeated on every blit.
        s.blit.glTried = 1;
        if (createContext(s, w, v) && setProjection(s, w, v) && uploadAndDraw(s, changed, v)) {
            flushed(nullptr);
            return;
        }
        // Drops a context that never got its projection. If only the upload failed, the context is
        // kept and the next blit tries it again.
        if (s.blit.renderer && !s.blit.projectionSet) destroyContext(s);
    }
    // Reached whenever the texture path did not show the change, so a failure there still leaves
    // the window updated.
    const dcRect part = copyToWindow(s, changed);
    flushed(&part);
}

void vdScreenBlitVisible() {
    vdState* s = vdGetState();
    if (!s) return;
    const dcRect r = vdVisibleStage(*s);
    vdScreenBlit(Pictorion::PackPoint(r.left, r.top), Pictorion::PackPoint(r.right, r.bottom));
}

void vdBlitLayoutChanged() {
    if (vdState* s = vdGetState()) s->blit.projectionSet = 0;
}

void vdBlitTeardown(vdState& s) {
    if (s.blit.renderer) {
        // Textures go before the detach, while the renderer is still attached.
        for (const vdTile& t : s.blit.tiles)
            if (t.name) s.blit.renderer->deleteTexture(t.name);
        s.blit.renderer->detach();
    }
    s.blit.renderer = nullptr;
    s.blit.tiles.clear();
    s.blit.textureCount = 0;
    s.blit.projectionSet = 0;
}

int16_t vdSetDisplayMode(int16_t w, int16_t h, int16_t bitsPerPixel) {
    if (gSwitching) return -1;
    gSwitching = true;
    plat::DisplayModes& modes = plat::displayModes();
    const auto best = modes.bestMatch({w, h, bitsPerPixel});
    int16_t result = -1;
    // The best match may differ from the request, so it is compared in full: asking for 800 by 600
    // at 16 bits and being offered 32 bits gives -1 with no switch.
    if (best && best->width == w && best->height == h && best->depth == bitsPerPixel &&
        modes.switchTo(*best))
        result = 0;
    gSwitching = false;
    return result;
}

// Returns 0 whatever the outcome of the restore.
int16_t vdRestoreDisplayMode() {
    plat::displayModes().restore();
    return 0;
}
