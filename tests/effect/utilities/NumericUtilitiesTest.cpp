/*
 * Exercises numeric helpers: table lookup, mapping between a control position and a value, number
 * parsing, 24-bit fixed-point conversion, sinc, window functions and the Bessel function behind
 * the Kaiser window. Most tests walk a table of literal inputs and expected results, and a row's
 * inputs are streamed into the failure message. Others check a property over a sweep, such as a
 * round trip or mirror symmetry. The window tests reach the functions through one pointer type, so
 * a window added to the shared list is picked up by the sweeps. Comparisons are exact where the
 * result must match to the last bit and use a tolerance elsewhere.
 */
#include "NumericUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// A position is the entry index plus the fraction of the step, divided by count − 1. In the rising
// table x = 3 lies halfway from entry 2 to entry 3, giving 2.5 / 3 = 5/6; in the falling one it
// lies halfway along the first step, giving 0.5 / 3 = 1/6.
TEST(TableValueToPosition, InterpolatesRisingAndFallingTablesAndLimitsToTheEnds)
{
    const double rising[] = {0, 1, 2, 4};
    const double falling[] = {4, 2, 1, 0};
    // One entry leaves no step to interpolate: x at the entry gives 1 and x below it gives 0.
    // Counts of 0 and −2 give 0 even with a valid table pointer.
    const double single[] = {5};
    struct Case {
        const double* table;
        int32_t count;
        double x, position;
    };
    // clang-format off
    const Case cases[] = {
        {rising, 4, -1, 0},
        {rising, 4, 0, 0},
        {rising, 4, 0.5, 1.0 / 6},
        {rising, 4, 1.5, 0.5},
        {rising, 4, 3, 5.0 / 6},
        {rising, 4, 4, 1},
        {rising, 4, 5, 1},
        {falling, 4, 5, 0},
        {falling, 4, 4, 0},
        {falling, 4, 3, 1.0 / 6},
        {falling, 4, 1.5, 0.5},
        {falling, 4, 0.5, 5.0 / 6},
        {falling, 4, 0, 1},
        {falling, 4, -1, 1},
        {single, 1, 5, 1},
        {single, 1, 4, 0},
        {rising, 0, 3, 0},
        {rising, -2, 3, 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_NEAR(c.position, tableValueToPosition(c.table, c.count, c.x), 1e-15)
            << "count " << c.count << ", first " << c.table[0] << ", x " << c.x;
}

TEST(TableValueToPosition, StepsOf1eMinus14OrLessGiveTheirStartPosition)
{
    // A repeated entry: the highest (rising) or lowest (falling) match is a full step.
    const double repeated[] = {0, 1, 1, 2};
    EXPECT_DOUBLE_EQ(2.0 / 3, tableValueToPosition(repeated, 4, 1));
    const double fallingRepeated[] = {2, 1, 1, 0};
    EXPECT_DOUBLE_EQ(1.0 / 3, tableValueToPosition(fallingRepeated, 4, 1));

    // x inside a step too small to divide by.
    const double tiny[] = {0, 1, 1 + 1e-15, 2};
    EXPECT_EQ(1.0 / 3, tableValueToPosition(tiny, 4, 1 + 5e-16));
    const double fallingTiny[] = {2, 1 + 1e-15, 1, 0};
    // In a falling table the tiny step runs from index 1 to index 2, and the result is index 2,
    // the end with the lower value. The rising case above also gives the lower value's index.
    EXPECT_EQ(2.0 / 3, tableValueToPosition(fallingTiny, 4, 1 + 5e-16));
}

// Serves both directions of the mapping: in is a position and out a value for positionToValue, and
// the reverse for valueToPosition.
struct RangeCase {
    float in, low, high;
    bool logarithmic;
    float out;
};

// A logarithmic range follows low · (high / low)^position, so halfway through 20..20000 is 20 ·
// √1000 ≈ 632.4554. With low at 0 or below there is no such curve and the result is low. For the
// reversed linear range 10..0, position 0 gives 0 and position 1 gives 10.
TEST(PositionToValue, MapsLinearAndLogarithmicRangesLimitedToTheRange)
{
    // clang-format off
    const RangeCase cases[] = {
        {0.5f, 0, 10, false, 5},
        {1.5f, 0, 10, false, 10},
        {-0.5f, 0, 10, false, 0},
        {0.5f, 20, 20000, true, 632.4554f},
        {0.5f, 0, 10, true, 0},
        {2, 1, 100, true, 100},
        {0.5f, -1, 10, true, -1},
        {0, 10, 0, false, 0},
        {1, 10, 0, false, 10},
        {0, 20, 20000, true, 20},
        {0.3f, 5, 5, false, 5},
    };
    // clang-format on
    for (const RangeCase& c : cases)
        EXPECT_NEAR(c.out, positionToValue(c.in, c.low, c.high, c.logarithmic), 1e-4)
            << c.in << " in " << c.low << ".." << c.high << (c.logarithmic ? " log" : "");
    // The logarithms are rounded to single precision, so the top of a logarithmic range comes
    // back just below it.
    EXPECT_EQ(19999.9921875f, positionToValue(1, 20, 20000, true));
}

TEST(ValueToPosition, MapsLinearAndLogarithmicRangesLimitedToZeroToOne)
{
    // Logarithmic rows with a value or bound of 0 or less give 0. A reversed linear range counts
    // from its first bound: 2.5 in 10..0 is three quarters of the way, 0.75.
    const RangeCase cases[] = {
        {5, 0, 10, false, 0.5f},
        {15, 0, 10, false, 1},
        {-5, 0, 10, false, 0},
        {5, 10, 0, false, 0.5f},
        {2.5f, 10, 0, false, 0.75f},
        {632.455f, 20, 20000, true, 0.5f},
        {0, 0, 10, true, 0},
        {5, 1, 0, true, 0},
        {-2, 1, 10, true, 0},
        {20000, 20, 20000, true, 1},
        // A zero-width range: above and below the bound are limited to 1 and 0.
        {6, 5, 5, false, 1},
        {4, 5, 5, false, 0},
    };
    for (const RangeCase& c : cases)
        EXPECT_NEAR(c.out, valueToPosition(c.in, c.low, c.high, c.logarithmic), 1e-6)
            << c.in << " in " << c.low << ".." << c.high << (c.logarithmic ? " log" : "");
}

TEST(ValueToPosition, ValueAtAZeroWidthRangeIsNotANumber)
{
    // Limiting to 0..1 does not hide this result, so a caller whose bounds can coincide must
    // expect not-a-number on either scale.
    EXPECT_TRUE(std::isnan(valueToPosition(5, 5, 5, false)));
    EXPECT_TRUE(std::isnan(valueToPosition(5, 5, 5, true)));
}

TEST(ValueToPosition, InvertsPositionToValue)
{
    // The step 0.125 is a power of two, so the float additions are exact and the loop visits nine
    // positions, ending on 1 itself.
    for (bool logarithmic : {false, true})
        for (float position = 0; position <= 1; position += 0.125f) {
            const float value = positionToValue(position, 20, 20000, logarithmic);
            EXPECT_NEAR(position, valueToPosition(value, 20, 20000, logarithmic), 1e-6)
                << position << (logarithmic ? " log" : "");
        }
}

TEST(ParseNumber, ReadsDigitsSeparatorsSignsAndSuffixes)
{
    struct Case {
        const char* text;
        bool allowSuffix;
        float value;
    };
    // The last separator is the decimal point and earlier ones are dropped: "1,000.5" is 1000.5
    // and "1.2.3" is 12.3. A minus sign counts even at the end, and unknown characters are
    // skipped, so "1e3" reads as 13. Of several suffixes the last one decides: "3km" is scaled by
    // 0.001, "3mk" by 1000. Upper-case suffixes have no effect.
    const Case cases[] = {
        {"12.5", false, 12.5f},
        {"-3,25", false, -3.25f},
        {"2k", true, 2000},
        {"2k", false, 2},
        {"4.5k", true, 4500},
        {"7m", true, 0.007f},
        {"7m", false, 7},
        {"1.2.3", false, 12.3f},
        {"abc", true, 0},
        {"", true, 0},
        {"5-", false, -5},
        {"1e3", false, 13},
        {"1,000.5", false, 1000.5f},
        {"3km", true, 0.003f},
        {"3mk", true, 3000},
        {"2K", true, 2},
        {"2M", true, 2},
        {" + 4 2 ", false, 42},
        {"0.5", false, 0.5f},
        {".25", false, 0.25f},
        {"10.", false, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, parseNumber(c.text, c.allowSuffix))
            << '"' << c.text << '"' << (c.allowSuffix ? " with suffix" : "");
}

TEST(Fixed24ToFloat, ReadsTheLow24BitsAsTwosComplementScaledByTheExponent)
{
    struct Case {
        int32_t sample, exponent;
        double value;
    };
    // The value is the signed low 24 bits / 2^23 · 2^exponent. Bit 23 alone sets the sign:
    // 0xFF3456FF stays positive because its top byte is ignored, while 0x800000 is −1. With
    // exponent 3, 0x400000 is 0.5 · 8 = 4.
    const Case cases[] = {
        {0x7FFFFF, 0, 1 - std::ldexp(1.0, -23)},
        {0x800000, 0, -1},
        {0x400000, 0, 0.5},
        {0xFFFFFF, 0, -std::ldexp(1.0, -23)},
        {0x3456FF, 0, 3430143.0 / 8388608.0},
        {0x7F3456FF, 0, 3430143.0 / 8388608.0},
        {static_cast<int32_t>(0xFF3456FFu), 0, 3430143.0 / 8388608.0},
        {static_cast<int32_t>(0xFF800000u), 0, -1},
        {0x400000, 3, 4},
        {0x400000, -1, 0.25},
        {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, fixed24ToFloat(c.sample, c.exponent))
            << std::hex << c.sample << std::dec << ", exponent " << c.exponent;
    EXPECT_NEAR(0.40890491, fixed24ToFloat(0x3456FF, 0), 1e-8);
}

TEST(FloatToFixed24, TruncatesTowardZeroAndClipsAsymmetrically)
{
    struct Case {
        double x;
        int32_t exponent, sample;
    };
    // The sample is x / 2^exponent · 2^23 with the fraction cut off: 0.3 at exponent −1 is 0.6 ·
    // 8388608 = 5033164.8, stored as 0x4CCCCC. Negative samples come back as ordinary negative
    // integers, not masked to 24 bits. Full scale 1.0 has no positive code, so it clips to
    // 0x7FFFFF, while −1.0 fits exactly.
    const Case cases[] = {
        {0.5, 0, 0x400000},
        {1.0, 0, 0x7FFFFF},
        {0.99999999, 0, 0x7FFFFF},
        {5.0, 0, 0x7FFFFF},
        {-1.0, 0, -0x800000},
        {-7.0, 0, -0x800000},
        {-0.5, 0, -0x400000},
        {4.0, 3, 0x400000},
        {-20, 3, -0x800000},
        {0.25, -1, 0x400000},
        {0.3, -1, 0x4CCCCC},
        {0, 0, 0},
        {kInfinity, 0, 0x7FFFFF},
        {-kInfinity, 0, -0x800000},
        // Truncation toward zero on both sides.
        {1.9 / 8388608, 0, 1},
        {-1.9 / 8388608, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.sample, floatToFixed24(c.x, c.exponent)) << c.x << ", exponent " << c.exponent;
}

TEST(FloatToFixed24, NotANumberGivesSilence)
{
    // Not-a-number fails every ordered comparison, so clipping against two limits cannot be relied
    // on to catch it, and converting it to an integer is undefined in C++.
    EXPECT_EQ(0, floatToFixed24(kNaN, 0));
    EXPECT_EQ(0, floatToFixed24(-kNaN, 5));
}

TEST(FloatToFixed24, RoundTripLosesLessThanOneStepTowardZero)
{
    for (int32_t exponent : {-2, 0, 3})
        for (double x = -0.999; x < 1; x += 0.00731) {
            const double full = std::ldexp(1.0, exponent);
            const double step = std::ldexp(1.0, exponent - 23);
            const double back = fixed24ToFloat(floatToFixed24(x * full, exponent), exponent);
            // Comparing magnitudes makes truncation toward zero a loss from 0 up to one step for
            // both signs. Rounding down instead would give negative x a negative loss.
            const double loss = std::fabs(x * full) - std::fabs(back);
            EXPECT_GE(loss, 0.0) << x << ", exponent " << exponent;
            EXPECT_LT(loss, step) << x << ", exponent " << exponent;
            // A small negative x may truncate to the integer 0, which carries no sign, so signs
            // are compared only when something is left.
            EXPECT_FALSE(back != 0 && std::signbit(back) != std::signbit(x));
        }
}

TEST(Sinc, IsOneNearZeroAndSinOverXElsewhere)
{
    const double cases[][2] = {
        {0, 1},
        {1e-15, 1},
        {-1e-15, 1},
        {1e-13, 1},
        {1, 0.8414709848078965},
        {-1, 0.8414709848078965},
        {3.141592653589793, 0},
    };
    // The tolerance is finer than the spacing of doubles near 0.84 and just below 1, so those rows
    // demand exact equality. Only the π row uses it: the double nearest π has a sine of about
    // 1.2e-16, not 0.
    for (const auto& c : cases)
        EXPECT_NEAR(c[1], sinc(c[0]), 1e-16) << c[0];
}

using Window = double (*)(double, double);

// Fixes the third argument at 5 so that the Kaiser window fits the two-argument Window pointer.
double kaiserBeta5(double n, double length)
{
    return kaiserWindow(n, length, 5);
}

struct NamedWindow {
    const char* name;
    Window window;
};

// clang-format off
const NamedWindow kWindows[] = {
    {"rectangle", rectangleWindow},
    {"triangle", triangleWindow},
    {"hann", hannWindow},
    {"hamming", hammingWindow},
    {"blackman", blackmanWindow},
    {"kaiser 5", kaiserBeta5},
};
// clang-format on

TEST(Windows, GiveTheReferenceWeightsAtLengthEight)
{
    // A window of length 8 covers indices 0 to 7 with its middle at 3.5. The triangle does not
    // reach 0 at its ends: (0 + 0.5) / 4 = 0.125, then 0.375 at n = 1.
    struct Case {
        Window window;
        double n, weight;
    };
    // clang-format off
    const Case cases[] = {
        {rectangleWindow, 0, 1},
        {triangleWindow, 0, 0.125},
        {hannWindow, 0, 0},
        {hammingWindow, 0, 0.07672},
        {blackmanWindow, 0, 0},
        {kaiserBeta5, 0, 0.0367108923},
        {triangleWindow, 1, 0.375},
        {hannWindow, 1, 0.1882550991},
        {triangleWindow, 7, 0.125},
        {hammingWindow, 7, 0.07672},
        {kaiserBeta5, 7, 0.0367108923},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_NEAR(c.weight, c.window(c.n, 8), 1e-10) << "n " << c.n;
    for (const NamedWindow& w : kWindows) {
        EXPECT_NEAR(1.0, w.window(3.5, 8), 1e-15) << w.name;
        EXPECT_EQ(0.0, w.window(-1, 8)) << w.name;
        EXPECT_EQ(0.0, w.window(8, 8)) << w.name;
        // The window ends at length − 1 = 7, not at 8, so a fractional index just past 7 already
        // weighs 0.
        EXPECT_EQ(0.0, w.window(7.001, 8)) << w.name;
        EXPECT_EQ(0.0, w.window(-0.001, 8)) << w.name;
    }
}

TEST(Windows, AreSymmetricAboutTheirMiddle)
{
    // The mirror image of n is length − 1 − n. Length 10.5 puts the middle at 4.75, so symmetry
    // must hold without an integer or half-integer centre.
    for (const NamedWindow& w : kWindows)
        for (double length : {2.0, 5.0, 8.0, 33.0, 10.5})
            for (double n = 0; n <= length - 1; n += 0.37)
                EXPECT_NEAR(w.window(n, length), w.window(length - 1 - n, length), 1e-12)
                    << w.name << ", length " << length << ", n " << n;
}

// Lengths below 2 are outside the windows' domain: at length 1 the cosine and Kaiser windows
// divide 0 by 0 at n = 0 and give not-a-number; below length 1 no index lies in the window.
TEST(Windows, LengthsBelowTwoGiveNotANumberAtOneAndZeroBelowIt)
{
    EXPECT_EQ(1.0, rectangleWindow(0, 1));
    EXPECT_EQ(1.0, triangleWindow(0, 1));
    for (Window w : {hannWindow, hammingWindow, blackmanWindow, kaiserBeta5})
        EXPECT_TRUE(std::isnan(w(0, 1)));
    for (const NamedWindow& w : kWindows)
        for (double length : {0.5, 0.0, -3.0})
            for (double n : {-1.0, 0.0, 0.25})
                EXPECT_EQ(0.0, w.window(n, length)) << w.name << ", length " << length << ", n " << n;
}

TEST(BesselI0, SumsItsPowerSeries)
{
    // The series is summed until its terms fall below 1e-21 of the sum: a few units in the
    // last place.
    EXPECT_NEAR(27.239871823604446, besselI0(5), 2e-14);
    // The series holds only even powers, so the sign of x has no effect.
    EXPECT_EQ(besselI0(5), besselI0(-5));
    EXPECT_EQ(1.0, besselI0(0));
    EXPECT_NEAR(1.2660658777520082, besselI0(1), 1e-15);
    EXPECT_NEAR(2815.7166284662544, besselI0(10), 2e-12);
    // Ties the series to the window tests: the Kaiser window's end weight is I0(0) / I0(5) = 1 /
    // 27.24 ≈ 0.0367108923.
    EXPECT_NEAR(1.0 / 0.0367108923, besselI0(5), 1e-6);
}

TEST(BesselI0, StopsWhereTheSeriesCannotConverge)
{
    // A stopping rule that waits for small terms would never be met by not-a-number, so these
    // inputs check that the summation ends at all.
    EXPECT_TRUE(std::isnan(besselI0(kNaN)));
    EXPECT_EQ(kInfinity, besselI0(kInfinity));
    EXPECT_EQ(kInfinity, besselI0(-kInfinity));
    EXPECT_EQ(kInfinity, besselI0(1000));
    EXPECT_EQ(kInfinity, besselI0(1e300));
    // I0 grows like e^x / √(2πx): at 700 that is about 1.5e302, still inside the range of double,
    // while 1000 overflows.
    EXPECT_TRUE(std::isfinite(besselI0(700)));
}

} // namespace
