#pragma once
// DefineText and DefineText2: one packed block of bounds (4 s32), matrix
// (6 s32), the GlyphBits and AdvanceBits bytes, then the text records.

#include "flash/swf/shapeRecords.h"
#include "flash/swf/tag.h"

namespace swf {

class tagDefineText : public tagObject {
  public:
    // Packed text records: the low byte of the kind word, then a style
    // record's flags.
    enum : uint16_t {
        textEnd = 0,
        textGlyphs = 1,
        textStyle = 2,
        styleFont = 0x100,
        styleColour = 0x200,
        styleYOffset = 0x400,
        styleXOffset = 0x800,
    };
    static constexpr uint32_t kRecordsAt = 16 + 24 + 2;

    // Version 1 for code 11, 2 for code 33.
    explicit tagDefineText(uint16_t code);
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    void bounds(rect* out) const override { *out = bounds_; }
    uint8_t placedKind() const override { return 6; }

    int version() const { return version_; }
    const heapBlock& block() const { return block_; }

  private:
    int version_;
    rect bounds_;
    heapBlock block_;
};

} // namespace swf
