// Four-character codes and Pascal strings.
#include "frameworks/fundora/EXStringAdditions.h"

#include <cstring>

using plat::String;

namespace EXMacTypes {

namespace {
// A C string's bytes in the system's classic encoding.
String fromCString(const char* bytes) {
    // The length comes from strlen, so the text stops at the first zero byte even when the caller
    // copied more bytes.
    auto text = String::fromBytes(std::string_view(bytes, std::strlen(bytes)),
                                  plat::Encoding::MacRoman);
    return text ? *text : String();
}
} // namespace

String stringWithFourCharCode(uint32_t code) {
    // Memory order: the first character is the lowest byte.
    char bytes[5] = {static_cast<char>(code & 0xFF), static_cast<char>((code >> 8) & 0xFF),
                     static_cast<char>((code >> 16) & 0xFF), static_cast<char>(code >> 24), 0};
    return fromCString(bytes);
}

String stringWithPascalString(const unsigned char* pascal) {
    if (!pascal) return String();
    // The length byte is at most 255, so 256 bytes hold the longest string and its terminator.
    char bytes[256];
    std::memcpy(bytes, pascal + 1, pascal[0]);
    bytes[pascal[0]] = 0;
    return fromCString(bytes);
}

uint32_t fourCharCode(const String& text) {
    size_t skip;
    if (text.length() == 4) {
        skip = 0;
    } else if (text.length() == 6) {
        skip = 1;
    } else {
        return 0;
    }
    // The length was tested in UTF-16 units, but the code is taken from UTF-8 bytes; a non-ASCII
    // character therefore fills more than one of the four places.
    std::string utf8 = text.utf8();
    if (utf8.size() < skip + 4) return 0;
    uint32_t code = 0;
    // Byte i lands at bit 8 * i: "abcd" gives 0x64636261, which stringWithFourCharCode turns back
    // into "abcd".
    for (int i = 0; i < 4; ++i)
        code |= static_cast<uint32_t>(static_cast<uint8_t>(utf8[skip + i])) << (8 * i);
    return code;
}

} // namespace EXMacTypes
