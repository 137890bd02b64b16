#pragma once
// plat::String: an immutable-by-default text of UTF-16 units with conversions
// to and from the byte encodings the program uses. Shared through StringRef.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace plat {

// Text encodings, numbered as the program stores them.
enum class Encoding : uint32_t {
    MacRoman = 0,
    UTF16 = 0x0100, // host byte order; a byte-order mark in external form
    ISOLatin1 = 0x0201,
    ASCII = 0x0600,
    UTF8 = 0x08000100,
    UTF16BE = 0x10000100,
    UTF16LE = 0x14000100,
};

// True for the encodings above.
bool isKnownEncoding(uint32_t value);

class String {
  public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    String() = default;
    explicit String(std::u16string units) : units_(std::move(units)) {}

    // Text from UTF-8; invalid sequences become U+FFFD.
    static String fromUTF8(std::string_view utf8);

    // Text from bytes in an encoding; nothing when the bytes are not valid in
    // it. UTF16 bytes may start with a byte-order mark, which is removed.
    static std::optional<String> fromBytes(std::span<const uint8_t> bytes, Encoding encoding);
    static std::optional<String> fromBytes(std::string_view bytes, Encoding encoding) {
        return fromBytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                         encoding);
    }

    // The text in an encoding. Conversion stops before the first character
    // the encoding cannot represent; `converted` (when given) receives the
    // number of UTF-16 units converted. In external form UTF16 starts with a
    // byte-order mark.
    std::string toBytes(Encoding encoding, bool externalForm = false,
                        size_t* converted = nullptr) const;

    std::string utf8() const;

    // The most bytes `length` UTF-16 units can take in an encoding.
    static size_t maxBytesForEncoding(size_t length, Encoding encoding);

    const std::u16string& units() const { return units_; }
    size_t length() const { return units_.size(); }
    bool empty() const { return units_.empty(); }
    char16_t at(size_t index) const { return units_.at(index); }

    // -1, 0 or 1 by UTF-16 unit order.
    int compare(const String& other) const;
    bool operator==(const String& other) const { return units_ == other.units_; }

    // Position of `needle` at or after `from`, or npos.
    size_t find(const String& needle, size_t from = 0) const;
    size_t find(char16_t unit, size_t from = 0) const { return units_.find(unit, from); }

    void replace(size_t position, size_t count, const String& with);
    void append(const String& other) { units_ += other.units_; }
    String substr(size_t position, size_t count = npos) const {
        return String(units_.substr(position, count));
    }

  private:
    std::u16string units_;
};

using StringRef = std::shared_ptr<String>;

inline StringRef makeString(std::string_view utf8) {
    return std::make_shared<String>(String::fromUTF8(utf8));
}

} // namespace plat
