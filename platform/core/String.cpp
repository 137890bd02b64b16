/*
 * Converts text between UTF-16 units and the byte encodings of Encoding by means of ICU.
 * fromBytes() and toBytes() open a Converter for one call and treat bad input as an error, whereas
 * fromUTF8() and utf8() put U+FFFD in place of what is malformed. Buffers are sized for the worst
 * case beforehand, so one pass is enough. The remaining methods work directly on the units: their
 * positions and lengths count UTF-16 units, not characters.
 */
#include "platform/core/String.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace plat {
namespace {

// ICU converter names for the 8-bit and UTF-16 encodings.
const char* icuName(Encoding encoding) {
    switch (encoding) {
    case Encoding::MacRoman: return "macintosh";
    case Encoding::ISOLatin1: return "ISO-8859-1";
    case Encoding::ASCII: return "US-ASCII";
    case Encoding::UTF8: return "UTF-8";
    case Encoding::UTF16BE: return "UTF-16BE";
    case Encoding::UTF16LE: return "UTF-16LE";
    // The byte order is spelled out because ICU's plain "UTF-16" handles the byte-order mark by
    // itself; here fromBytes() and toBytes() do that.
    case Encoding::UTF16:
        return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
    }
    return nullptr;
}

// One ICU converter that stops at the first bad byte or unmappable character.
class Converter {
  public:
    explicit Converter(Encoding encoding) {
        UErrorCode status = U_ZERO_ERROR;
        const char* name = icuName(encoding);
        if (name == nullptr) return;
        conv_ = ucnv_open(name, &status);
        if (U_FAILURE(status)) {
            conv_ = nullptr;
            return;
        }
        // ICU's default callbacks substitute a replacement character and report success; with STOP
        // the call fails, which is how the callers learn of bad input.
        ucnv_setToUCallBack(conv_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(conv_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
    }
    ~Converter() {
        if (conv_ != nullptr) ucnv_close(conv_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    UConverter* get() const { return conv_; }

  private:
    UConverter* conv_ = nullptr;
};

// Converts units to bytes; false when a character could not be converted.
bool fromUnicode(UConverter* conv, const char16_t* units, size_t count, std::string& out) {
    // toBytes() uses the same converter again after a failed call, so state left from that call
    // must be cleared first.
    ucnv_resetFromUnicode(conv);
    const UChar* src = reinterpret_cast<const UChar*>(units);
    const UChar* end = src + count;
    // A unit takes at most 3 bytes in these encodings, so 4 per unit plus 16 spare holds the
    // result: 10 units get 56 bytes.
    std::vector<char> buffer(count * 4 + 16);
    UErrorCode status = U_ZERO_ERROR;
    char* dst = buffer.data();
    ucnv_fromUnicode(conv, &dst, buffer.data() + buffer.size(), &src, end, nullptr, true,
                     &status);
    if (U_FAILURE(status)) return false;
    out.append(buffer.data(), dst);
    return true;
}

} // namespace

bool isKnownEncoding(uint32_t value) {
    switch (static_cast<Encoding>(value)) {
    case Encoding::MacRoman:
    case Encoding::UTF16:
    case Encoding::ISOLatin1:
    case Encoding::ASCII:
    case Encoding::UTF8:
    case Encoding::UTF16BE:
    case Encoding::UTF16LE: return true;
    }
    return false;
}

String String::fromUTF8(std::string_view utf8) {
    std::u16string units;
    // No UTF-8 byte yields more than one unit (4 bytes become 2 units), so the byte count is
    // enough; the extra one leaves room for ICU's terminating NUL.
    units.resize(utf8.size() + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(units.data()),
                         static_cast<int32_t>(units.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return String();
    units.resize(static_cast<size_t>(length));
    return String(std::move(units));
}

std::optional<String> String::fromBytes(std::span<const uint8_t> bytes, Encoding encoding) {
    // FE FF 00 41 goes on as the UTF16BE bytes 00 41, the text "A". The recursive call no longer
    // has UTF16 as its encoding, so it looks for no second mark. Without a mark the host order
    // applies.
    if (encoding == Encoding::UTF16 && bytes.size() >= 2) {
        // A byte-order mark chooses the order and is dropped.
        if (bytes[0] == 0xFE && bytes[1] == 0xFF)
            return fromBytes(bytes.subspan(2), Encoding::UTF16BE);
        if (bytes[0] == 0xFF && bytes[1] == 0xFE)
            return fromBytes(bytes.subspan(2), Encoding::UTF16LE);
    }
    Converter conv(encoding);
    if (conv.get() == nullptr) return std::nullopt;
    std::u16string units(bytes.size() + 1, u'\0');
    const char* src = reinterpret_cast<const char*>(bytes.data());
    UChar* dst = reinterpret_cast<UChar*>(units.data());
    UErrorCode status = U_ZERO_ERROR;
    // With flush true a sequence cut off at the end fails too, for example an odd number of UTF-16
    // bytes.
    ucnv_toUnicode(conv.get(), &dst, dst + units.size(), &src, src + bytes.size(), nullptr,
                   true, &status);
    if (U_FAILURE(status)) return std::nullopt;
    units.resize(static_cast<size_t>(dst - reinterpret_cast<UChar*>(units.data())));
    return String(std::move(units));
}

std::string String::toBytes(Encoding encoding, bool externalForm, size_t* converted) const {
    std::string out;
    if (converted != nullptr) *converted = 0;
    Converter conv(encoding);
    if (conv.get() == nullptr) return out;
    if (externalForm && encoding == Encoding::UTF16) {
        const char16_t bom = 0xFEFF;
        out.append(reinterpret_cast<const char*>(&bom), 2);
    }
    if (fromUnicode(conv.get(), units_.data(), units_.size(), out)) {
        if (converted != nullptr) *converted = units_.size();
        return out;
    }
    // Some character does not convert: take whole code points up to it.
    size_t i = 0;
    // The whole text failed, so it is converted again piece by piece: "aé" in ASCII gives "a" and
    // `converted` 1. A surrogate pair goes in as one piece of 2 units, since half of it would
    // fail.
    while (i < units_.size()) {
        size_t n = (U16_IS_LEAD(units_[i]) && i + 1 < units_.size() &&
                    U16_IS_TRAIL(units_[i + 1]))
                       ? 2
                       : 1;
        if (!fromUnicode(conv.get(), units_.data() + i, n, out)) break;
        i += n;
    }
    if (converted != nullptr) *converted = i;
    return out;
}

std::string String::utf8() const {
    // 3 bytes per unit are enough: a surrogate pair needs 4 bytes for its 2 units, and a lone
    // surrogate becomes U+FFFD, which takes 3.
    std::string out(units_.size() * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(units_.data()),
                       static_cast<int32_t>(units_.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return std::string();
    out.resize(static_cast<size_t>(length));
    return out;
}

size_t String::maxBytesForEncoding(size_t length, Encoding encoding) {
    switch (encoding) {
    case Encoding::UTF8: return length * 3;
    case Encoding::UTF16:
    case Encoding::UTF16BE:
    case Encoding::UTF16LE: return length * 2;
    case Encoding::MacRoman:
    case Encoding::ISOLatin1:
    case Encoding::ASCII: return length;
    }
    return 0;
}

// Unit order differs from code-point order above U+FFFF: U+1F600 starts with the unit D83D and so
// sorts before U+FF21.
int String::compare(const String& other) const {
    int c = units_.compare(other.units_);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

size_t String::find(const String& needle, size_t from) const {
    if (from > units_.size()) return npos;
    return units_.find(needle.units_, from);
}

void String::replace(size_t position, size_t count, const String& with) {
    units_.replace(position, count, with.units_);
}

} // namespace plat
