/*
 * Gives clips their type, second value and bytes, and answers isKindOf by testing a class's own
 * record and then asking the base class, so a PickerClip also counts as a ClipObject.
 */
#include "documents/clipboard/ClipObject.h"

namespace Pictorion {

const wkxClassRecord ClipObjectClass{"ClipObject"};
const wkxClassRecord PickerClipClass{"PickerClip"};

ClipObject::ClipObject(uint32_t type, int32_t secondValue, const void* data, uint32_t length) {
    SetData(type, secondValue, data, length);
}

ClipObject::~ClipObject() = default;

bool ClipObject::isKindOf(const wkxClassRecord& record) const {
    return wkxClassMatches(ClipObjectClass, record) || wkxObject::isKindOf(record);
}

void ClipObject::SetData(uint32_t type, int32_t secondValue, const void* data, uint32_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes && length)
        data_.assign(bytes, bytes + length);
    else
        data_.clear();
    type_ = type;
    secondValue_ = secondValue;
}

// The base gets no bytes, so GetData() is null here; the content is the clone, which the clip owns
// apart from the caller's slide.
PickerClip::PickerClip(const SlideClipData& slide)
    : ClipObject(kSlideClipType, 0, nullptr, 0), slide_(slide.Clone()) {}

bool PickerClip::isKindOf(const wkxClassRecord& record) const {
    return wkxClassMatches(PickerClipClass, record) || ClipObject::isKindOf(record);
}

} // namespace Pictorion
