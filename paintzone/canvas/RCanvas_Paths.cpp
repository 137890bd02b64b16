// The page's path animations on the canvas: a path drawn for the selected
// object, removed as one undo step, and played and stopped with the page.
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"

#include "documents/pages/RPage.h"
#include "documents/pages/RPageObject.h"
#include "interface/hotspots/RHotSpotList.h"
#include "vdriver/paths/RCreatePathAnimationController.h"
#include "vdriver/paths/RPathAnimationsController.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

namespace Pictorion {

namespace {

RPageData* PageData() {
    RPage* page = PaintZoneCurrentPage();
    return page ? page->GetPageData() : nullptr;
}

} // namespace

void RCanvas::BeginPathCreation() {
    RPageData* data = PageData();
    RPageObject* object = data ? data->GetSelectedObject() : nullptr;
    if (!object) return;
    StopPathCreation();
    REasel* easel = currentEasel();
    mPathCreation = std::make_shared<RCreatePathAnimationController>(easel ? easel->GetHotSpotList()
                                                                           : mHotSpots);
    mPathCreation->AddListener(this);
    // The path drawn ("pach") refreshes the easel and the edit frame's trail.
    data->GetPathAnimations()->AddListener(this);
    mPathCreation->Begin(data->GetPathAnimations(), object);
}

void RCanvas::StopPathCreation() {
    if (!mPathCreation) return;
    // Kept alive while it ends: its end notice comes back here.
    const std::shared_ptr<RCreatePathAnimationController> creation = mPathCreation;
    creation->End();
    creation->RemoveListener(this);
    if (mPathCreation == creation) mPathCreation.reset();
}

void RCanvas::RemoveSelectedPath() {
    RPageData* data = PageData();
    RPageObject* object = data ? data->GetSelectedObject() : nullptr;
    RPathAnimationsRegistry* registry = data ? data->PathAnimationsIfAny() : nullptr;
    if (!object || !registry || !registry->Find(object)) return;
    registry->AddListener(this);
    registry->RecordPathUndo(object);
    registry->Remove(object);
}

// Switching the path off keeps it with its object; it does not play until
// switched on again. One undo step either way.
void RCanvas::ToggleSelectedPath() {
    RPageData* data = PageData();
    RPageObject* object = data ? data->GetSelectedObject() : nullptr;
    RPathAnimationsRegistry* registry = data ? data->PathAnimationsIfAny() : nullptr;
    RPathAnimationData* record = registry ? registry->Find(object) : nullptr;
    if (!record) return;
    registry->RecordPathUndo(object);
    registry->SetPathAnimationDisabled(record, !record->IsDisabled());
    PathAnimationChanged();
}

void RCanvas::PlayPathAnimations() {
    RPageData* data = PageData();
    RPathAnimationsRegistry* registry = data ? data->PathAnimationsIfAny() : nullptr;
    if (!registry) return;
    const std::vector<RPathAnimationData*> animated = registry->GetAnimatedObjects();
    if (animated.empty()) return;
    if (!mPathPlayer) {
        mPathPlayer = std::make_shared<RPathAnimationsController>();
        mPathPlayer->AddListener(this);
    }
    markStarted();
    mPathPlayer->Play(animated);
}

void RCanvas::StopPathAnimations() {
    if (mPathPlayer && mPathPlayer->IsPlaying()) mPathPlayer->Stop();
}

} // namespace Pictorion
