/*
 * Fixed-point arithmetic and conversions that saturate at the range limits instead of overflowing,
 * with 64-bit intermediates for products and quotients.
 */
#include "framework/graphics/dcFixed.h"

#include <climits>
#include <cmath>

namespace {

Fixed clampFixed(long long v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return Fixed(v);
}

// The quotient rounded half away from zero.
long long roundedDiv(long long num, long long den) {
    bool negative = (num < 0) != (den < 0);
    long long n = num < 0 ? -num : num, d = den < 0 ? -den : den;
    // Adding half the divisor to the magnitudes rounds: -3 over 2 gives (3 + 1) / 2 = 2, then -2.
    long long q = (n + d / 2) / d;
    return negative ? -q : q;
}

} // namespace

Fixed FixedMul(Fixed a, Fixed b) {
    return clampFixed(roundedDiv((long long)a * b, fixed1));
}

Fixed FixedDiv(Fixed a, Fixed b) {
    // Zero over zero counts as positive and gives INT32_MAX.
    if (b == 0) return a < 0 ? INT32_MIN : INT32_MAX;
    return clampFixed(roundedDiv((long long)a * fixed1, b));
}

double FixedToFloat(Fixed value) {
    return value / 65536.0;
}

Fixed FloatToFixed(double value) {
    double product = value * 65536.0;
    if (std::isnan(product)) return 0;
    if (product >= 2147483648.0) return INT32_MAX;
    if (product < -2147483648.0) return INT32_MIN;
    return Fixed(product);
}

int DoubleToInt(double value) {
    // NaN fails both comparisons below, and converting it to int is undefined.
    if (std::isnan(value)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return int(value);
}
