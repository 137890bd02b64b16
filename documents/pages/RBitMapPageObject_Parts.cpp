// The composite of a bitmap object: its parts as stage objects, their
// images, and the whole composite drawn into one picture.
#include "documents/pages/CompositeParts.h"
#include "documents/pages/PageHandles.h"
#include "documents/pages/RBitMapPageObject.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "vdriver/ShellServices.h"
#include "vdriver/paths/bitmapImages.h"
#include "vdriver/vObject.h"

#include <map>

namespace Pictorion {

namespace {

// The bitmap object each part sprite belongs to, by sprite id.
std::map<int16_t, RBitMapPageObject*>& PartOwners() {
    static std::map<int16_t, RBitMapPageObject*> owners;
    return owners;
}

void StandStill(vObject*, memObject*) {}

struct Bytes {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

Bytes BytesOf(memObject* handle) {
    if (!handle) return {};
    return {static_cast<const uint8_t*>(memDerefHandle(handle)), memGetHandleSize(handle)};
}

// Rows of 4 x width bytes rounded up to a multiple of 32.
uint32_t PartRowBytes(uint16_t width) {
    return (uint32_t(width) * 4 + 31) & ~31u;
}

// The record decoded onto a transparent port of the width and height, as
// an image; null when it cannot be made.
std::shared_ptr<const dcImage> ImageOfRecord(memObject* record, uint16_t width, uint16_t height,
                                             uint32_t rowBytes) {
    if (!record || width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF) return nullptr;
    const uint16_t port = NewOffscreenPort(int16_t(width), int16_t(height), 32, nullptr, rowBytes);
    if (!port) return nullptr;
    std::shared_ptr<const dcImage> image;
    if (GetBitmapImageServices().DecodeImageRecord(record, port,
                                                   {0, 0, int16_t(width), int16_t(height)}) == 0)
        image = GetBitmapImageServices().CreateCGImageFromPort(port);
    DisposeLockedPort(port);
    return image;
}

// Draws the image on the current port with its top-left at the point,
// blending by its alpha.
void DrawImageAt(const dcImage& image, dcPoint at) {
    const plat::Surface& pixels = *image.pixels;
    if (pixels.rowBytes() > 0x7FFF) return;
    const uint16_t format = bmDepth32 | (image.premultiplied ? bmPremultipliedFlag : 0);
    dcDrawBitmapData(uint16_t(pixels.width()), uint16_t(pixels.height()),
                     int16_t(pixels.rowBytes()), format, pixels.data(), at.x, at.y, 8);
}

} // namespace

vObject* RBitMapPageObject::GetPartSprite(int16_t k) const {
    if (k < 1 || size_t(k) > partSprites_.size() || partSprites_[size_t(k - 1)] == 0)
        return nullptr;
    return voFindById(partSprites_[size_t(k - 1)]);
}

// One stage object per part that fits in the parts resource and has an
// entry in the placement list, at the canvas's top-left plus the entry.
void RBitMapPageObject::MakePartSprites() {
    const Bytes script = BytesOf(script_);
    const Bytes parts = BytesOf(parts_);
    std::vector<dcPoint> places;
    if (!ReadPlacementList(script.data, script.size, &places)) return;
    const uint16_t count = CompositePartCount(parts.data, parts.size);
    const dcRect canvas = GetAppCanvasRect();
    partSprites_.assign(count, 0);
    partCount_ = int16_t(count);
    for (uint16_t k = 1; k <= count; ++k) {
        CompositePart part;
        if (LocateCompositePart(parts.data, parts.size, k, &part) != PartFit::Fits) continue;
        if (k > places.size()) continue;
        const dcPoint at{int16_t(canvas.left + places[k - 1].x),
                         int16_t(canvas.top + places[k - 1].y)};
        const int16_t id = voCreateWithCallback(kCompositePartSpriteKind, 0, &at, nullptr,
                                                StandStill, DrawPartSprite);
        vObject* sprite = id > 0 ? voFindById(id) : nullptr;
        if (!sprite) continue;
        sprite->user1 = k;
        sprite->bounds = {at.x, at.y, int16_t(at.x + part.width), int16_t(at.y + part.height)};
        voInsertFront(sprite);
        PartOwners()[id] = this;
        partSprites_[k - 1] = id;
    }
}

// Only this object's own part sprites go: another bitmap's composite keeps
// its stage objects.
void RBitMapPageObject::ReleaseSprites() {
    if (partSprites_.empty() && partCount_ == 0) return;
    for (int16_t id : partSprites_) {
        if (id == 0) continue;
        auto owner = PartOwners().find(id);
        if (owner != PartOwners().end() && owner->second == this) PartOwners().erase(owner);
        vObject* sprite = voFindById(id);
        if (sprite && sprite->onDraw == DrawPartSprite) voRelease(&sprite);
    }
    partSprites_.clear();
    partCount_ = 0;
}

void RBitMapPageObject::DrawParts() {
    for (int16_t k = 1; k <= int16_t(partSprites_.size()); ++k)
        if (vObject* sprite = GetPartSprite(k)) sprite->onDraw(sprite);
}

std::shared_ptr<const dcImage> RBitMapPageObject::PartImage(int16_t k) {
    if (auto cached = partImages_.find(k); cached != partImages_.end()) return cached->second;
    const Bytes parts = BytesOf(parts_);
    CompositePart part;
    if (LocateCompositePart(parts.data, parts.size, uint16_t(k), &part) != PartFit::Fits)
        return nullptr;
    memObject* record = nullptr;
    if (NewHandleFromData(&record, parts.data + part.offset, part.size) != 0) return nullptr;
    auto image = ImageOfRecord(record, part.width, part.height, PartRowBytes(part.width));
    memFreeHandle(record);
    if (image) partImages_[k] = image;
    return image;
}

void RBitMapPageObject::DrawPartSprite(vObject* sprite) {
    auto owner = PartOwners().find(sprite->id);
    if (owner == PartOwners().end()) return;
    RBitMapPageObject* self = owner->second;
    if (!self->parts_) return;
    if (auto image = self->PartImage(int16_t(sprite->user1))) DrawImageAt(*image, sprite->origin);
}

// Each part is drawn at its placement entry, top-left origin, at its own
// size: where a bottom-left context draws it at
// (x, canvas height - image height - y).
std::shared_ptr<const dcImage> RBitMapPageObject::RenderComposite(bool secondImages) {
    const dcRect canvas = GetAppCanvasRect();
    const int16_t cw = int16_t(canvas.right - canvas.left);
    const int16_t ch = int16_t(canvas.bottom - canvas.top);
    if (cw <= 0 || ch <= 0) return nullptr;
    const Bytes script = BytesOf(script_);
    const Bytes parts = BytesOf(parts_);
    std::vector<dcPoint> places;
    ReadPlacementList(script.data, script.size, &places);
    const uint16_t port = NewOffscreenPort(cw, ch, 32, nullptr, 0);
    if (!port) return nullptr;
    const uint16_t count = CompositePartCount(parts.data, parts.size);
    for (uint16_t k = 1; k <= count; ++k) {
        CompositePart part;
        const PartFit fit = LocateCompositePart(parts.data, parts.size, k, &part);
        if (fit == PartFit::Empty) break;
        if (fit == PartFit::Skip || k > places.size()) continue;
        memObject* record = nullptr;
        if (NewHandleFromData(&record, parts.data + part.offset, part.size) != 0) break;
        if (secondImages) {
            memObject* second = nullptr;
            const int32_t status =
                GetBitmapImageServices().CopyBitmapHandle(record, nullptr, &second, false);
            if (status != 0) {
                memFreeHandle(record);
                break;
            }
            if (second) {
                memFreeHandle(record);
                record = second;
            }
        }
        const bmHeader h = bmReadHeader(memDerefHandle(record));
        const dcRect place{places[k - 1].x, places[k - 1].y, int16_t(places[k - 1].x + h.width),
                           int16_t(places[k - 1].y + h.height)};
        GetBitmapImageServices().DecodeImageRecord(record, port, place);
        memFreeHandle(record);
    }
    auto image = GetBitmapImageServices().CreateCGImageFromPort(port);
    DisposeLockedPort(port);
    return image;
}

} // namespace Pictorion
