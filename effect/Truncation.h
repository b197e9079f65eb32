#pragma once

#include <cstdint>

// A count (of samples, or a rate in Hz) truncated toward zero from a double. Beyond the range of
// int32 the count saturates at its end (not-a-number counts as above): only an absurd sampling
// rate gets there, and the conversion itself would be undefined.
inline int32_t truncateToInt32(double x)
{
    if (!(x < 2147483648.0))
        return INT32_MAX;
    if (x <= -2147483649.0)
        return INT32_MIN;
    return static_cast<int32_t>(x);
}
