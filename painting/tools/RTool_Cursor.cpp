// The tool's cursor: a stage sprite that follows the pointer over the
// canvas while the tool is in use. It shows the tool's 'tCUR' picture with
// its hot spot on the tool rectangle's centre over an outline layer the
// tool draws, or, without a picture, a white and black circle the size of
// the brush.

#include "painting/tools/RTool.h"
#include "painting/tools/ToolCursorRecord.h"
#include "painting/tools/ToolPorts.h"
#include "painting/tools/ToolServices.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "platform/gfx/VectorContext.h"
#include "platform/toolbox/Events.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/paths/pathSprites.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <cmath>
#include <cstring>
#include <map>

namespace Pictorion {

namespace {

// Kinds of voDispatchMouse: attach to the pointer, and let go.
constexpr int16_t kAttachToPointer = 4;
constexpr int16_t kDetachFromPointer = 2;

constexpr double kTwoPi = 6.283185307179586;
// The white ring sits this much inside the black one.
constexpr double kRingInset = 0.7;

// Canvas width / screen width and canvas height / screen height of the
// last picture cursor built, shared by all tools.
struct CursorFactors {
    float x = 1, y = 1;
};
CursorFactors gFactors;

// Each tool's cursor sprite and the tool that draws it.
class CursorOwner : public RStageSpriteOwner {
  public:
    explicit CursorOwner(RTool* tool) : tool_(tool) {}
    void StepSprite(vObject* sprite, memObject* dirty) override { tool_->CursorRegion(sprite, dirty); }
    void DrawSprite(vObject* sprite) override { tool_->DrawCursor(sprite); }
    // The sprite as made; the stage may have deleted it since.
    vObject* sprite = nullptr;

  private:
    RTool* tool_;
};
std::map<const RTool*, std::unique_ptr<CursorOwner>>& owners() {
    static std::map<const RTool*, std::unique_ptr<CursorOwner>> map;
    return map;
}

// The sprite's mouse operation: a drag within the limits set beforehand.
int16_t attachSprite(vObject* sprite, const plat::EventRecord* event, uint16_t, int32_t) {
    const dcPoint click{event ? event->where.h : int16_t(0), event ? event->where.v : int16_t(0)};
    return voBeginDrag(sprite, click, 0, &sprite->dragLimits);
}

void detachSprite(vObject* sprite) {
    voRestore(sprite);
}

void dispatchAt(vObject* sprite, int16_t kind, int32_t point) {
    plat::EventRecord event;
    event.where.h = PackedX(point);
    event.where.v = PackedY(point);
    voDispatchMouse(sprite, &event, kind, 0, 0);
}

dcRect grown(const dcRect& r, int dx, int dy) {
    return {int16_t(r.left - dx), int16_t(r.top - dy), int16_t(r.right + dx),
            int16_t(r.bottom + dy)};
}

int16_t widthOf(const dcRect& r) {
    return int16_t(r.right - r.left);
}
int16_t heightOf(const dcRect& r) {
    return int16_t(r.bottom - r.top);
}

// A white ring of radius r - 0.7 inside a black one of radius r.
void strokeRings(plat::VectorContext* context, double cx, double cy, double r) {
    context->setLineWidth(1);
    context->setColor(1, 1, 1);
    context->moveTo(cx + r - kRingInset, cy);
    context->arc(cx, cy, r - kRingInset, 0, kTwoPi);
    context->stroke();
    context->setColor(0, 0, 0);
    context->moveTo(cx + r, cy);
    context->arc(cx, cy, r, 0, kTwoPi);
    context->stroke();
}

// Draws a 32-bit record premultiplied (as ports keep their pixels) into
// the rectangle of the current port, blending by its alpha.
void blendRecord(memObject* record, const dcRect& r) {
    const uint8_t* bytes = static_cast<const uint8_t*>(memLockHandle(record));
    if (!bytes) return;
    const bmHeader h = bmReadHeader(bytes);
    if (bmDepthCode(h.format) == bmDepth32)
        dcDrawBitmapDataInRect(h.width, h.height, int16_t(h.rowBytes),
                               uint16_t(h.format | bmPremultipliedFlag), bytes + bmHeaderSize, r,
                               8, 0);
    memUnlockHandle(record);
}

} // namespace

float RTool::CursorScaleX() {
    return gFactors.x;
}

float RTool::CursorScaleY() {
    return gFactors.y;
}

void RTool::disposeCursorPort() {
    DisposeToolPort(mCursorPort);
    mCursorPort = 0;
}

void RTool::RemoveCursor() {
    ToolTellApplication(kMsgResumeAutoHelp);
    auto owner = owners().find(this);
    if (owner == owners().end()) return;
    vObject* sprite = owner->second->sprite;
    if (sprite && voFindById(int16_t(mCursorSpriteId)) == sprite)
        dispatchAt(sprite, kDetachFromPointer, vdRectCentre(mToolRect));
    disposeCursorPort();
    // Also forgets a sprite the stage has deleted already.
    ReleaseOwnedSprite(&sprite);
    owners().erase(owner);
    mCursorSpriteId = 0;
}

int32_t RTool::BuildCursor(int16_t cursorId) {
    // The old sprite goes first: its removal resumes the automatic help,
    // which the new sprite then suspends.
    RemoveCursor();
    ToolTellApplication(kMsgSuspendAutoHelp);

    vObject* sprite = NewCursorSprite();
    if (!sprite) return 0;

    // A cursor record that is missing or does not hold together gives the
    // circle.
    if (cursorId == 0 || buildImageCursor(sprite, cursorId) != 0) buildCircleCursor(sprite);

    sprite->origin = {sprite->bounds.left, sprite->bounds.top};
    sprite->needsDrawing = 1;
    attachCursor(sprite, mCursorLimits);
    return 0;
}

vObject* RTool::NewCursorSprite() {
    auto& owner = owners()[this];
    owner = std::make_unique<CursorOwner>(this);
    vObject* sprite = CreateOwnedSprite(kCursorLayerFlags, owner.get());
    if (!sprite) {
        owners().erase(this);
        return nullptr;
    }
    owner->sprite = sprite;
    mCursorSpriteId = uint16_t(sprite->id);
    sprite->flags = kCursorSpriteFlags;
    sprite->onMouse = attachSprite;
    sprite->onCancel = detachSprite;
    sprite->bounds = mToolRect;
    return sprite;
}

void RTool::attachCursor(vObject* sprite, const dcRect& limits) {
    sprite->dragLimits = limits;
    dispatchAt(sprite, kAttachToPointer, vdRectCentre(mToolRect));
}

void RTool::buildCircleCursor(vObject* sprite) {
    disposeCursorPort();
    sprite->bounds = grown(mToolRect, 1, 1);
    const int16_t width = widthOf(sprite->bounds), height = heightOf(sprite->bounds);
    mCursorPort = NewClearToolPort(width, height);
    if (mCursorPort) {
        if (plat::VectorContext* context = dcBeginCGContext(mCursorPort, true, false)) {
            double r = widthOf(mToolRect) / 2.0;
            if (r < 2) r = width / 2.0;
            strokeRings(context, width / 2.0, height / 2.0, r);
            dcEndCGContext(mCursorPort, context);
        }
    }
    mCursorLimits = grown(GetCanvasRect(), width / 2, height / 2);
}

int32_t RTool::buildImageCursor(vObject* sprite, int16_t cursorId) {
    memObject* data = LoadResourceHandle(kCursorType, uint16_t(cursorId));
    if (!data) return 1;
    RToolCursorRecord record;
    memObject* image =
        MakeToolCursorImage(static_cast<const uint8_t*>(memLockHandle(data)),
                            memGetHandleSize(data), ToolCurrentColor(), &record);
    memFreeHandle(data);
    if (!image) return 1;
    if (mCursorImage) memFreeHandle(mCursorImage);
    mCursorImage = image;
    const bmHeader h = bmReadHeader(memDerefHandle(image));

    // The picture keeps its size on the screen however the canvas is scaled.
    const RFloatRect screen = CanvasToScreenRect({0, 0, float(h.width), float(h.height)});
    gFactors.x = screen.width > 0 ? h.width / screen.width : 1;
    gFactors.y = screen.height > 0 ? h.height / screen.height : 1;
    const int32_t centre = vdRectCentre(mToolRect);
    const float left = PackedX(centre) - record.hotX * gFactors.x;
    const float top = PackedY(centre) - record.hotY * gFactors.y;
    const float right = left + h.width * gFactors.x, bottom = top + h.height * gFactors.y;
    sprite->bounds = {int16_t(std::floor(left)), int16_t(std::floor(top)),
                      int16_t(std::ceil(right)), int16_t(std::ceil(bottom))};
    GrowCursorRect(sprite);

    // The outline layer the tool draws, with its tool rectangle where the
    // tool rectangle lies in the sprite.
    disposeCursorPort();
    const int16_t width = widthOf(sprite->bounds), height = heightOf(sprite->bounds);
    mCursorPort = NewClearToolPort(width, height);
    plat::VectorContext* context =
        mCursorPort ? dcBeginCGContext(mCursorPort, true, false) : nullptr;
    if (!context) {
        disposeCursorPort();
        mCursorLimits = grown(GetCanvasRect(), width / 2, height / 2);
        return 0;
    }
    context->translate(mToolRect.left - 1 - sprite->bounds.left,
                       mToolRect.top - 1 - sprite->bounds.top);
    DrawCursorExtras(context);
    dcEndCGContext(mCursorPort, context);
    mCursorLimits = CursorLimits(sprite);
    return 0;
}

void RTool::CursorRegion(vObject* sprite, memObject* region) {
    if (sprite && sprite->needsDrawing) vdDirtyAddRect(region, sprite->bounds);
}

void RTool::DrawCursor(vObject* sprite) {
    if (!sprite) return;
    const dcRect& b = sprite->bounds;
    if (!mCursorPort) {
        const dcColor before = dcSetPenColor(dcColorBlack);
        dcFrameOval(mToolRect);
        dcSetPenColor(dcColorWhite);
        dcFrameOval(grown(mToolRect, -1, -1));
        dcSetPenColor(before);
        return;
    }
    if (plat::Surface* layer = dcPortAt(mCursorPort)->pixMap())
        dcDrawBitmapData(uint16_t(layer->width()), uint16_t(layer->height()),
                         int16_t(layer->rowBytes()), uint16_t(bmDepth32 | bmPremultipliedFlag),
                         layer->data(), b.left, b.top, 8);
    drawCursorImage(sprite);
}

void RTool::drawCursorImage(vObject* sprite) {
    if (!mCursorImage || !sprite) return;
    const dcRect& b = sprite->bounds;
    // The image rectangle measures y up from the sprite's bottom.
    const RFloatRect r = CursorImageRect(mCursorImage, sprite);
    const int16_t left = int16_t(b.left + std::lround(r.x));
    const int16_t bottom = int16_t(b.bottom - std::lround(r.y));
    blendRecord(mCursorImage, {left, int16_t(bottom - std::lround(r.height)),
                               int16_t(left + std::lround(r.width)), bottom});
}

RFloatRect RTool::scaledCursorImageRect(memObject* image) {
    RFloatRect r;
    if (!image) return r;
    const bmHeader h = bmReadHeader(memDerefHandle(image));
    r.width = h.width * gFactors.x;
    r.height = h.height * gFactors.y;
    return r;
}

RFloatRect RTool::CursorImageRect(memObject* image, vObject* sprite) {
    RFloatRect r;
    if (!image || !sprite) return r;
    const bmHeader h = bmReadHeader(memDerefHandle(image));
    const float width = widthOf(sprite->bounds), height = heightOf(sprite->bounds);
    r.x = width / 2;
    r.y = height / 2;
    r.width = h.width * gFactors.x;
    r.height = h.height * gFactors.y;
    if (r.x + r.width > width) r.x -= r.x + r.width - width;
    if (r.y + r.height > height) r.y -= r.y + r.height - height;
    return r;
}

dcRect RTool::CursorLimits(vObject* sprite) {
    const dcRect canvas = GetCanvasRect();
    const int toolW = widthOf(mToolRect) / 2, toolH = heightOf(mToolRect) / 2;
    const int spriteW = widthOf(sprite->bounds), spriteH = heightOf(sprite->bounds);
    return {int16_t(canvas.left - toolW - 2), int16_t(canvas.top + toolH + 1 - spriteH),
            int16_t(canvas.right + spriteW - toolW - 1), int16_t(canvas.bottom + toolH + 2)};
}

void RTool::GrowCursorRect(vObject* sprite) {
    rectUnion(sprite->bounds, grown(mToolRect, 1, 1));
}

void RTool::DrawBrushOutline(plat::VectorContext* context) {
    const double r = widthOf(mToolRect) / 2.0;
    if (r < 3 || !context) return;
    strokeRings(context, widthOf(mToolRect) / 2.0 + 1, heightOf(mToolRect) / 2.0 + 1, r);
}

void RTool::DrawCrossHair(plat::VectorContext* context) {
    if (!context) return;
    const double w = widthOf(mToolRect), h = heightOf(mToolRect);
    context->save();
    context->setLineWidth(0.5);
    context->setColor(0, 0, 0);
    context->rectangle(w / 2, 0, 0.5, w);
    context->stroke();
    context->rectangle(0, h / 2, h, 1);
    context->stroke();
    context->restore();
}

} // namespace Pictorion
