/*
 * Swaps an object's path animation and centre with the kept ones, so that one record undoes and
 * redoes in turn. The service sets the registry before it calls Capture, because the path is
 * looked up there, and then hands the record to the undo manager. Apply finds the object through
 * its undo target and leaves everything alone unless object and registry are both still to be had.
 */
#include "documents/undo/PathAnimationUndoRecord.h"

#include "documents/DocumentServices.h"
#include "documents/undo/UndoManager.h"
#include "vdriver/packedPoint.h"
#include "vdriver/paths/PathObjectServices.h"
#include "vdriver/vObject.h"

#include <cstring>

namespace Pictorion {

namespace {

constexpr uint32_t kPathAction = fourCC("ucpa");

int32_t CentreOf(const RPageObject& object) {
    return vdRectCentre(object.GetBounds());
}

} // namespace

PathAnimationUndoRecord::PathAnimationUndoRecord() {
    SetActionName(kPathAction);
}

PathAnimationUndoRecord::~PathAnimationUndoRecord() = default;

void PathAnimationUndoRecord::Capture(RPageObject* object) {
    target_ = RObjectUndoTarget(object);
    saved_.reset();
    if (!object) return;
    if (registry_) saved_ = RPathAnimationData::Clone(registry_->Find(object));
    centre_ = CentreOf(*object);
}

// The registry of the object's page, when it is still the one the record
// was given; the record's own for an object of no page.
RPathAnimationsRegistry* PathAnimationUndoRecord::LiveRegistry() const {
    if (!registry_) return nullptr;
    RPageData* page = target_.Page();
    if (!page) return registry_;
    // Only the pointers are compared, so registry_ is not read through here even when the page has
    // let it go.
    return page->PathAnimationsIfAny() == registry_ ? registry_ : nullptr;
}

int16_t PathAnimationUndoRecord::Apply() {
    RPageObject* object = target_.Get();
    RPathAnimationsRegistry* registry = LiveRegistry();
    if (!object || !registry) return 0;
    // The kept path moves out first, so that saved_ can take a copy of the present one before Set
    // replaces it.
    std::unique_ptr<RPathAnimationData> old = std::move(saved_);
    saved_ = RPathAnimationData::Clone(registry->Find(object));
    const int32_t oldCentre = centre_;
    centre_ = CentreOf(*object);
    registry->Set(object, old.get());
    MovePageObjectCentreTo(object, oldCentre);
    return 0;
}

void RPathAnimationUndoService::PushPathUndo(RPageObjectView* object,
                                             RPathAnimationsRegistry* registry,
                                             const char* actionKey) {
    UndoManager* undo = GetUndoManager();
    auto* pageObject = dynamic_cast<RPageObject*>(object);
    if (!undo || !pageObject) return;
    auto record = std::make_unique<PathAnimationUndoRecord>();
    // A key of four characters packs with the first in the highest byte: "ucpa" gives 0x75637061.
    // With a null key or another length the name from the constructor stays.
    if (actionKey && std::strlen(actionKey) == 4) {
        uint32_t code = 0;
        for (int i = 0; i < 4; ++i)
            code = code << 8 | uint8_t(actionKey[i]);
        record->SetActionName(code);
    }
    record->SetRegistry(registry);
    record->Capture(pageObject);
    undo->AddRecord(std::move(record));
}

} // namespace Pictorion
