/*
 * Makes a page object of the wanted type, either new or as a copy of a source, and gives it its
 * owner and bounds. CreatePageObject lends the source to the new owner while MakeKind chooses the
 * class and CopyOf checks that the source is of it. The answer is null for an unknown type, a
 * source of another class or a failed disk space check.
 */
#include "documents/DocumentServices.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RPageObject.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"

namespace Pictorion {

namespace {

// A copy of the source when it is of the kind, else none.
template <class Kind> RPageObject* CopyOf(RPageObject* source) {
    auto* kind = dynamic_cast<Kind*>(source);
    // The result is exactly a Kind, even when the source is of a class derived from it.
    return kind ? new Kind(*kind) : nullptr;
}

RPageObject* MakeKind(int16_t id, uint32_t type, uint32_t kindValue, RPageObject* source) {
    // With a source, the type only selects the class; id and kindValue reach none but newly
    // constructed objects.
    switch (type) {
    case kMoviePageObjectType:
        return source ? CopyOf<RMoviePageObject>(source)
                      : new RMoviePageObject(type, id, kindValue);
    case kTextObjectType:
        return source ? CopyOf<RTextPageObject>(source) : new RTextPageObject(type, id);
    case kSoundObjectType:
        return source ? CopyOf<RSoundPageObject>(source) : new RSoundPageObject(type, id);
    case kBitmapObjectType:
        return source ? CopyOf<RBitMapPageObject>(source) : new RBitMapPageObject(type, id);
    case kMoveableBitmapObjectType:
        return source ? CopyOf<RMoveableBMPPageObject>(source)
                      : new RMoveableBMPPageObject(type, id);
    case kFlashObjectType:
    case k3DAnimationObjectType:
        return source ? CopyOf<RVectorGraphicPageObject>(source)
                      : new RVectorGraphicPageObject(type, id, kindValue);
    default:
        return nullptr;
    }
}

} // namespace

RPageObject* CreatePageObject(int16_t id, uint32_t type, const dcRect* bounds, uint32_t kindValue,
                              RPageObject* source, RPageObjectOwner* owner) {
    const bool large =
        type == kFlashObjectType || type == kMoviePageObjectType || type == k3DAnimationObjectType;
    // Comes before the source is touched, so this return has no owner to put back.
    if (large && CheckFreeDiskSpace()) return nullptr;
    // The copy is made as if the source belonged to the new owner.
    RPageObjectOwner* sourceOwner = source ? source->GetOwner() : nullptr;
    if (source && sourceOwner != owner) source->SetOwner(owner);
    RPageObject* object = MakeKind(id, type, kindValue, source);
    // Runs before the null test, so the source gets its owner back even when no copy was made.
    if (source && sourceOwner != owner) source->SetOwner(sourceOwner);
    if (!object) return nullptr;
    // The constructors are not given an owner, so a new object has to get it here.
    object->SetOwner(owner);
    // Without bounds the object keeps those from its constructor or its source.
    if (bounds) object->SetBounds(*bounds);
    return object;
}

} // namespace Pictorion
