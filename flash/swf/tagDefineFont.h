#pragma once
// DefineFont and DefineFont2: glyph shapes, the code of each glyph and,
// with the has-layout flag, the layout block.

#include "flash/swf/shapeRecords.h"
#include "flash/swf/tag.h"
#include "framework/text/tString.h"

#include <vector>

namespace swf {

class tagDefineFont : public tagObject {
  public:
    enum : uint16_t { flagHasLayout = 0x80, flagWideOffsets = 0x08, flagWideCodes = 0x04 };
    // Longest font name the file's length byte allows.
    static constexpr uint32_t kNameMax = 255;

    // Version 1 for code 10, 2 for code 48.
    explicit tagDefineFont(uint16_t code);
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;

    int version() const { return version_; }
    // The flags byte in the low 8 bits, the language code in the high 8.
    uint16_t fontFlags() const { return flags_; }
    const tString& name() const { return name_; }
    // u32 glyph count, a u32 offset per glyph from the table's start, then
    // per glyph (on an even offset) its NumFillBits × 16 + NumLineBits byte
    // and its shape records.
    const heapBlock& glyphs() const { return glyphs_; }
    uint32_t glyphCount() const { return glyphCount_; }
    const std::vector<uint16_t>& codes() const { return codes_; }
    // Ascent, descent, leading, the offsets of the advance, bounds and
    // kerning tables, the kerning count, then the tables.
    const heapBlock& layout() const { return layout_; }

  private:
    int readGlyphs(stream& s, uint32_t bodyEnd, uint16_t numGlyphs);
    int readCodesAndLayout(stream& s, uint32_t bodyEnd, uint32_t codesAt);
    int writeGlyphs(stream& s);
    int writeLayout(stream& s);

    int version_;
    uint16_t flags_ = 0;
    tString name_;
    heapBlock glyphs_;
    uint32_t glyphCount_ = 0;
    std::vector<uint16_t> codes_;
    heapBlock layout_;
};

// The longest prefix of a UTF-8 text within max bytes that ends on a
// character boundary.
size_t utf8Prefix(const char* text, size_t length, size_t max);

} // namespace swf
