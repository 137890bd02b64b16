/*
 * Holds the main window's input list and the pointers through which the layers share a layout,
 * zones and a text factory. An event enters through an Offer or All method, which walks a copy of
 * the list by way of one of two templates and calls a handler on each object still listed with a
 * matching mask bit. Objects and lists point at each other, so either may be destroyed first. The
 * installed pointers are only stored here, never deleted.
 */
#include "framework/graphics/InterfaceServices.h"
#include "framework/events/RMessage.h"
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

namespace {
// One counter serves all lists, so two listings never draw the same number; the first is 1.
uint64_t gListingSerial = 0;
} // namespace

// Key code 0x24, modifiers 0x01 and character 0x0D pack to 0x000D0124.
wkxKeyWord wkxPackKeyWord(const wkxKeyInfo& key) {
    return wkxKeyWord(key.keyCode) | wkxKeyWord(key.modifiers) << 8 |
           wkxKeyWord(key.character) << 16;
}

RMessage MakeMouseTakenRecord(uint32_t kind, int32_t point) {
    RMessage r(kind, nullptr, 0);
    r.tag = uint32_t(point);
    return r;
}

RMessage MakeKeyTakenRecord(uint32_t kind, uint8_t character, uint8_t keyCode) {
    RMessage r(kind, nullptr, 0);
    r.byte1 = character;
    r.byte2 = keyCode;
    return r;
}

// Objects may outlive the list; with list_ cleared, their later Unregister does not reach into a
// destroyed list.
RInputObjectList::~RInputObjectList() {
    for (RInputObject* o : objects_)
        o->list_ = nullptr;
}

bool RInputObjectList::Contains(const RInputObject* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

// An object already in some list, this one or another, is left where it is, so list_ always names
// its single list.
void RInputObjectList::insert(RInputObject* object, bool front) {
    if (!object || object->list_) return;
    objects_.insert(front ? objects_.begin() : objects_.end(), object);
    object->list_ = this;
    object->serial_ = ++gListingSerial;
}

void RInputObjectList::AddToFront(RInputObject* object) {
    insert(object, true);
}

void RInputObjectList::AddToBack(RInputObject* object) {
    insert(object, false);
}

// An object that belongs to another list is not found here and keeps its list_.
void RInputObjectList::Remove(RInputObject* object) {
    auto it = std::find(objects_.begin(), objects_.end(), object);
    if (it == objects_.end()) return;
    objects_.erase(it);
    object->list_ = nullptr;
}

// Handlers may change objects_ during a walk, which would invalidate iterators into it; the walk
// runs over this copy instead.
std::vector<RInputObjectList::Entry> RInputObjectList::snapshot() const {
    std::vector<Entry> entries;
    entries.reserve(objects_.size());
    for (RInputObject* o : objects_)
        entries.push_back({o, o->serial_});
    return entries;
}

// Listed under the same listing: an object that left and came back, or a
// new object at a freed one's address, is not the one the walk began with.
bool RInputObjectList::stillListed(const Entry& e) const {
    // The order matters: Contains only compares pointers, so an object deleted during the walk is
    // not dereferenced for its serial.
    return Contains(e.object) && e.object->serial_ == e.serial;
}

// With A, B and C listed and all having the bit, if A answers 0 and B answers 1, C gets EventTaken
// and the result is 1. The mask is read when an object's turn comes, so a change made by an
// earlier handler counts at once.
template <class Call>
int16_t RInputObjectList::offerUntilTaken(uint32_t bit, const RMessage& record, Call call) {
    int16_t answer = 0;
    for (const Entry& e : snapshot()) {
        if (!stillListed(e) || !(e.object->mask_ & bit)) continue;
        if (answer != 0) {
            e.object->EventTaken(record);
            continue;
        }
        answer = call(e.object);
    }
    return answer;
}

// Stops at the first non-zero answer; objects further back hear nothing of the event.
template <class Call> int16_t RInputObjectList::offerUntilAnswered(uint32_t bit, Call call) {
    for (const Entry& e : snapshot()) {
        if (!stillListed(e) || !(e.object->mask_ & bit)) continue;
        if (const int16_t answer = call(e.object)) return answer;
    }
    return 0;
}

void RInputObjectList::IdleAll(uint32_t now) {
    offerUntilAnswered(kInputIdle, [&](RInputObject* o) {
        o->Idle(now);
        // A constant 0 keeps the walk going to the end of the list.
        return int16_t(0);
    });
}

void RInputObjectList::ActivateAll(int16_t active) {
    offerUntilAnswered(kInputActivate, [&](RInputObject* o) {
        o->Activate(active);
        return int16_t(0);
    });
}

int16_t RInputObjectList::OfferKeyDown(wkxKeyWord key) {
    const RMessage record = MakeKeyTakenRecord(kTakenKey, KeyWordCharacter(key), KeyWordCode(key));
    return offerUntilTaken(kInputKeys, record, [&](RInputObject* o) { return o->KeyDown(key); });
}

int16_t RInputObjectList::OfferTextInput(int8_t character, const uint16_t* text, uint8_t count,
                                         uint8_t keyCode) {
    // The cast keeps the character's bits, so -1 is recorded as 0xFF. The typed text itself is not
    // in the record.
    const RMessage record = MakeKeyTakenRecord(kTakenKey, uint8_t(character), keyCode);
    return offerUntilTaken(kInputKeys, record,
                           [&](RInputObject* o) { return o->TextInput(character, text, count); });
}

int16_t RInputObjectList::OfferKeyUp(wkxKeyWord key) {
    const RMessage record =
        MakeKeyTakenRecord(kTakenKeyUp, KeyWordCharacter(key), KeyWordCode(key));
    return offerUntilTaken(kInputKeys, record, [&](RInputObject* o) { return o->KeyUp(key); });
}

int16_t RInputObjectList::OfferMouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                         int32_t tripleClick) {
    const RMessage record = MakeMouseTakenRecord(kTakenMouseDown, point);
    return offerUntilTaken(kInputMouseButtons, record, [&](RInputObject* o) {
        return o->MouseDown(button, point, doubleClick, tripleClick);
    });
}

int16_t RInputObjectList::OfferMouseUp(int16_t button, int32_t point) {
    const RMessage record = MakeMouseTakenRecord(kTakenMouseUp, point);
    return offerUntilTaken(kInputMouseButtons, record,
                           [&](RInputObject* o) { return o->MouseUp(button, point); });
}

int16_t RInputObjectList::OfferMouseMoved(int16_t part, int32_t point) {
    return offerUntilAnswered(kInputMouseMoved,
                              [&](RInputObject* o) { return o->MouseMoved(part, point); });
}

int16_t RInputObjectList::OfferWheel(int16_t axis, int16_t delta, int32_t point) {
    return offerUntilAnswered(kInputWheel,
                              [&](RInputObject* o) { return o->Wheel(axis, delta, point); });
}

void SetMainInputList(RInputObjectList* list) {
    gInputs = list;
}
RInputObjectList* GetMainInputList() {
    return gInputs;
}

RInputObject::~RInputObject() {
    // In a destructor the call cannot reach a derived class's override; the qualified name says
    // so.
    RInputObject::Unregister();
}

void RInputObject::Register(uint32_t mask) {
    mask_ = mask;
    if (gInputs && !list_) gInputs->AddToFront(this);
}

void RInputObject::Unregister() {
    if (list_) list_->Remove(this);
}

int16_t RInputObject::Reregister(int16_t front) {
    // A move keeps the object's listing, so that a walk under way still
    // offers it the event once.
    RInputObjectList* const was = list_;
    const uint64_t serial = serial_;
    Unregister();
    // An Unregister override may leave the object listed or list it again; it then stays there.
    if (!gInputs || list_) return 0;
    if (front) {
        gInputs->AddToFront(this);
    } else {
        gInputs->AddToBack(this);
    }
    // If the listing was 7 and insertion gave 12, putting 7 back lets a walk holding this object
    // with 7 still recognise it. An object coming from no list or another one keeps its new
    // serial.
    if (was == gInputs) serial_ = serial;
    return 0;
}

// ---- hot spots, layout ----

HSInfo::HSInfo(bool small) : hoverCursor(small ? 9 : 30), pressedCursor(small ? 8 : 31) {}

// The fallback is one shared, writable object: what is written to it stays there and is not
// carried into a layout installed later.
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
    // Both corners are mapped before out is written, which is what lets in and out be the same
    // rectangle. They are stored as mapped, without reordering.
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
