#pragma once
// DefineShape, DefineShape2 and DefineShape3: the bounds and one packed
// block: three u16 offsets (fill styles, line styles, shape records), then
// those parts, each on an even offset.

#include "flash/swf/shapeRecords.h"
#include "flash/swf/tag.h"

namespace swf {

class tagDefineShape : public tagObject {
  public:
    // Version 1, 2 or 3 for codes 2, 22 and 32.
    explicit tagDefineShape(uint16_t code);
    // A shape over a packed block its maker built (the layout above).
    tagDefineShape(uint16_t code, const rect& bounds, heapBlock block);
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    void bounds(rect* out) const override { *out = bounds_; }
    uint8_t placedKind() const override { return 4; }

    int version() const { return version_; }
    const heapBlock& block() const { return block_; }

  private:
    int version_;
    rect bounds_;
    heapBlock block_;
};

} // namespace swf
