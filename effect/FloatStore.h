#pragma once

#include <cfloat>

// Rounds a level to float for storage, flushing magnitudes below the smallest normal float.
// In long silence the decaying levels would otherwise sink into denormal numbers, which slow
// float arithmetic down by orders of magnitude; nothing the meter displays, writes as text or
// compares with a threshold can tell such a value from zero.
inline float storeNormal(double x)
{
    return x < FLT_MIN ? 0.0f : static_cast<float>(x);
}

// The same for a value that may be negative. A negative value keeps its sign (as -FLT_MIN),
// since a number just below zero is written "-0.0"; one that would round to -0 becomes 0.
inline float storeNormalSigned(double x)
{
    if (x > -FLT_MIN && x < FLT_MIN)
        return x < -0x1p-150 ? -FLT_MIN : 0.0f;
    return static_cast<float>(x);
}
