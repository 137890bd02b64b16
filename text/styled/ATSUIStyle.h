#pragma once
// The style of a run of text: a value of attributes by tag. A tag that was
// never set answers kATSUNotSetErr; a font id must name a face of the face
// table. The style helpers read single attributes with the defaults of the
// system font.

#include "framework/graphics/dcFixed.h"

#include <cstddef>
#include <cstdint>

using OSStatus = int32_t;
using ATSUFontID = uint32_t;
using ATSUAttributeTag = uint32_t;

// Status codes the styles, the layout and the font look-ups answer.
constexpr OSStatus kATSUNoErr = 0;
constexpr OSStatus kATSUParamErr = -50;
constexpr OSStatus kATSUMemFullErr = -108;
constexpr OSStatus kATSUInvalidTextRangeErr = -8792;
constexpr OSStatus kATSUFontsMatched = -8793;
constexpr OSStatus kATSUFontsNotMatched = -8794;
constexpr OSStatus kATSUInvalidFontErr = -8796;
constexpr OSStatus kATSUInvalidAttributeValueErr = -8797;
constexpr OSStatus kATSUInvalidAttributeSizeErr = -8798;
constexpr OSStatus kATSUInvalidAttributeTagErr = -8799;
constexpr OSStatus kATSUNotSetErr = -8801;
constexpr OSStatus kATSULineBreakInWord = -8808;

// Style attribute tags and the size of their values.
constexpr ATSUAttributeTag kATSUBoldTag = 256;         // 1 byte, non-zero for on
constexpr ATSUAttributeTag kATSUItalicTag = 257;       // 1 byte
constexpr ATSUAttributeTag kATSUUnderlineTag = 258;    // 1 byte
constexpr ATSUAttributeTag kATSUFontTag = 261;         // ATSUFontID
constexpr ATSUAttributeTag kATSUSizeTag = 262;         // Fixed, above 0
constexpr ATSUAttributeTag kATSUColorTag = 263;        // red, green, blue 16-bit
constexpr ATSUAttributeTag kATSULanguageTag = 264;     // 16-bit region code
constexpr ATSUAttributeTag kATSUNoCaretAngleTag = 277; // 1 byte

// The font id that names no font.
constexpr ATSUFontID kATSUInvalidFontID = 0;

struct ATSURGBColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    bool operator==(const ATSURGBColor&) const = default;
};

class ATSUIStyle {
  public:
    // Sets one attribute from `size` bytes at `value`: kATSUInvalidAttributeSizeErr for a
    // size that is not the tag's, kATSUInvalidAttributeTagErr for an unknown tag,
    // kATSUInvalidFontErr for a font id the face table does not list and
    // kATSUInvalidAttributeValueErr for a size of 0 or less.
    OSStatus Set(ATSUAttributeTag tag, size_t size, const void* value);
    // Copies at most `size` bytes of the attribute into `value` (none: only
    // its size is told in *actualSize); kATSUNotSetErr when not set.
    OSStatus Get(ATSUAttributeTag tag, size_t size, void* value, size_t* actualSize) const;
    bool IsSet(ATSUAttributeTag tag) const;
    void Clear(ATSUAttributeTag tag);
    // Equal when they draw the same: an attribute that is not set counts as
    // its default (off, the system font at 12 points, black), and the
    // caret angle is left out.
    bool operator==(const ATSUIStyle& other) const;

    // The value size of a known tag, 0 for another.
    static size_t ValueSize(ATSUAttributeTag tag);

  private:
    static int Slot(ATSUAttributeTag tag);

    uint16_t set_ = 0; // one bit a slot
    uint8_t bold_ = 0, italic_ = 0, underline_ = 0, noCaretAngle_ = 0;
    ATSUFontID font_ = kATSUInvalidFontID;
    Fixed size_ = 0;
    ATSURGBColor color_;
    int16_t language_ = 0;
};

// One attribute of a style; kATSUParamErr without a style.
OSStatus SetStyleAttribute(ATSUIStyle* style, ATSUAttributeTag tag, size_t size, const void* value);
OSStatus GetStyleAttribute(const ATSUIStyle* style, ATSUAttributeTag tag, size_t size, void* value,
                           size_t* actualSize);

// The one-byte attributes; false when the style is missing or they are not
// set.
bool StyleIsBold(const ATSUIStyle* style);
bool StyleIsItalic(const ATSUIStyle* style);
bool StyleIsUnderlined(const ATSUIStyle* style);
// The font attribute; the system font when the style is missing or the
// attribute is not set.
ATSUFontID StyleFontID(const ATSUIStyle* style);
// The family name (name code 1) of the style's font into a buffer of `size`
// bytes; kATSUParamErr without a buffer.
OSStatus StyleFontName(const ATSUIStyle* style, char* buffer, size_t size);
// The size attribute in whole points; the system font's size (12) when
// missing.
int16_t StyleSize(const ATSUIStyle* style);
// The colour attribute as red, green and blue 16-bit values into six bytes:
// black with kATSUNotSetErr when not set; kATSUParamErr without a buffer.
OSStatus StyleColor(const ATSUIStyle* style, uint16_t* buffer);

// The size of the system font, in points.
constexpr int16_t kSystemFontSize = 12;
