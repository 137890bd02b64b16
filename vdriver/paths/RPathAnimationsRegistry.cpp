/*
 * Owns the path records of page objects in a map ordered by resource type and id, and moves them
 * to and from the picture file. Set, Remove, CopyPath and SetSteps all end in SetRecord, which
 * replaces the record and then tells the listeners. Record pointers handed out stay owned by the
 * map and become invalid once their entry is replaced or removed.
 */
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include <utility>

namespace Pictorion {

namespace {
RPathUndoService* gUndo = nullptr;
}

RPathAnimationData* RPathAnimationsRegistry::Find(const RPageObjectView* object) const {
    if (!object) return nullptr;
    // Found by type and id rather than by address, so two views of the same resource share one
    // record.
    auto it = records_.find(keyOf(*object));
    return it == records_.end() ? nullptr : it->second.get();
}

void RPathAnimationsRegistry::SetRecord(RPageObjectView* object,
                                        std::unique_ptr<RPathAnimationData> record) {
    // Removing a path that does not exist also stops here, as both sides are null, and sends no
    // message.
    if (!object || Find(object) == record.get()) return;
    if (record) {
        record->SetPageObject(object);
        records_[keyOf(*object)] = std::move(record);
    } else {
        records_.erase(keyOf(*object));
    }
    // Sent after the map is updated, so a listener that calls Find gets the new record, or null
    // after a removal.
    RMessage changed(kChangedMessage, object, 0);
    BroadcastMessage(changed, 0);
}

void RPathAnimationsRegistry::Set(RPageObjectView* object, const RPathAnimationData* record) {
    SetRecord(object, RPathAnimationData::Clone(record));
}

void RPathAnimationsRegistry::Remove(RPageObjectView* object) {
    SetRecord(object, nullptr);
}

void RPathAnimationsRegistry::CopyPath(const RPageObjectView* from, RPageObjectView* to) {
    if (!from || !to || from == to || from->GetResourceId() == to->GetResourceId()) return;
    // A source without a path leaves the target's own path in place.
    if (const RPathAnimationData* record = Find(from)) Set(to, record);
}

void RPathAnimationsRegistry::SetSteps(RPageObjectView* object, std::vector<int32_t> steps,
                                       bool pingPong) {
    if (!object) return;
    const RPathAnimationData* current = Find(object);
    // Read before SetRecord, which deletes the current record.
    const bool loop = current && current->GetLoop();
    SetRecord(object, std::make_unique<RPathAnimationData>(std::move(steps), pingPong, loop));
}

std::vector<RPathAnimationData*> RPathAnimationsRegistry::GetAnimatedObjects() const {
    std::vector<RPathAnimationData*> out;
    for (const auto& [key, record] : records_)
        if (record && record->GetPageObject() && !record->GetPageObject()->IsPaused() &&
            !record->IsDisabled())
            out.push_back(record.get());
    return out;
}

void RPathAnimationsRegistry::SetPathAnimationDisabled(RPathAnimationData* record, bool disabled) {
    if (!record || record->IsDisabled() == disabled) return;
    record->SetDisabled(disabled);
    RPageObjectView* object = record->GetPageObject();
    if (!object) return;
    object->Changed(1, 0);
    int32_t topLeft = 0, bottomRight = 0;
    object->GetRect(&topLeft, &bottomRight);
    // Invalidates the object's area so that it is drawn again with the new setting.
    vdInvalidateRect(PackedRect(topLeft, bottomRight));
}

int RPathAnimationsRegistry::AllPaused() const {
    for (const auto& [key, record] : records_)
        if (record && record->GetPageObject() && !record->GetPageObject()->IsPaused()) return 0;
    // An empty registry also answers 1. The disabled flag is not looked at, so a switched-off
    // record of an object that is not paused still gives 0.
    return 1;
}

int32_t RPathAnimationsRegistry::SaveAll(RPictureFileView& file) const {
    int16_t id = 1;
    for (const auto& [key, record] : records_) {
        if (!record) continue;
        const int32_t status = WritePathResource(*record, file, id, key.first, key.second);
        if (status) return status;
        // Counts written records only, so a skipped null entry leaves no gap in the ids.
        ++id;
    }
    return 0;
}

RPathAnimationData* RPathAnimationsRegistry::LoadOne(RPictureFileView& file, int16_t id,
                                                     uint32_t* objectType, int16_t* objectId) {
    uint32_t type = 0;
    int16_t objectResourceId = 0;
    std::unique_ptr<RPathAnimationData> record =
        ReadPathResource(file, id, &type, &objectResourceId);
    // Leaves the map and both output values unchanged.
    if (!record) return nullptr;
    if (objectType) *objectType = type;
    if (objectId) *objectId = objectResourceId;
    // If two resources name the same object, the one loaded later replaces the earlier record.
    std::unique_ptr<RPathAnimationData>& slot = records_[{type, objectResourceId}];
    slot = std::move(record);
    return slot.get();
}

RPathUndoService* SetPathUndoService(RPathUndoService* service) {
    std::swap(gUndo, service);
    return service;
}

void RPathAnimationsRegistry::RecordPathUndo(RPageObjectView* object) {
    // No other method here calls this, so code that wants a path change to be undoable has to ask
    // for it itself.
    if (gUndo) gUndo->PushPathUndo(object, this, kUndoActionKey);
}

} // namespace Pictorion
