#pragma once
// Small converters used around files and resources: numbers and
// four-character codes as text, ASCII lower-casing, byte swapping.

#include <cstdint>

// The decimal digits of the value, most significant first, then a NUL. A
// negative value is written with a leading "-". The buffer holds at least
// 21 bytes.
void NumToDecimalText(int64_t value, char* buffer);

// Turns the letters A to Z into a to z in place; other bytes stay.
char* LowerCaseASCII(char* text);

// Four characters of the code, highest byte first (full), or only its two
// lowest bytes; bytes below 32, 127 and bytes above 216 become ".". Then a
// NUL: the buffer holds at least 5 bytes.
void OSTypeToText(uint32_t code, char* buffer, bool full);

uint32_t ByteSwap32(uint32_t value);
