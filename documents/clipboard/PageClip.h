#pragma once
// Pictorion::PageClip: a page object cut or copied, kept in the program's
// clip list: a copy of the object (keeping its id) and of its path
// animation. Its clip type is the object's type, its second value the
// object's id.

#include "documents/clipboard/ClipObject.h"
#include "vdriver/RPathAnimationData.h"

#include <memory>

namespace Pictorion {

class RPageObject;

extern const wkxClassRecord PageClipClass;

class PageClip : public ClipObject {
  public:
    // A copy of the object made by the factory with its type and bounds,
    // the object as the source and its owner as the owner; a copy of the
    // path animation when there is one.
    PageClip(RPageObject* object, const RPathAnimationData* pathAnimation);
    ~PageClip() override;

    bool isKindOf(const wkxClassRecord& record) const override;

    // Null when the copy could not be made.
    RPageObject* GetPageObject() const { return object_; }
    const RPathAnimationData* GetPathAnimation() const { return pathAnimation_.get(); }

  private:
    RPageObject* object_ = nullptr;
    std::unique_ptr<RPathAnimationData> pathAnimation_;
};

// The object (with its path animation, when it has one) as the program's
// only clip, and on the system scrap the word that says so, for this
// program alone.
void ClipPageObject(RPageObject* object, const RPathAnimationData* pathAnimation);

} // namespace Pictorion
