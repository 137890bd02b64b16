#pragma once
// 16.16 fixed-point numbers and the conversions the graphics layer uses.

#include <cstdint>

using Fixed = int32_t;
constexpr Fixed fixed1 = 0x10000;

// a * b / 65536, rounded to the nearest; an integer times a fixed scale
// gives an integer.
Fixed FixedMul(Fixed a, Fixed b);
// a * 65536 / b, rounded to the nearest; an integer over a fixed scale gives
// an integer, two integers give their fixed ratio. Division by 0 and
// results out of range give 0x7FFFFFFF (or 0x80000000 when negative).
Fixed FixedDiv(Fixed a, Fixed b);
double FixedToFloat(Fixed value);
// value * 65536 truncated; 0x7FFFFFFF from 2^31 up, 0x80000000 below -2^31.
Fixed FloatToFixed(double value);
// Truncation toward zero, limited to the int range (NaN gives 0).
int DoubleToInt(double value);
