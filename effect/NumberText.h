#pragma once

#include <cstdint>

// Short texts for numbers, written into a buffer of maxLength + 1 bytes by the fitting-text
// rules: at most maxLength characters, zero through buffer[maxLength].

// A decimal number with a fixed count of decimals (at most 7 shown), rounded half up on the
// magnitude, with at most seven integer digits; larger numbers read "oo", "+oo" or "-oo".
void formatNumber(float value, char* buffer, int32_t maxLength, bool showPlus, int32_t decimals);

// A linear amplitude as decibels (20 log10); "-oo" at and below an amplitude of 1e-6.
void formatDecibels(float linear, char* buffer, int32_t maxLength, bool showPlus, int32_t decimals);

// An integer, through formatNumber with no decimals.
void formatInteger(int32_t value, char* buffer, int32_t maxLength, bool showPlus);

// x to the integer power n by squaring; x^0 is 1, 0 to a negative power is +infinity.
double integerPower(double x, int32_t n);
