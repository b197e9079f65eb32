#pragma once

#include <cstdint>

// Numeric helpers for effects: control positions (0..1) from values and back, numbers read
// from text, 24-bit fixed-point samples, sinc, and window functions. Pure functions that
// allocate nothing.

// Position 0..1 of x in a monotonic (rising or falling) table of count entries, the entries at
// the equally spaced positions 0, 1/(count − 1), …, 1, interpolated linearly between them.
// count ≤ 0 gives 0; a single entry gives 1 when x reaches it, else 0.
double tableValueToPosition(const double* table, int32_t count, double x);

// The value at a position of the range low..high (low first), linear or logarithmic, limited
// to the range. A logarithmic range with a bound ≤ 0 gives low.
float positionToValue(float position, float low, float high, bool logarithmic);

// The position 0..1 of a value in the range low..high (rising or falling). A logarithmic range
// gives 0 for a value or bound ≤ 0. A range of zero width gives 1 above the bound, 0 below it
// and not-a-number at it.
float valueToPosition(float value, float low, float high, bool logarithmic);

// Reads a number from every character of the text: digits, '-' anywhere negates, '.' and ','
// are decimal separators, and with allowSuffix 'k' multiplies by 1000 and 'm' by 0.001 (the
// last one wins). Every other character is skipped; a text without digits gives 0.
float parseNumber(const char* text, bool allowSuffix);

// The 24-bit two's-complement sample in the low bits of sample (the upper 8 bits are ignored)
// times 2^(exponent − 23): full scale is −2^exponent up to just below 2^exponent.
double fixed24ToFloat(int32_t sample, int32_t exponent);

// x as a 24-bit sample of full scale 2^exponent, truncated toward zero and clipped to
// −0x800000 .. 0x7FFFFF (so +full scale gives 0x7FFFFF). Not-a-number gives 0.
int32_t floatToFixed24(double x, int32_t exponent);

// sin(x) / x, x in radians, and 1 for |x| < 1e-14.
double sinc(double x);

// Window weights for index n (fractional allowed) of a window of length N: 0 outside
// 0 ≤ n ≤ N − 1, symmetric about (N − 1) / 2. The cosine and Kaiser windows span N − 1
// intervals; the triangle is 1/N at both ends. Callers pass N ≥ 2: at N = 1 the cosine and
// Kaiser windows give not-a-number at n = 0 (0/0), and below N = 1 every weight is 0.
double rectangleWindow(double n, double length);
double triangleWindow(double n, double length);
double hannWindow(double n, double length);
double hammingWindow(double n, double length);
double blackmanWindow(double n, double length);
double kaiserWindow(double n, double length, double beta);

// The modified Bessel function of the first kind and order 0, by its power series. Gives
// +infinity where the series overflows (|x| above about 713) and not-a-number for not-a-number.
double besselI0(double x);
