#pragma once
// The order of the program's lists of names (users, fonts): letters without
// regard to case, a run of digits by its value, and an accented letter next
// to its plain one. Our own rules, independent of the system's locale:
// - "Alice" < "bob" < "Carl"; "user9" < "user10" < "user010";
// - "Zoe" < "Zoé" < "Zoey" (accents only decide between otherwise equal
//   texts), "Émile" before "Emily" ("emile" < "emily");
// - digits before letters, other characters by their code point.
// Texts are UTF-8; a byte that starts no valid character counts as U+FFFD.

#include <cstdint>

// Negative, 0 or positive. 0 only when the two texts differ in case alone
// (a missing text counts as empty).
int strCompareNumeric(const char* a, const char* b);

// The text's letters without regard to case compare equal.
inline bool strEqualNoCaseUTF8(const char* a, const char* b) {
    return strCompareNumeric(a, b) == 0;
}
