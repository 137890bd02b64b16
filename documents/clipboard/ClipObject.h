#pragma once
// Pictorion::ClipObject: what was cut or copied inside the program, kept in
// the program's clip list instead of the system clipboard: a clip type (a
// resource type, or "oPKR" for slides), a second value (the page object's
// id) and a copy of its bytes. Pictorion::PickerClip holds a slide.

#include "framework/core/wkxObject.h"
#include "framework/events/RMessage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pictorion {

extern const wkxClassRecord ClipObjectClass;
extern const wkxClassRecord PickerClipClass;

constexpr uint32_t kSlideClipType = fourCC("oPKR");
// The private, sender-only flavour that marks on the system clipboard that
// a clip is waiting in the program's clip list; it holds the 4-byte value 1.
constexpr uint32_t kClipWaitingFlavor = fourCC("DBIF");

class ClipObject : public wkxObject {
  public:
    static constexpr uint32_t kNoType = 0xFFFFFFFF;

    ClipObject() = default;
    ClipObject(uint32_t type, int32_t secondValue, const void* data, uint32_t length);
    ~ClipObject() override;
    ClipObject(const ClipObject&) = delete;
    ClipObject& operator=(const ClipObject&) = delete;

    bool isKindOf(const wkxClassRecord& record) const override;
    // Replaces the data by a copy of length bytes (none for 0 or no data).
    void SetData(uint32_t type, int32_t secondValue, const void* data, uint32_t length);

    uint32_t GetType() const { return type_; }
    int32_t GetSecondValue() const { return secondValue_; }
    // Null when empty.
    const uint8_t* GetData() const { return data_.empty() ? nullptr : data_.data(); }
    uint32_t GetDataLength() const { return uint32_t(data_.size()); }

  private:
    uint32_t type_ = kNoType;
    int32_t secondValue_ = -1;
    std::vector<uint8_t> data_;
};

// What the slide shows keep of a copied slide; they implement it.
class SlideClipData {
  public:
    virtual ~SlideClipData() = default;
    virtual std::unique_ptr<SlideClipData> Clone() const = 0;
};

class PickerClip : public ClipObject {
  public:
    // Keeps a copy of the slide's data.
    explicit PickerClip(const SlideClipData& slide);
    bool isKindOf(const wkxClassRecord& record) const override;
    const SlideClipData* GetSlideData() const { return slide_.get(); }

  private:
    std::unique_ptr<SlideClipData> slide_;
};

} // namespace Pictorion
