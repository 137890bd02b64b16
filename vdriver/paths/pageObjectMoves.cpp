/*
 * Moves page objects and keeps what depends on their rectangle in step. MovePageObjectBy and
 * MovePageObjectCentreTo reduce to MovePageObjectTo, which updates the object, a movie's
 * placement, the object's frame and the screen. The installed services supply the page, frames and
 * movies; without them a move still sets the rectangle and invalidates both areas.
 */
#include "vdriver/paths/PathObjectServices.h"

#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <utility>

namespace Pictorion {

namespace {

RPathObjectServices* gServices = nullptr;

// Moves every side d pixels inwards (outwards for a negative d).
dcRect inset(dcRect r, int16_t d) {
    // With d = 1, left 10 and right 50 become 11 and 49; with d = -1 they become 9 and 51.
    r.left = int16_t(r.left + d);
    r.top = int16_t(r.top + d);
    r.right = int16_t(r.right - d);
    r.bottom = int16_t(r.bottom - d);
    return r;
}

} // namespace

RPathObjectServices* SetPathObjectServices(RPathObjectServices* services) {
    std::swap(gServices, services);
    return services;
}
RPathObjectServices* GetPathObjectServices() {
    return gServices;
}

void MovePageObjectTo(RPageObjectView* object, int32_t topLeft, int32_t bottomRight) {
    if (!object) return;
    int32_t oldTopLeft = 0, oldBottomRight = 0;
    object->GetRect(&oldTopLeft, &oldBottomRight);
    if (oldTopLeft == topLeft && oldBottomRight == bottomRight) return;

    // The new bounds, keeping the page's selection as it was.
    RPageDataView* page = gServices ? gServices->CurrentPageData() : nullptr;
    // Read before SetRect and put back after it, so a selection change made during that call does
    // not last.
    RPageObjectView* selected = gServices ? gServices->SelectedObject() : nullptr;
    object->SetRect(topLeft, bottomRight);
    if (page) page->SetSelectedObject(selected);

    dcRect oldRect = PackedRect(oldTopLeft, oldBottomRight);
    const dcRect newRect = PackedRect(topLeft, bottomRight);
    if (object->GetResourceType() == kMovieObjectType) {
        if (gServices) gServices->PlaceMovie(object, inset(newRect, 1));
        // Only the old area is grown by a pixel for a movie; the new one is invalidated as given.
        oldRect = inset(oldRect, -1);
    }

    RFrameMaker* frames = gServices ? gServices->FrameMaker() : nullptr;
    if (RObjectFrame* frame = frames ? frames->FindFrame(object) : nullptr) {
        frame->SetRect(newRect);
        // The edited frame is also moved to the new centre and the screen updated at once, in
        // place of the two invalidations below. Other frames only take the rectangle and go on to
        // them.
        if (frame == frames->EditedFrame()) {
            frame->MoveTo(vdRectCentre(newRect));
            vdScreenUpdate(true);
            return;
        }
    }
    vdInvalidateRect(oldRect);
    vdInvalidateRect(newRect);
}

void MovePageObjectBy(RPageObjectView* object, int32_t move) {
    if (!object) return;
    int32_t topLeft = 0, bottomRight = 0;
    object->GetRect(&topLeft, &bottomRight);
    // Both corners move by the same offset, so the size is kept.
    MovePageObjectTo(object, PackedMoved(topLeft, move), PackedMoved(bottomRight, move));
}

void MovePageObjectCentreTo(RPageObjectView* object, int32_t centre) {
    if (!object) return;
    int32_t topLeft = 0, bottomRight = 0;
    object->GetRect(&topLeft, &bottomRight);
    const int32_t current = vdRectCentre(PackedRect(topLeft, bottomRight));
    // From a centre of (30,25) to a wanted (100,60) the move is (70,35).
    MovePageObjectBy(object, PackPoint(int16_t(PackedX(centre) - PackedX(current)),
                                       int16_t(PackedY(centre) - PackedY(current))));
}

bool FlipPageObject(RPageObjectView* object) {
    // The cast gives null for a null object as well as for one that is not a vector object, so
    // both answer false.
    auto* vector = dynamic_cast<RVectorObjectView*>(object);
    if (!vector || !gServices) return false;
    bool unowned = false;
    RMoviePlacement placement;
    if (!gServices->FlipMovie(vector->GetMovie(), &unowned, &placement)) return false;
    // The new placement is written to the object only when the service reports the movie as
    // unowned; otherwise the object's own info is left alone.
    if (unowned) vector->SetPackedInfo(placement.placement, placement.position, placement.flags);
    return true;
}

} // namespace Pictorion
