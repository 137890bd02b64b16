// The frame maker's cut, copy and paste of the edited object.

#include "paintzone/frames/REditFrameMaker.h"

#include "documents/clipboard/PageClip.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RPageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "paintzone/frames/EditFrameHost.h"
#include "paintzone/frames/REditFrame.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/vObject.h"

namespace Pictorion {

namespace {

namespace msg = FrameMakerMessages;

} // namespace

bool REditFrameMaker::CopyEdited() {
    RPageData* page = host_->CurrentPageData();
    RPageObject* object = editFrame_ ? editFrame_->GetPageObject() : nullptr;
    if (!page || !object || page->GetSelectedObject() != object) return false;
    // What was typed into a text since its record was built goes along.
    if (auto* text = dynamic_cast<RTextPageObject*>(object)) text->SyncFromEditor();
    RPathAnimationsRegistry* paths = page->PathAnimationsIfAny();
    ClipPageObject(object, paths ? paths->Find(object) : nullptr);
    host_->ResetPastePosition();
    lastClipOperation_ = msg::kCopyEdited;
    return true;
}

bool REditFrameMaker::CutEdited() {
    RPageData* page = host_->CurrentPageData();
    RPageObject* object = editFrame_ ? editFrame_->GetPageObject() : nullptr;
    if (!page || !object || page->GetSelectedObject() != object) return false;
    const uint32_t kind = object->GetResourceType();
    RemoveFrameOf(object);
    page->RemoveObject(kind, object, 0);
    lastClipOperation_ = msg::kCutEdited;
    return true;
}

RPageObject* REditFrameMaker::PasteClip(ClipObject* clip) {
    auto* pageClip = dynamic_cast<PageClip*>(clip);
    RPageObject* source = pageClip ? pageClip->GetPageObject() : nullptr;
    RPageData* page = host_->CurrentPageData();
    if (!source || !page) return nullptr;
    const uint32_t kind = source->GetResourceType();
    if (kind == kMoviePageObjectType || !host_->CanAddPageObject(kind)) return nullptr;
    // 1. Where: the cut object's own place, else the next paste position
    // with room for the frame's handles and buttons.
    const dcRect own = source->GetBounds();
    const int16_t w = int16_t(own.right - own.left), h = int16_t(own.bottom - own.top);
    dcRect to = own;
    if (lastClipOperation_ != msg::kCutEdited) {
        const dcRect extent = FullExtent(source);
        const dcPoint at = host_->NextPastePosition(int16_t(w + extent.right - own.right),
                                                    int16_t(h + extent.bottom - own.bottom));
        to = {at.x, at.y, int16_t(at.x + w), int16_t(at.y + h)};
    }
    // 2. The copy.
    int32_t status = 0;
    RPageObject* copy = NewCopyOf(source, to, &status);
    if (!copy) return nullptr;
    // 3. The canvas places it; it moves along the clip's path and is edited.
    PlaceNewObject(copy, vdRectCentre(to));
    if (const RPathAnimationData* path = pageClip->GetPathAnimation())
        page->GetPathAnimations()->Set(copy, path);
    AddFrame(copy, true);
    copy->SetBounds(to);
    lastClipOperation_ = msg::kPasteClip;
    return copy;
}

} // namespace Pictorion
