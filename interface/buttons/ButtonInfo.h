#pragma once
// Button records: the 32-byte records of an 'MBTN' resource (all fields
// 16-bit big-endian) and ButtonInfo, the in-memory description a button is
// built from. A record of kind 5 is a bare hot spot, not a button.

#include <cstdint>

namespace Pictorion {

constexpr uint32_t kButtonResourceType = 0x4D42544E; // 'MBTN'
constexpr uint32_t kButtonRegionType = 0x4D52474E;   // 'MRGN'
constexpr uint32_t kButtonRecordSize = 32;
constexpr int16_t kBareHotSpotKind = 5;

// Field offsets in a record.
enum : uint32_t {
    kRecordImage0 = 0, // the four state images: 0, 2, 4, 6
    kRecordShape = 8,
    kRecordRegion = 10,
    kRecordMessage = 12,
    kRecordKind = 14,
    kRecordValue = 16,
    kRecordExtra = 18,
    kRecordHoverImage = 20,
    kRecordHoverFlag = 22,
    kRecordHoverMessage = 24,
    kRecordKeepHover = 26,
    kRecordGroup = 28,
};

// A record's field, read big-endian and signed.
inline int16_t ButtonRecordField(const uint8_t* record, uint32_t offset) {
    return int16_t(uint16_t(record[offset] << 8 | record[offset + 1]));
}

// The hot-spot shapes of a button.
enum : int16_t { kShapeNone = 0, kShapeImage = 1, kShapeRegion = 2 };

struct ButtonInfo {
    // Every field 0 but the shape (1, from the images) and the kind (1).
    ButtonInfo() = default;
    // A button record, field by field; keep hover is 0.
    static ButtonInfo FromRecord(const uint8_t* record);

    int16_t images[4] = {0, 0, 0, 0};
    int16_t mIsHotSpot = kShapeImage;
    int16_t regionId = 0;
    int16_t message = 0;
    int16_t kind = 1;
    int16_t value = 0;
    int16_t extra = 0;
    int16_t hoverImage = 0;
    int16_t hoverImageFlag = 0;
    int16_t keepHover = 0;
    int16_t hoverMessage = 0;
    int16_t group = 0;
};

inline ButtonInfo ButtonInfo::FromRecord(const uint8_t* r) {
    ButtonInfo b;
    for (uint32_t s = 0; s < 4; ++s)
        b.images[s] = ButtonRecordField(r, kRecordImage0 + 2 * s);
    b.mIsHotSpot = ButtonRecordField(r, kRecordShape);
    b.regionId = ButtonRecordField(r, kRecordRegion);
    b.message = ButtonRecordField(r, kRecordMessage);
    b.kind = ButtonRecordField(r, kRecordKind);
    b.value = ButtonRecordField(r, kRecordValue);
    b.extra = ButtonRecordField(r, kRecordExtra);
    b.hoverImage = ButtonRecordField(r, kRecordHoverImage);
    b.hoverImageFlag = ButtonRecordField(r, kRecordHoverFlag);
    b.hoverMessage = ButtonRecordField(r, kRecordHoverMessage);
    b.group = ButtonRecordField(r, kRecordGroup);
    return b;
}

} // namespace Pictorion
