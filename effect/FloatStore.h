#pragma once

#include <cfloat>
#include <cmath>

// Rounds a level to float for storage, flushing magnitudes below the smallest normal float.
// In long silence the decaying levels would otherwise sink into denormal numbers, which slow
// float arithmetic down by orders of magnitude; nothing the meter displays, writes as text or
// compares with a threshold can tell such a value from zero.
inline float storeNormal(double x)
{
    return x < FLT_MIN ? 0.0f : static_cast<float>(x);
}

// Rounds to float as a store does, subnormal results included, but hands the result back as a
// double: below the smallest normal float the rounding is done in double arithmetic, so no
// denormal operand reaches the float unit. For the correlation, whose sign is its text ("-0.0"
// or "0.0") and depends on the exact subnormal value, a flush would change what is shown.
inline double roundAsFloat(double x)
{
    if (x > -FLT_MIN && x < FLT_MIN) {
        // 1.5 * 2^-97 has its last mantissa bit at 2^-149, the spacing of the subnormal
        // floats, so the sum rounds to that grid, half to even, as the float store would.
        // The magnitude is rounded, so a negative value that rounds to zero gives -0.
        const double grid = 0x1.8p-97;
        if (x < 0.0)
            return -((grid - x) - grid);
        return x == 0.0 ? x : (x + grid) - grid;
    }
    return static_cast<float>(x);
}
