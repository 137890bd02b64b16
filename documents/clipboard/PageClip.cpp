/*
 * Copies a page object and its path animation into a clip that owns both, and makes it the
 * program's sole clip while the system scrap carries only a marker.
 */
#include "documents/clipboard/PageClip.h"

#include "documents/clipboard/ClipList.h"
#include "documents/pages/RPageObject.h"
#include "platform/textedit/Scrap.h"

namespace Pictorion {

const wkxClassRecord PageClipClass{"PageClip"};

// A null object is allowed: the type is then kNoType, the id -1, and object_ stays null.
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

void ClipPageObject(RPageObject* object, const RPathAnimationData* pathAnimation) {
    ClipList& clips = GetClipList();
    // The old clips go before the new copy is made, so object must not be one that a clip in the
    // list holds.
    clips.Clear();
    clips.AddClip(std::make_unique<PageClip>(object, pathAnimation));
    plat::Scrap& scrap = plat::scrap();
    scrap.clear();
    const uint32_t waiting = 1;
    scrap.put(kClipWaitingFlavor, &waiting, sizeof waiting, plat::kScrapSenderOnly);
}

} // namespace Pictorion
