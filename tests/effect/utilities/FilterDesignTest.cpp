/*
 * Checks the filter design functions by evaluating what they produce instead of repeating their
 * formulas. A section is designed, its transfer function is evaluated on the unit circle, and the
 * result is compared with an analog prototype, a known limit or a reference number. Small helpers
 * turn the out-parameter calls into values, so one expression can go from design arguments to a
 * magnitude. The tests share no mutable state and can run in any order. Tolerances carry meaning:
 * zero demands exact equality, and most of the others scale with the expected value.
 */
#include "FilterDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

using Complex = std::complex<double>;

const double kPi = 3.141592653589793;

// Evaluates H(z) = (b0 + b1·z⁻¹ + b2·z⁻²) / (1 + a1·z⁻¹ + a2·z⁻²) at z = e^(jω), with ω =
// 2π·frequency/sampleRate. The denominator's leading 1 is implied, so coefficients must already be
// normalised by a0, and a1 and a2 carry the sign they have in the denominator, not in the
// recursion.
Complex response(const BiquadCoefficients& c, double frequency, double sampleRate)
{
    // One sample of delay is a turn by −ω: z1 is 1 at 0 Hz and −1, up to rounding, at the Nyquist
    // frequency.
    const Complex z1 = std::polar(1.0, -2.0 * kPi * frequency / sampleRate);
    const Complex z2 = z1 * z1;
    return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
}

// Drops the phase, so a test built on this alone would not notice an inverted sign.
double magnitude(const BiquadCoefficients& c, double frequency, double sampleRate)
{
    return std::abs(response(c, frequency, sampleRate));
}

// Packs the two doubles written by analogResponse, real part first, into a complex number. The
// frequency to evaluate at comes first and the filter's own frequency third; both are in Hz.
Complex analog(double at, int32_t type, double frequency, double q, double gain)
{
    double out[2];
    analogResponse(out, at, type, frequency, q, gain);
    return {out[0], out[1]};
}

BiquadCoefficients design(double sampleRate, int32_t type, double frequency, double q, double gain)
{
    BiquadCoefficients c;
    designBiquad(c, sampleRate, type, frequency, q, gain);
    return c;
}

// The failure message points into this helper, so callers looping over cases add a SCOPED_TRACE to
// say which one failed. A not-a-number coefficient fails at any tolerance, and a tolerance of 0
// asks for equality.
void expectCoefficients(const BiquadCoefficients& expected, const BiquadCoefficients& actual, double tolerance)
{
    EXPECT_NEAR(expected.b0, actual.b0, tolerance);
    EXPECT_NEAR(expected.b1, actual.b1, tolerance);
    EXPECT_NEAR(expected.a1, actual.a1, tolerance);
    EXPECT_NEAR(expected.b2, actual.b2, tolerance);
    EXPECT_NEAR(expected.a2, actual.a2, tolerance);
}

// The tests fill this struct by position, as in {k, 0, -(1 - k), 0, 0}. Swapping a1 and b2 in the
// declaration would still compile but would put values into the wrong terms. The size check also
// rules out padding or a sixth member.
TEST(BiquadCoefficients, KeepsTheRecordOrderWithA1BetweenB1AndB2)
{
    static_assert(sizeof(BiquadCoefficients) == 5 * sizeof(double), "five doubles");
    EXPECT_EQ(0u, offsetof(BiquadCoefficients, b0));
    EXPECT_EQ(8u, offsetof(BiquadCoefficients, b1));
    EXPECT_EQ(16u, offsetof(BiquadCoefficients, a1));
    EXPECT_EQ(24u, offsetof(BiquadCoefficients, b2));
    EXPECT_EQ(32u, offsetof(BiquadCoefficients, a2));
}

struct DesignCase {
    double sampleRate;
    int32_t type;
    double frequency, q, gain;
    BiquadCoefficients expected;
    double tolerance; // half a unit in the last digit given
};

TEST(DesignBiquad, GivesTheReferenceCoefficients)
{
    // The expected values are listed as b0, b1, a1, b2, a2. A row can be checked by hand at 0 Hz,
    // where H = (b0 + b1 + b2) / (1 + a1 + a2): the first-order lowpass gives 0.246048 / 0.123024
    // = 2, its gain. The first-order rows also pin b2 and a2 to zero.
    const DesignCase cases[] = {
        {48000,
         kFilterLowpass,
         1000,
         0.7071,
         1,
         {0.003916123487, 0.007832246974, -1.815339612, 0.003916123487, 0.8310041056},
         1e-9},
        {48000, kFilterLowpass1, 1000, 0.7071, 2, {0.123024, 0.123024, -0.876976, 0, 0}, 1e-6},
        {48000, kFilterHighpass1, 1000, 0.7071, 2, {1.87698, -1.87698, -0.876976, 0, 0}, 1e-5},
        {48000, kFilterAllpass1, 1000, 0.7071, 2, {-1.75395, 2, -0.876976, 0, 0}, 1e-5},
        {48000, kFilterAllpass, 1000, 0.7071, 2, {1.66201, -3.63068, -1.81534, 2, 0.831004}, 1e-5},
        // 30 kHz is above 95 % of the Nyquist frequency and designs at 20,947.5 Hz.
        {44100, kFilterLowpass, 30000, 1, 1, {0.921747622, 1.84349524, 1.83207671, 0.921747622, 0.854913778}, 1e-8},
        {44100, kFilterLowpass, 20947.5, 1, 1, {0.921747622, 1.84349524, 1.83207671, 0.921747622, 0.854913778}, 1e-8},
        {44100, kFilterPeak, 1000, 1, 2, {1.04938, -1.88782, -1.88489, 0.85772, 0.90417}, 1e-5},
        {44100, kFilterLowShelf1, 1000, 1, 2, {1.04954, -0.857257, -0.903861, 0, 0}, 1e-5},
        {44100, kFilterHighShelf1, 1000, 1, 2, {1.90561, -1.7224, -0.816796, 0, 0}, 1e-5},
    };
    for (const DesignCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.frequency << " Hz");
        expectCoefficients(c.expected, design(c.sampleRate, c.type, c.frequency, c.q, c.gain), c.tolerance);
    }
}

TEST(DesignBiquad, UnknownTypesPassThrough)
{
    // Values on either side of the known types, and far outside them, must give exactly 1, 0, 0,
    // 0, 0. The gain of 2 passed in must therefore be ignored too.
    for (int32_t type : {0, 12, -1, 1000}) {
        const BiquadCoefficients c = design(44100, type, 1000, 1, 2);
        EXPECT_EQ(1.0, c.b0) << type;
        EXPECT_EQ(0.0, c.b1) << type;
        EXPECT_EQ(0.0, c.a1) << type;
        EXPECT_EQ(0.0, c.b2) << type;
        EXPECT_EQ(0.0, c.a2) << type;
    }
}

// Types 1, 2 and 5–10 are bilinear images prewarped at the design frequency, so the digital
// response at f equals the analog prototype's at tan(π·f/fs) / tan(π·f′/fs) of f′.
TEST(DesignBiquad, BilinearTypesFollowTheirAnalogPrototypeAcrossTheBand)
{
    // The peak and the first-order shelves are left out because they do not follow the warped
    // prototype; they have their own tests below.
    const int32_t types[] = {kFilterLowpass1, kFilterHighpass1, kFilterAllpass1,  kFilterLowpass,
                             kFilterHighpass, kFilterLowShelf,  kFilterHighShelf, kFilterAllpass};
    // The highest f, 0.95 · rate / 2, is the design limit itself. Anything above it would be
    // designed at a lower frequency, and the comparison with a prototype at f would no longer
    // hold.
    for (double rate : {22050.0, 44100.0, 96000.0})
        for (double f : {40.0, 1000.0, 7000.0, 0.95 * rate / 2})
            for (double q : {0.5, 0.7071, 4.0})
                for (double gain : {0.25, 1.0, 2.0, 8.0})
                    for (int32_t type : types) {
                        const BiquadCoefficients c = design(rate, type, f, q, gain);
                        // The first-order all-pass is gain·(1 − s)/(1 + s); its analog
                        // prototype is written gain·(s − 1)/(s + 1).
                        const double sign = type == kFilterAllpass1 ? -1.0 : 1.0;
                        // 0 Hz gives h = 0 and f gives h = 1. The last point stays below the
                        // Nyquist frequency, where the tangent has its pole.
                        for (double at : {0.0, 0.3 * f, f, 0.45 * rate}) {
                            // Maps the digital frequency to the analog one, as a multiple of f. At
                            // 44,100 Hz with f = 1000, the point 0.45 · rate = 19,845 Hz gives h =
                            // 6.3138 / 0.07136 ≈ 88.5, so the prototype is read at about 88.5 kHz.
                            const double h = std::tan(kPi * at / rate) / std::tan(kPi * f / rate);
                            const Complex expected = sign * analog(h * f, type, f, q, gain);
                            const Complex actual = response(c, at, rate);
                            // The 1 in the tolerance keeps it above zero where the expected
                            // response vanishes, such as a highpass at 0 Hz; for large responses
                            // the check becomes relative.
                            EXPECT_NEAR(0.0, std::abs(actual - expected), 1e-9 * (1 + std::abs(expected)))
                                << "type " << type << ", rate " << rate << ", f " << f << ", q " << q << ", gain "
                                << gain << ", at " << at;
                        }
                    }
}

// The bilinear transform puts infinite analog frequency at the Nyquist frequency, so what is
// expected here is the prototype's limit, which the tangent mapping of the previous test cannot
// reach numerically.
TEST(DesignBiquad, BilinearTypesReachTheirAnalogLimitsAtNyquist)
{
    struct Case {
        int32_t type;
        double nyquistGainPerGain; // |H| at Nyquist over gain (shelves: over A)
        bool overA;
    };
    const double rate = 48000, gain = 3, A = std::sqrt(gain);
    // clang-format off
    const Case cases[] = {
        {kFilterLowpass1, 0, false},
        {kFilterHighpass1, 1, false},
        {kFilterAllpass1, 1, false},
        {kFilterLowpass, 0, false},
        {kFilterHighpass, 1, false},
        {kFilterAllpass, 1, false},
        {kFilterLowShelf, 1 / A, true},
        {kFilterHighShelf, A, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        // With gain 3 the low shelf gives (1/A)·A = 1 and the high shelf A·A = 3, while the
        // all-passes and highpasses give 1·3 and the lowpasses 0.
        const double expected = c.nyquistGainPerGain * (c.overA ? A : gain);
        EXPECT_NEAR(expected, magnitude(design(rate, c.type, 2000, 0.9, gain), rate / 2, rate), 1e-9)
            << "type " << c.type;
    }
}

// The first-order shelves keep the analog shelf's gains at 0 Hz and at the Nyquist frequency.
TEST(DesignBiquad, FirstOrderShelvesKeepTheAnalogGainsAtZeroAndNyquist)
{
    for (double rate : {22050.0, 44100.0, 192000.0})
        for (double f : {30.0, 1000.0, 9000.0})
            for (double gain : {0.1, 0.5, 2.0, 10.0})
                for (int32_t type : {kFilterLowShelf1, kFilterHighShelf1}) {
                    SCOPED_TRACE(testing::Message()
                                 << "type " << type << ", rate " << rate << ", f " << f << ", gain " << gain);
                    const BiquadCoefficients c = design(rate, type, f, 1, gain);
                    const double atZero = type == kFilterLowShelf1 ? gain : 1.0;
                    EXPECT_NEAR(atZero, magnitude(c, 0, rate), 1e-9 * atZero);
                    // The prototype is read at rate / 2 itself, without warping. A bilinear shelf
                    // would instead arrive at the prototype's value for infinite frequency: for
                    // the high shelf at 1000 Hz with gain 2 that is 2, not the 1.99693 expected
                    // below.
                    const double atNyquist = std::abs(analog(rate / 2, type, f, 1, gain));
                    EXPECT_NEAR(atNyquist, magnitude(c, rate / 2, rate), 1e-9 * atNyquist);
                }
    EXPECT_NEAR(1.00154, magnitude(design(44100, kFilterLowShelf1, 1000, 1, 2), 22050, 44100), 1e-5);
    EXPECT_NEAR(1.99693, magnitude(design(44100, kFilterHighShelf1, 1000, 1, 2), 22050, 44100), 1e-5);
}

// Lower of the two frequencies f/q apart whose geometric mean is f. For f = 1000 and q = 1 it is
// 1000 · (√1.25 − 0.5) = 618.034 Hz, with the upper edge at 1618.034 Hz.
double lowerBandEdge(double f, double q)
{
    return f * (std::sqrt(1 + 1 / (4 * q * q)) - 1 / (2 * q));
}

TEST(DesignBiquad, PeakHasItsGainAtTheFrequencyAndHalfOfItInDecibelsAtTheBandEdge)
{
    const BiquadCoefficients boost = design(44100, kFilterPeak, 1000, 1, 2);
    EXPECT_NEAR(2.0, magnitude(boost, 1000, 44100), 1e-9);
    EXPECT_NEAR(618.034, lowerBandEdge(1000, 1), 1e-3);
    EXPECT_NEAR(std::sqrt(2.0), magnitude(boost, lowerBandEdge(1000, 1), 44100), 1e-9);
    EXPECT_NEAR(1.0, magnitude(boost, 0, 44100), 1e-9);
    EXPECT_NEAR(1.00155, magnitude(boost, 22050, 44100), 1e-5);

    for (double rate : {32000.0, 44100.0, 96000.0})
        for (double f : {50.0, 1000.0, 4000.0})
            for (double q : {0.5, 1.0, 5.0})
                for (double gain : {0.125, 0.5, 0.9, 1.5, 2.0, 8.0}) {
                    SCOPED_TRACE(testing::Message()
                                 << "rate " << rate << ", f " << f << ", q " << q << ", gain " << gain);
                    const BiquadCoefficients c = design(rate, kFilterPeak, f, q, gain);
                    EXPECT_NEAR(gain, magnitude(c, f, rate), 1e-9 * gain);
                    // Half the gain in decibels is its square root, for cuts as well as boosts.
                    // The edge is computed without warping, so the digital filter must keep the
                    // analog bandwidth on its lower side.
                    EXPECT_NEAR(std::sqrt(gain), magnitude(c, lowerBandEdge(f, q), rate), 1e-9);
                    EXPECT_NEAR(1.0, magnitude(c, 0, rate), 1e-9);
                    // A cut is the boost turned over: its Nyquist gain is the boost's inverse.
                    const BiquadCoefficients mirror = design(rate, kFilterPeak, f, q, 1 / gain);
                    EXPECT_NEAR(1.0, magnitude(c, rate / 2, rate) * magnitude(mirror, rate / 2, rate), 1e-9);
                    // Picks whichever of the pair is the boost; for gain 0.125 that is the mirror,
                    // with gain 8. The list of gains leaves out 1, so one of the two always is.
                    // Its Nyquist gain must lie between flat and the peak gain, with no tolerance
                    // on either bound.
                    const double nyquist = magnitude(gain > 1 ? c : mirror, rate / 2, rate);
                    EXPECT_GE(nyquist, 1.0);
                    EXPECT_LE(nyquist, gain > 1 ? gain : 1 / gain);
                }
}

TEST(DesignBiquad, PeakOfUnityGainIsFlat)
{
    // A flat response does not require b1 and b2 to be zero: the numerator only has to match the
    // denominator so that the two cancel.
    const BiquadCoefficients c = design(44100, kFilterPeak, 1000, 1, 1);
    EXPECT_NEAR(1.0, c.b0, 1e-6);
    EXPECT_NEAR(c.a1, c.b1, 1e-6);
    EXPECT_NEAR(c.a2, c.b2, 1e-6);
    for (double at : {0.0, 500.0, 1000.0, 22050.0})
        EXPECT_NEAR(1.0, magnitude(c, at, 44100), 1e-6) << at;
}

// q = 0 and a zero sample rate are outside the designs' domain: no crash, and the
// coefficients say so by not being finite (q = 0: α is infinite; rate 0: ω = 0/0).
TEST(DesignBiquad, DegenerateArgumentsGiveNonFiniteCoefficients)
{
    // True only when all five are finite, so EXPECT_FALSE is satisfied by a single infinite or
    // not-a-number coefficient.
    auto finite = [](const BiquadCoefficients& c) {
        return std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.a1) && std::isfinite(c.b2) &&
               std::isfinite(c.a2);
    };
    // Both loops rely on the type constants being consecutive up to kFilterPeak. This one starts
    // at the second-order types because q plays no part in the first-order ones.
    for (int32_t type = kFilterLowpass; type <= kFilterPeak; ++type)
        EXPECT_FALSE(finite(design(44100, type, 1000, 0, 2))) << "q 0, type " << type;
    for (int32_t type = kFilterLowpass1; type <= kFilterPeak; ++type)
        EXPECT_FALSE(finite(design(0, type, 1000, 1, 2))) << "rate 0, type " << type;
    // The first-order types ignore q.
    EXPECT_TRUE(finite(design(44100, kFilterLowpass1, 1000, 0, 2)));
}

struct AnalogCase {
    double at;
    int32_t type;
    double frequency, q, gain;
    double re, im;
    double tolerance;
};

TEST(AnalogResponse, GivesTheReferenceValues)
{
    const double gain = 2;
    // The first rows can be worked by hand with s = j·at/frequency = 0.5j: the lowpass is 2 / (1 +
    // 0.5j) = 1.6 − 0.8j, and the all-pass 2·(0.5j − 1) / (0.5j + 1) = −1.2 + 1.6j. Rows with
    // tolerance 0 compare bit for bit, so even reordering the arithmetic in analogResponse can
    // fail them.
    const AnalogCase cases[] = {
        {500, kFilterLowpass1, 1000, 1, gain, 1.6, -0.8, 1e-12},
        {500, kFilterAllpass1, 1000, 1, gain, -1.2, 1.6, 1e-12},
        {500, kFilterNone, 1000, 1, gain, 1, 0, 0},
        {500, 12, 1000, 1, gain, 1, 0, 0},
        {1000, kFilterLowShelf, 1000, 1, 4, 0.6667, -1.8856, 5e-5},
        {1000, kFilterPeak, 1000, 0.7, 3, 3, 0, 1e-12},
        {1000, kFilterLowpass, 1000, 0.7, 2, 0, -1.4, 1e-12},
        // The all-pass numerator is gain times its polynomial, so these keep every bit.
        {700, kFilterAllpass, 1000, 0.6, 3, -2.0373863161285457, -2.2020574467647642, 0},
        {1500, kFilterAllpass, 1000, 0.7, 2.5, -1.2305699481865284, 2.1761658031088085, 0},
    };
    for (const AnalogCase& c : cases) {
        const Complex h = analog(c.at, c.type, c.frequency, c.q, c.gain);
        EXPECT_NEAR(c.re, h.real(), c.tolerance) << "type " << c.type;
        EXPECT_NEAR(c.im, h.imag(), c.tolerance) << "type " << c.type;
    }
    // At its own frequency a second-order shelf has the square root of its gain, √4 = 2. This is
    // far tighter than the table row, which is given to four decimals.
    EXPECT_NEAR(2.0, std::abs(analog(1000, kFilterLowShelf, 1000, 1, 4)), 1e-12);
}

TEST(AnalogResponse, AllpassHasMagnitudeGainAtEveryFrequency)
{
    for (double at : {0.0, 1.0, 100.0, 999.0, 1000.0, 5e4, 1e7})
        for (int32_t type : {kFilterAllpass1, kFilterAllpass}) {
            EXPECT_NEAR(2.5, std::abs(analog(at, type, 1000, 0.6, 2.5)), 1e-12) << at;
        }
}

// A zero filter frequency makes h infinite (or 0/0 at 0 Hz): every prototype but the
// pass-through then has a not-a-number part.
TEST(AnalogResponse, ZeroFrequencyGivesNotANumberForEveryFilter)
{
    for (int32_t type = kFilterLowpass1; type <= kFilterPeak; ++type)
        for (double at : {0.0, 500.0}) {
            double out[2];
            analogResponse(out, at, type, 0, 1, 2);
            // One not-a-number part is enough; which of the two it is may differ between types.
            EXPECT_TRUE(std::isnan(out[0]) || std::isnan(out[1])) << "type " << type << " at " << at;
        }
    EXPECT_EQ(Complex(1, 0), analog(500, kFilterNone, 0, 1, 2));
}

TEST(BilinearTransform, OfTheAnalogLowpassGivesTheDesignedLowpass)
{
    const double w0 = 2 * kPi * 1000;
    BiquadCoefficients c;
    // After the sample rate and the prewarp frequency come the numerator's s², s and constant
    // factors, then the denominator's. This is 1 / (s²/w0² + s/(q·w0) + 1) with s in radians per
    // second, hence the 2π in w0.
    bilinearTransform(c, 48000, 1000, 0, 0, 1, 1 / (w0 * w0), 1 / (0.7071 * w0), 1);
    expectCoefficients(design(48000, kFilterLowpass, 1000, 0.7071, 1), c, 1e-12);

    // First order: 1 / (1 + s/w0) is the first-order lowpass.
    bilinearTransform(c, 48000, 1000, 0, 0, 2, 0, 1 / w0, 1);
    expectCoefficients(design(48000, kFilterLowpass1, 1000, 1, 2), c, 1e-12);
    // With no s² terms the result must be a true first-order section. Treating it as second order
    // would multiply numerator and denominator by (1 + z⁻¹), which leaves the response alone but
    // makes b2 and a2 nonzero.
    EXPECT_EQ(0.0, c.b2);
    EXPECT_EQ(0.0, c.a2);
}

// The digital response at the prewarp frequency equals the analog one there; with no
// prewarping it equals it at the frequency the plain transform maps there.
TEST(BilinearTransform, MatchesTheAnalogResponseAtThePrewarpFrequency)
{
    // clang-format off
    const double sections[][6] = {
        {0, 0, 1, 1e-8, 2e-4, 1},
        {1e-7, 3e-4, 2, 4e-8, 1e-4, 1},
        {0, 1e-3, 0, 0, 1e-3, 1},
        {5e-8, -1e-4, 1, 5e-8, 1e-4, 1},
        {0, 0, 3, 0, 5e-5, 1},
    };
    // clang-format on
    for (const auto& s : sections)
        for (double rate : {44100.0, 96000.0})
            for (double fw : {100.0, 2500.0, 15000.0}) {
                BiquadCoefficients c;
                bilinearTransform(c, rate, fw, s[0], s[1], s[2], s[3], s[4], s[5]);
                const Complex jw(0, 2 * kPi * fw);
                const Complex expected = (s[0] * jw * jw + s[1] * jw + s[2]) / (s[3] * jw * jw + s[4] * jw + s[5]);
                EXPECT_NEAR(0.0, std::abs(response(c, fw, rate) - expected), 1e-9 * std::abs(expected))
                    << "rate " << rate << ", fw " << fw;

                // A prewarp frequency of 0 selects the plain transform, s = 2·rate·(1 − z⁻¹) / (1
                // + z⁻¹).
                bilinearTransform(c, rate, 0, s[0], s[1], s[2], s[3], s[4], s[5]);
                // The analog frequency that the plain transform places at fw. At 44,100 Hz, fw =
                // 15,000 lands on about 160,600 rad/s, or 25.6 kHz, so the two comparisons differ
                // clearly at the top of the band.
                const Complex warped(0, 2 * rate * std::tan(kPi * fw / rate));
                const Complex plain =
                    (s[0] * warped * warped + s[1] * warped + s[2]) / (s[3] * warped * warped + s[4] * warped + s[5]);
                EXPECT_NEAR(0.0, std::abs(response(c, fw, rate) - plain), 1e-9 * std::abs(plain))
                    << "no prewarp, rate " << rate << ", fw " << fw;
            }
}

TEST(SubtractUnity, TurnsTheSectionIntoItsDifferenceFromOne)
{
    // A pass-through minus one is silence, and the tolerance of 0 below asks for it exactly.
    BiquadCoefficients c{1, 0, 0, 0, 0};
    subtractUnity(c);
    expectCoefficients({0, 0, 0, 0, 0}, c, 0);

    const BiquadCoefficients peak = design(44100, kFilterPeak, 3000, 2, 4);
    BiquadCoefficients difference = peak;
    subtractUnity(difference);
    // H − 1 = (B − A) / A keeps the denominator, so the poles must come through unchanged to the
    // last bit; only the b coefficients may move.
    EXPECT_EQ(peak.a1, difference.a1);
    EXPECT_EQ(peak.a2, difference.a2);
    for (double at : {0.0, 1000.0, 3000.0, 20000.0}) {
        const Complex expected = response(peak, at, 44100) - 1.0;
        EXPECT_NEAR(0.0, std::abs(response(difference, at, 44100) - expected), 1e-12) << at;
    }
}

TEST(OnePoleCoefficient, GivesTheReferenceValues)
{
    struct Case {
        double sampleRate, cutoff, expected;
    };
    // Above the Nyquist frequency the coefficient must go on rising towards 1: 0.828 at 22,050 Hz,
    // 0.892 at 30,000 Hz and about 1 at 100 MHz. Using c − 1 + √(c² − 4c + 3) with c = cos ω there
    // would fold back, giving about 0.784 at 30,000 Hz.
    const Case cases[] = {
        {44100, 1000, 0.1325830029},
        {44100, 22050, 0.8284271247},
        {44100, 30000, 0.8924356199},
        {48000, 10, 0.0013081404},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, onePoleCoefficientForCutoff(c.sampleRate, c.cutoff), 1e-10) << c.cutoff;
    EXPECT_NEAR(0.9999, onePoleCoefficientForCutoff(44100, 1e8), 1e-4);

    // Agrees with 1 − e^(−2.2 / (44100 · 0.01)) = 1 − e^(−0.0049887). As the time shrinks to
    // nothing the coefficient becomes exactly 1, which makes a smoother follow its input at once;
    // a time of zero must not yield a not-a-number.
    EXPECT_NEAR(0.004976239423, onePoleCoefficientForTime(44100, 0.01, 2.2), 1e-12);
    EXPECT_EQ(1.0, onePoleCoefficientForTime(44100, 0, 2.2));
    EXPECT_EQ(1.0, onePoleCoefficientForTime(44100, 1e-14, 2.2));
}

// At low cutoffs c − 1 + √(c² − 4c + 3) cancels, hence the looser tolerance.
TEST(OnePoleCoefficient, SmootherIsThreeDecibelsDownAtTheCutoff)
{
    for (double rate : {8000.0, 44100.0, 192000.0})
        for (double cutoff : {1.0, 100.0, 1000.0, 3999.0}) {
            const double k = onePoleCoefficientForCutoff(rate, cutoff);
            // The smoother y += k·(x − y) written as a section: y = k·x + (1 − k)·y₋₁, so b0 = k
            // and a1 = −(1 − k). Its gain at 0 Hz is k / k = 1, which makes √0.5 the three-decibel
            // point.
            const BiquadCoefficients smoother{k, 0, -(1 - k), 0, 0};
            EXPECT_NEAR(std::sqrt(0.5), magnitude(smoother, cutoff, rate), 1e-7)
                << "rate " << rate << ", cutoff " << cutoff;
        }
}

} // namespace
