/*
 * Maps table entries and control values to and from 0..1 positions, reads numbers from text,
 * converts 24-bit samples and computes window weights. No function here keeps state, so they can
 * be called in any order. The table lookup picks one of two scans by the direction of the table,
 * and the control conversions calculate in double and limit the result last. The windows share one
 * range test, which has to come before the formula, and one cosine term; the Kaiser window is a
 * ratio of two Bessel sums.
 */
#include "NumericUtilities.h"

#include "NumberText.h"

#include <cmath>

namespace {

const double kTwoPi = 6.283185307179586;
const double kFourPi = 12.566370614359172;
// Neighbouring table entries no further apart than this count as one step, so the interpolation
// never divides by a vanishing difference.
const double kTinyStep = 1e-14;
const int32_t kFixed24Max = 0x7FFFFF;
const int32_t kFixed24Min = -0x800000;
const double kFixed24Scale = 8388608.0;

// Scans down from the top for the highest entry not above x, then interpolates towards the entry
// after it. With {0, 10, 30} and x = 20 it stops at i = 1: (1 + 10/20) / 2 = 0.75.
double risingTablePosition(const double* table, int32_t count, double x)
{
    // Held as a double so that i / last below is not an integer division.
    const double last = count - 1;
    if (x >= table[count - 1])
        return 1.0;
    for (int32_t i = count - 2; i >= 0; --i) {
        if (x >= table[i]) {
            const double d = table[i + 1] - table[i];
            return d > kTinyStep ? (i + (x - table[i]) / d) / last : i / last;
        }
    }
    return 0.0;
}

// The mirror image: scans up for the first entry not above x and interpolates back towards the
// larger one before it. With {30, 10, 0} and x = 20, i = 1 gives (1 - 10/20) / 2 = 0.25.
double fallingTablePosition(const double* table, int32_t count, double x)
{
    const double last = count - 1;
    if (x >= table[0])
        return 0.0;
    for (int32_t i = 1; i < count; ++i) {
        if (x >= table[i]) {
            const double d = table[i - 1] - table[i];
            return d > kTinyStep ? (i - (x - table[i]) / d) / last : i / last;
        }
    }
    return 1.0;
}

bool outsideWindow(double n, double length)
{
    return n < 0.0 || n > length - 1.0;
}

double cosineTerm(double n, double length)
{
    return std::cos(kTwoPi * n / (length - 1.0));
}

} // namespace

double tableValueToPosition(const double* table, int32_t count, double x)
{
    if (count <= 0)
        return 0.0;
    if (count == 1)
        return x >= table[0] ? 1.0 : 0.0;
    // Only the two end entries decide the direction; equal ends count as rising.
    if (table[count - 1] >= table[0])
        return risingTablePosition(table, count, x);
    return fallingTablePosition(table, count, x);
}

float positionToValue(float position, float low, float high, bool logarithmic)
{
    float y;
    if (!logarithmic) {
        y = static_cast<float>(low + (static_cast<double>(high) - low) * position);
    } else {
        // Tested before the logarithms, which have no finite value for a bound of zero or less.
        if (low <= 0.0f || high <= 0.0f)
            return low;
        const float logLow = static_cast<float>(std::log(static_cast<double>(low)));
        const float logHigh = static_cast<float>(std::log(static_cast<double>(high)));
        // Interpolating the logarithms makes equal steps of position equal ratios: 20..20000 at
        // 0.5 gives about 632, the geometric mean.
        const float e = static_cast<float>(logLow + (static_cast<double>(logHigh) - logLow) * position);
        y = static_cast<float>(std::exp(static_cast<double>(e)));
    }
    // Catches positions outside 0..1 and also the rounding of the float logarithms, which can land
    // just past a bound.
    if (y > high)
        return high;
    if (y < low)
        return low;
    return y;
}

float valueToPosition(float value, float low, float high, bool logarithmic)
{
    float p;
    if (!logarithmic) {
        // A falling range needs no special case because both differences change sign: value 2 in
        // 10..0 gives -8 / -10 = 0.8.
        p = static_cast<float>((static_cast<double>(value) - low) / (static_cast<double>(high) - low));
    } else {
        if (value <= 0.0f || low <= 0.0f || high <= 0.0f)
            return 0.0f;
        const float logLow = static_cast<float>(std::log(static_cast<double>(low)));
        const float logValue = static_cast<float>(std::log(static_cast<double>(value)));
        const float logHigh = static_cast<float>(std::log(static_cast<double>(high)));
        p = static_cast<float>((static_cast<double>(logValue) - logLow) / (static_cast<double>(logHigh) - logLow));
    }
    // A zero-width range divides by zero: ±infinity is limited, 0/0 stays not-a-number.
    if (p > 1.0f)
        return 1.0f;
    if (p < 0.0f)
        return 0.0f;
    return p;
}

// Collects all digits into one integer and counts decimal places through divisor. "-1.5k" gives
// mantissa 15, divisor 10 and scale 1000, hence -1500.
float parseNumber(const char* text, bool allowSuffix)
{
    double mantissa = 0.0;
    double divisor = 0.0; // stays 0 until the first separator, so integer digits do not count
    double scale = 1.0;
    bool negative = false;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '-') {
            negative = true;
        } else if (*c >= '0' && *c <= '9') {
            mantissa = 10.0 * mantissa + (*c - '0');
            divisor = 10.0 * divisor;
        } else if (*c == '.' || *c == ',') {
            // A later separator restarts the count, so the last one is the decimal point:
            // "1,234.5" reads as 1234.5.
            divisor = 1.0;
        } else if (allowSuffix && *c == 'k') {
            scale = 1000.0;
        } else if (allowSuffix && *c == 'm') {
            scale = 0.001;
        }
    }
    double v = mantissa * scale;
    if (divisor > 1.0)
        v = v / divisor;
    return static_cast<float>(negative ? -v : v);
}

double fixed24ToFloat(int32_t sample, int32_t exponent)
{
    // Moves bit 23 into the sign bit and drops the ignored upper byte; the extra factor of 256 is
    // why the divisor starts from 2^31 and not 2^23. 0xFFFFFF becomes -256, which is -2^-23 at
    // exponent 0.
    const int32_t shifted = static_cast<int32_t>(static_cast<uint32_t>(sample) << 8);
    // The exponent in double, so that no exponent overflows the integer subtraction.
    return shifted / std::pow(2.0, 31.0 - exponent);
}

int32_t floatToFixed24(double x, int32_t exponent)
{
    const double e = x / integerPower(2.0, exponent);
    // Both limits are tested before the conversion, since converting a double outside the int32_t
    // range is undefined. Below them the product stays under 8388608 in magnitude, so truncation
    // cannot leave the 24-bit range.
    if (e >= 1.0)
        return kFixed24Max;
    if (e <= -1.0)
        return kFixed24Min;
    // Not-a-number has no sample; silence rather than an undefined conversion.
    if (std::isnan(e))
        return 0;
    return static_cast<int32_t>(e * kFixed24Scale);
}

double sinc(double x)
{
    if (std::fabs(x) < 1e-14)
        return 1.0;
    return std::sin(x) / x;
}

double rectangleWindow(double n, double length)
{
    return outsideWindow(n, length) ? 0.0 : 1.0;
}

double triangleWindow(double n, double length)
{
    if (outsideWindow(n, length))
        return 0.0;
    // For length 4 the weights are 0.25, 0.75, 0.75, 0.25.
    return (2.0 / length) * (length / 2.0 - std::fabs(n - (length - 1.0) / 2.0));
}

double hannWindow(double n, double length)
{
    if (outsideWindow(n, length))
        return 0.0;
    return 0.5 * (1.0 - cosineTerm(n, length));
}

double hammingWindow(double n, double length)
{
    if (outsideWindow(n, length))
        return 0.0;
    return 0.53836 - 0.46164 * cosineTerm(n, length);
}

double blackmanWindow(double n, double length)
{
    if (outsideWindow(n, length))
        return 0.0;
    return 0.42 - 0.5 * cosineTerm(n, length) + 0.08 * std::cos(kFourPi * n / (length - 1.0));
}

double kaiserWindow(double n, double length, double beta)
{
    if (outsideWindow(n, length))
        return 0.0;
    // Maps 0..length - 1 to -1..1, so the radicand below is not negative. The centre (r = 0)
    // weighs 1 and both ends 1 / besselI0(beta).
    const double r = 2.0 * n / (length - 1.0) - 1.0;
    return besselI0(beta * std::sqrt(1.0 - r * r)) / besselI0(beta);
}

double besselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    const double h = x / 2.0;
    // The series alone would never stop once the sum is infinite or not-a-number.
    for (int k = 1; std::isfinite(sum); ++k) {
        const double ratio = h / k;
        // Each term is ((x/2)^k / k!)², built from the one before, so no power or factorial is
        // computed on its own. For x = 2 the terms run 1, 1, 1/4, 1/36.
        term = term * (ratio * ratio);
        sum = sum + term;
        // A term this small relative to the sum is far below double precision and no longer
        // changes it.
        if (term < sum * 1e-21)
            break;
    }
    return sum;
}
