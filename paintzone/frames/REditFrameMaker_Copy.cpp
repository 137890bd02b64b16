// The frame maker's option-drag copies and the full extent of a frame.

#include "paintzone/frames/REditFrameMaker.h"

#include "documents/pages/PageHandles.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RPageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "paintzone/frames/EditFrameGeometry.h"
#include "paintzone/frames/EditFrameHost.h"
#include "paintzone/frames/REditFrame.h"
#include "vdriver/packedPoint.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <initializer_list>

namespace Pictorion {

namespace {

// The handle image whose first part gives the handle's size.
constexpr int16_t kHandleImage = 7010;

// Flash and 3-D objects of more than one frame, or without a movie yet.
bool isAnimated(RPageObject* object) {
    auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object);
    if (!vector) return IsFlashFrameKind(object->GetResourceType());
    return !vector->GetMovie() || vector->HasTiming();
}

} // namespace

dcPoint REditFrameMaker::ImagePartSize(int16_t image) {
    dcRect parts[8] = {};
    if (vdGetImageRects(image, parts, 8) <= 0) return {};
    return {int16_t(parts[0].right - parts[0].left), int16_t(parts[0].bottom - parts[0].top)};
}

// A row's width is the sum of its images' widths, its height their largest.
dcPoint REditFrameMaker::RowSize(std::initializer_list<int16_t> images) {
    int width = 0, height = 0;
    for (int16_t image : images) {
        const dcPoint size = ImagePartSize(image);
        width += size.x;
        height = std::max(height, int(size.y));
    }
    return {int16_t(width), int16_t(height)};
}

dcRect REditFrameMaker::FullExtentOf(const dcRect& object, dcPoint handle, dcPoint bottomRow,
                                     dcPoint topRow) {
    dcRect r{int16_t(object.left - handle.x), int16_t(object.top - handle.y),
             int16_t(object.right + handle.x), int16_t(object.bottom + handle.y)};
    const int width = object.right - object.left;
    // A row wider than the object goes below (above) it whole; otherwise
    // it only adds what it is higher than the handle.
    auto reach = [&](dcPoint row) {
        if (width < row.x) return int(row.y);
        return std::max(0, row.y - handle.y);
    };
    r.bottom = int16_t(r.bottom + reach(bottomRow));
    r.top = int16_t(r.top - reach(topRow));
    const int wider = std::max(bottomRow.x, topRow.x);
    const int short_ = wider - (r.right - r.left);
    if (short_ > 0) {
        r.left = int16_t(r.left - short_ / 2);
        r.right = int16_t(r.right + short_ / 2);
    }
    return r;
}

dcRect REditFrameMaker::FullExtent(RPageObject* object) {
    if (!object) return {};
    const dcPoint handle = ImagePartSize(kHandleImage);
    const uint32_t kind = object->GetResourceType();
    dcPoint bottom{}, top{};
    if (kind == kMoviePageObjectType || (IsFlashFrameKind(kind) && isAnimated(object))) {
        // The playback row below; animations have a row above as well.
        bottom = RowSize({7012, 7020, 7022});
        if (kind != kMoviePageObjectType) top = RowSize({7024, 7026});
    } else if (IsFlashFrameKind(kind)) {
        // A still picture's row.
        bottom = RowSize({7018, 7016});
    }
    return FullExtentOf(object->GetBounds(), handle, bottom, top);
}

// ---- option-drag copies ---------------------------------------------------------------------

void REditFrameMaker::PlaceNewObject(RPageObject* object, int32_t) {
    const int16_t reply = host_->TellCanvas(kPlaceObjectMessage, object, 0);
    // A canvas that took the object answers, or has put it on the page;
    // otherwise the object joins the page here, so that it is owned and
    // shown.
    RPageData* page = host_->CurrentPageData();
    if (!page || reply != -1) return;
    for (size_t i = 0; i < page->ObjectCount(); ++i)
        if (page->ObjectAt(i) == object) return;
    object->SetOwner(page);
    page->AppendObject(object);
}

RPageObject* REditFrameMaker::NewCopyOf(RPageObject* source, const dcRect& to, int32_t* status) {
    RPageData* page = host_->CurrentPageData();
    const uint32_t kind = source ? source->GetResourceType() : 0;
    *status = 1;
    if (!page || !source) return nullptr;
    // What was typed since the text's record was built goes with the copy.
    if (auto* text = dynamic_cast<RTextPageObject*>(source)) text->SyncFromEditor();
    // A copy never shares its source's id (its data is stored under it): it
    // takes the next one of its kind.
    const int16_t id = page->NextObjectId(kind);
    RPageObject* copy = CreatePageObject(id, kind, &to, 0, source, page);
    if (!copy) return nullptr;
    copy->SetId(id);
    if (kind != kFlashObjectType && kind != k3DAnimationObjectType &&
        kind != kFlashAnimationObjectType && kind != kTextObjectType) {
        *status = 0;
        return copy;
    }
    memObject* data = nullptr;
    if (auto* vector = dynamic_cast<RVectorGraphicPageObject*>(source))
        data = CopyOfHandle(vector->GetData());
    void* runtime = nullptr;
    const int32_t prepared = page->PrepareObjectData(&runtime, copy, nullptr, 0, data, 0, nullptr, 1);
    if (prepared != 0 && prepared != -1) {
        delete copy;
        *status = prepared;
        return nullptr;
    }
    *status = 0;
    return copy;
}

int32_t REditFrameMaker::OptionDragCopy(int32_t point) {
    REditFrame* frame = editFrame_.get();
    if (!frame) return 1;
    RPageData* page = host_->CurrentPageData();
    RPageObject* source = page ? page->GetSelectedObject() : nullptr;
    const uint32_t kind = source ? source->GetResourceType() : 0;
    if (!source || ownerKind_ == EFrameMakerOwner::kTextPanel || kind == kMoviePageObjectType ||
        kind == kBitmapObjectType || !host_->CanAddPageObject(kind)) {
        frame->EndMove(point);
        return 1;
    }
    // 1. The source stays: the drag ends where it began.
    const dcRect from = source->GetBounds();
    const int32_t pressed = pressPoint_;
    frame->EndMove(pressed);
    frame->MouseUp(0, point);
    // 2. The copy's place, inside the limits of the frame's drag.
    const int dx = PackedX(point) - PackedX(pressed), dy = PackedY(point) - PackedY(pressed);
    const dcRect to = KeepInside(from, dx, dy, frame->GetMoveLimits(frame->GetFrameRect()));
    // 3. Flash, 3-D and text objects are copied with a new id.
    if (kind != kFlashObjectType && kind != k3DAnimationObjectType && kind != kTextObjectType)
        return 1;
    int32_t status = 0;
    RPageObject* copy = NewCopyOf(source, to, &status);
    if (!copy) return status;
    // 4. The copy is edited, the canvas places it, and it moves along the
    // source's path.
    copy->SetBounds(to);
    AddFrame(copy, true);
    copy->SetBounds(to);
    PlaceNewObject(copy, vdRectCentre(to));
    if (RPathAnimationsRegistry* registry = page->PathAnimationsIfAny();
        registry && registry->Find(source))
        registry->CopyPath(source, copy);
    return 0;
}

} // namespace Pictorion
