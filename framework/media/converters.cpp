/*
 * Converts numbers and four-character codes to text, lower-cases ASCII and swaps bytes, with no
 * shared state; the text functions write into the caller's buffer.
 */
#include "framework/media/converters.h"

void NumToDecimalText(int64_t value, char* buffer) {
    char digits[20];
    int n = 0;
    // Negating through the unsigned type keeps INT64_MIN exact.
    uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    do {
        // Digits come out lowest first and are copied back in reverse: 305 is collected as 5, 0,
        // 3. The do loop makes 0 give "0".
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *buffer++ = '-';
    while (n > 0)
        *buffer++ = digits[--n];
    *buffer = '\0';
}

char* LowerCaseASCII(char* text) {
    for (char* p = text; p && *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = char(*p - 'A' + 'a');
    return text;
}

void OSTypeToText(uint32_t code, char* buffer, bool full) {
    int count = full ? 4 : 2;
    for (int i = 0; i < count; ++i) {
        // The short form starts at shift 8, so 0x6A706567 gives "eg".
        uint8_t byte = uint8_t(code >> (8 * (count - 1 - i)));
        bool printable = byte >= 32 && byte != 127 && byte <= 216;
        buffer[i] = printable ? char(byte) : '.';
    }
    buffer[count] = '\0';
}

uint32_t ByteSwap32(uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}
