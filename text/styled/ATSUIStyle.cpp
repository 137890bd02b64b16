/*
 * Keeps text attributes by tag and answers them with defaults. Slot turns a tag into a small
 * number that picks both the member and its bit in set_, and that bit decides whether the stored
 * value counts. Set checks a value before storing it and then marks the bit; Get and operator==
 * consult the bit, so a member whose bit is clear has no effect. The Style functions further down
 * read through Get and fall back to the system font, its size, black or off.
 */
#include "text/styled/ATSUIStyle.h"

#include "text/styled/FontHelpers.h"

#include "platform/text/FaceTable.h"

#include <cstring>

namespace {

// The values double as bit positions in the 16-bit set_, so they must stay distinct and below 16.
// kSize is 4, for example, and owns the bit 0x10.
enum Slot { kBold, kItalic, kUnderline, kFont, kSize, kColor, kLanguage, kNoCaretAngle };

} // namespace

// Answers -1 for an unknown tag. Callers that shift by the slot test for this first, since a shift
// by a negative count is undefined.
int ATSUIStyle::Slot(ATSUAttributeTag tag) {
    switch (tag) {
    case kATSUBoldTag:
        return kBold;
    case kATSUItalicTag:
        return kItalic;
    case kATSUUnderlineTag:
        return kUnderline;
    case kATSUFontTag:
        return kFont;
    case kATSUSizeTag:
        return kSize;
    case kATSUColorTag:
        return kColor;
    case kATSULanguageTag:
        return kLanguage;
    case kATSUNoCaretAngleTag:
        return kNoCaretAngle;
    default:
        return -1;
    }
}

size_t ATSUIStyle::ValueSize(ATSUAttributeTag tag) {
    switch (Slot(tag)) {
    case kBold:
    case kItalic:
    case kUnderline:
    case kNoCaretAngle:
        return 1;
    case kFont:
        return sizeof(ATSUFontID);
    case kSize:
        return sizeof(Fixed);
    case kColor:
        return sizeof(ATSURGBColor);
    case kLanguage:
        return sizeof(int16_t);
    default:
        return 0;
    }
}

// The checks come before the member is written, so a refused call leaves the old value and its bit
// as they were.
OSStatus ATSUIStyle::Set(ATSUAttributeTag tag, size_t size, const void* value) {
    const int slot = Slot(tag);
    if (slot < 0) return kATSUInvalidAttributeTagErr;
    if (!value) return kATSUParamErr;
    if (size != ValueSize(tag)) return kATSUInvalidAttributeSizeErr;
    switch (slot) {
    case kBold:
        std::memcpy(&bold_, value, 1);
        break;
    case kItalic:
        std::memcpy(&italic_, value, 1);
        break;
    case kUnderline:
        std::memcpy(&underline_, value, 1);
        break;
    case kNoCaretAngle:
        std::memcpy(&noCaretAngle_, value, 1);
        break;
    case kFont: {
        ATSUFontID font;
        // The bytes at value need not be aligned for the type, so they are copied into a local and
        // not read through a cast pointer.
        std::memcpy(&font, value, sizeof font);
        plat::FaceTable* faces = TextFaces();
        // Without a face table no font can be set. The id is checked here and not again in Get.
        if (!faces || !faces->find(font)) return kATSUInvalidFontErr;
        font_ = font;
        break;
    }
    case kSize: {
        Fixed s;
        std::memcpy(&s, value, sizeof s);
        if (s <= 0) return kATSUInvalidAttributeValueErr;
        size_ = s;
        break;
    }
    case kColor:
        std::memcpy(&color_, value, sizeof color_);
        break;
    case kLanguage:
        std::memcpy(&language_, value, sizeof language_);
        break;
    }
    set_ = uint16_t(set_ | 1u << slot);
    return kATSUNoErr;
}

OSStatus ATSUIStyle::Get(ATSUAttributeTag tag, size_t size, void* value, size_t* actualSize) const {
    const int slot = Slot(tag);
    if (slot < 0) return kATSUInvalidAttributeTagErr;
    // An unset attribute leaves value and *actualSize untouched, so a caller can load its default
    // into the buffer beforehand.
    if (!IsSet(tag)) return kATSUNotSetErr;
    const size_t full = ValueSize(tag);
    if (actualSize) *actualSize = full;
    if (!value) return kATSUNoErr;
    const void* source = nullptr;
    switch (slot) {
    case kBold:
        source = &bold_;
        break;
    case kItalic:
        source = &italic_;
        break;
    case kUnderline:
        source = &underline_;
        break;
    case kNoCaretAngle:
        source = &noCaretAngle_;
        break;
    case kFont:
        source = &font_;
        break;
    case kSize:
        source = &size_;
        break;
    case kColor:
        source = &color_;
        break;
    case kLanguage:
        source = &language_;
        break;
    }
    // A short buffer receives the leading bytes and still gets kATSUNoErr; comparing size with
    // *actualSize shows the cut. A size of 2 for the colour yields red alone.
    std::memcpy(value, source, std::min(size, full));
    return kATSUNoErr;
}

bool ATSUIStyle::IsSet(ATSUAttributeTag tag) const {
    const int slot = Slot(tag);
    return slot >= 0 && (set_ & (1u << slot)) != 0;
}

void ATSUIStyle::Clear(ATSUAttributeTag tag) {
    const int slot = Slot(tag);
    // The member keeps its old bytes; with the bit gone they no longer count, and a later Set
    // overwrites them.
    if (slot >= 0) set_ = uint16_t(set_ & ~(1u << slot));
}

bool ATSUIStyle::operator==(const ATSUIStyle& o) const {
    // An attribute not set counts as its default; the caret angle is the
    // layout's and draws nothing.
    auto value = [](const ATSUIStyle& s, int slot, auto field, auto fallback) {
        return (s.set_ & (1u << slot)) ? field : fallback;
    };
    const uint8_t off = 0;
    // Flags compare as on or off, not by byte: a bold value of 1 equals one of 2, and an unset
    // flag equals a stored 0.
    if (value(*this, kBold, bold_ != 0, off) != value(o, kBold, o.bold_ != 0, off) ||
        value(*this, kItalic, italic_ != 0, off) != value(o, kItalic, o.italic_ != 0, off) ||
        value(*this, kUnderline, underline_ != 0, off) !=
            value(o, kUnderline, o.underline_ != 0, off))
        return false;
    // In 16.16 fixed point 12 points is 12 << 16, or 786432, so a style with that size set equals
    // one with no size.
    const Fixed systemSize = Fixed(kSystemFontSize << 16);
    if (value(*this, kSize, size_, systemSize) != value(o, kSize, o.size_, systemSize) ||
        value(*this, kColor, color_, ATSURGBColor{}) !=
            value(o, kColor, o.color_, ATSURGBColor{}) ||
        value(*this, kLanguage, language_, int16_t(0)) !=
            value(o, kLanguage, o.language_, int16_t(0)))
        return false;
    // The system font is looked up when just one side has a font. Two set fonts compare by id, and
    // two unset ones are equal without touching the face table.
    if ((set_ & (1u << kFont)) && (o.set_ & (1u << kFont))) return font_ == o.font_;
    if (!(set_ & (1u << kFont)) && !(o.set_ & (1u << kFont))) return true;
    const ATSUFontID system = SystemFontID();
    return value(*this, kFont, font_, system) == value(o, kFont, o.font_, system);
}

OSStatus SetStyleAttribute(ATSUIStyle* style, ATSUAttributeTag tag, size_t size,
                           const void* value) {
    return style ? style->Set(tag, size, value) : kATSUParamErr;
}

OSStatus GetStyleAttribute(const ATSUIStyle* style, ATSUAttributeTag tag, size_t size, void* value,
                           size_t* actualSize) {
    return style ? style->Get(tag, size, value, actualSize) : kATSUParamErr;
}

namespace {

// Meant for tags with a one-byte value; of a wider one it would test the first byte alone.
bool Flag(const ATSUIStyle* style, ATSUAttributeTag tag) {
    uint8_t on = 0;
    return style && style->Get(tag, 1, &on, nullptr) == kATSUNoErr && on != 0;
}

} // namespace

bool StyleIsBold(const ATSUIStyle* style) {
    return Flag(style, kATSUBoldTag);
}

bool StyleIsItalic(const ATSUIStyle* style) {
    return Flag(style, kATSUItalicTag);
}

bool StyleIsUnderlined(const ATSUIStyle* style) {
    return Flag(style, kATSUUnderlineTag);
}

// Can still answer kATSUInvalidFontID, when no font is set and there is no face table to name the
// system font.
ATSUFontID StyleFontID(const ATSUIStyle* style) {
    ATSUFontID font = kATSUInvalidFontID;
    if (style && style->Get(kATSUFontTag, sizeof font, &font, nullptr) == kATSUNoErr) return font;
    return SystemFontID();
}

OSStatus StyleFontName(const ATSUIStyle* style, char* buffer, size_t size) {
    if (!buffer) return kATSUParamErr;
    return FindFontName(StyleFontID(style), size, buffer, kFontFamilyName, nullptr);
}

// The fraction is dropped, not rounded: 12.5 points is 0x000C8000, and the shift by 16 leaves 12.
int16_t StyleSize(const ATSUIStyle* style) {
    Fixed size = 0;
    if (style && style->Get(kATSUSizeTag, sizeof size, &size, nullptr) == kATSUNoErr)
        return int16_t(size >> 16);
    return kSystemFontSize;
}

OSStatus StyleColor(const ATSUIStyle* style, uint16_t* buffer) {
    if (!buffer) return kATSUParamErr;
    // Starts as black through its member initialisers, and a failing Get does not write to it, so
    // the buffer gets defined values whatever the status. The buffer must hold three 16-bit
    // values.
    ATSURGBColor color;
    const OSStatus status =
        style ? style->Get(kATSUColorTag, sizeof color, &color, nullptr) : kATSUNotSetErr;
    buffer[0] = color.red;
    buffer[1] = color.green;
    buffer[2] = color.blue;
    return status;
}
