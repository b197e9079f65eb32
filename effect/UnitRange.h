#pragma once

// A value limited to 0..1; the comparisons let a NaN through unchanged.
inline float clampUnit(float value)
{
    if (value < 0.0f)
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    return value;
}
