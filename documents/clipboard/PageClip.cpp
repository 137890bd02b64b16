#include "documents/clipboard/PageClip.h"

#include "documents/pages/RPageObject.h"

namespace Pictorion {

const wkxClassRecord PageClipClass{"PageClip"};

PageClip::PageClip(RPageObject* object, const RPathAnimationData* pathAnimation)
    : ClipObject(object ? object->GetType() : kNoType, object ? object->GetId() : -1, nullptr, 0),
      pathAnimation_(RPathAnimationData::Clone(pathAnimation)) {
    if (object)
        object_ = CreatePageObject(object->GetId(), object->GetType(), &object->GetBounds(), 0,
                                   object, object->GetOwner());
}

PageClip::~PageClip() {
    delete object_;
}

bool PageClip::isKindOf(const wkxClassRecord& record) const {
    return wkxClassMatches(PageClipClass, record) || ClipObject::isKindOf(record);
}

} // namespace Pictorion
