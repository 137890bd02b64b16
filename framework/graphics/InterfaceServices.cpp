#include "framework/graphics/InterfaceServices.h"
#include "framework/keys/wkxKeyInfo.h"

#include "framework/graphics/regions.h"

#include <algorithm>

namespace Pictorion {

namespace {
RInputObjectList* gInputs = nullptr;
RDriverLayout* gLayout = nullptr;
RLayoutZones* gZones = nullptr;
RTextDrawingFactory* gTextFactory = nullptr;
} // namespace

int32_t SetRegionToRect(memObject* region, const dcRect& r) {
    if (rectIsEmpty(r)) return rgnSetEmpty(region);
    return rgnSectRects(region, 1, &r);
}

// ---- input objects ----

bool RInputObjectList::Contains(const RInputObject* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

void RInputObjectList::AddToFront(RInputObject* object) {
    if (!object || Contains(object)) return;
    objects_.insert(objects_.begin(), object);
    object->list_ = this;
}

void RInputObjectList::Remove(RInputObject* object) {
    auto it = std::find(objects_.begin(), objects_.end(), object);
    if (it == objects_.end()) return;
    objects_.erase(it);
    object->list_ = nullptr;
}

void RInputObjectList::IdleAll(uint32_t milliseconds) {
    const std::vector<RInputObject*> snapshot = objects_;
    for (RInputObject* o : snapshot)
        if (Contains(o)) o->Idle(milliseconds);
}

void RInputObjectList::ActivateAll(bool active) {
    const std::vector<RInputObject*> snapshot = objects_;
    for (RInputObject* o : snapshot)
        if (Contains(o)) o->Activate(active);
}

void RInputObjectList::KeyDownAll(const wkxKeyInfo& key) {
    const std::vector<RInputObject*> snapshot = objects_;
    for (RInputObject* o : snapshot)
        if (Contains(o) && (o->EventMask() & kInputKeys)) o->KeyDown(key);
}

void SetMainInputList(RInputObjectList* list) {
    gInputs = list;
}
RInputObjectList* GetMainInputList() {
    return gInputs;
}

RInputObject::~RInputObject() {
    Unregister();
}

void RInputObject::Register(uint16_t eventMask) {
    mask_ = eventMask;
    if (gInputs && !list_) gInputs->AddToFront(this);
}

void RInputObject::Unregister() {
    if (list_) list_->Remove(this);
}

// ---- hot spots, layout ----

HSInfo::HSInfo(bool small)
    : kind(1), rect{}, value(1), cursor(small ? 9 : 30), pressedCursor(small ? 8 : 31) {}

RDriverLayout& GetDriverLayout() {
    static RDriverLayout empty;
    return gLayout ? *gLayout : empty;
}
void SetDriverLayout(RDriverLayout* layout) {
    gLayout = layout;
}

RLayoutZones* GetLayoutZones() {
    return gZones;
}
void SetLayoutZones(RLayoutZones* zones) {
    gZones = zones;
}

void MapRectThroughZones(const RLayoutZones* zones, const dcRect& in, dcRect& out) {
    if (!zones) {
        out = in;
        return;
    }
    const dcPoint a = zones->MapPoint({in.left, in.top});
    const dcPoint b = zones->MapPoint({in.right, in.bottom});
    out = {a.x, a.y, b.x, b.y};
}

RTextDrawingFactory* GetTextDrawingFactory() {
    return gTextFactory;
}
void SetTextDrawingFactory(RTextDrawingFactory* factory) {
    gTextFactory = factory;
}

} // namespace Pictorion
