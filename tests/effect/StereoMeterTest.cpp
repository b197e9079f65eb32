/*
 * Checks the meter record rule by rule, with expected values worked out in the tests instead of
 * taken from a second model. Most tests use a small wrapper that initialises a record and measures
 * copies of its input; others set fields of the record by hand between blocks, so that one rule
 * can be seen alone. Such a test has to settle the block length and the recompute request first,
 * because a recompute would replace the prepared coefficients. The last tests go through the
 * handle functions, covering null handles, missing buffers and requests that wait for the next
 * block.
 */
#include "StereoMeter.h"
#include "TestNoise.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A meter after init, measuring at 44.1 kHz.
struct Meter {
    StereoMeter m{};
    StereoMeterReadings readings{};

    // Init leaves a recompute pending, so the first block measured also computes the coefficients.
    Meter() { m.init(); }

    // Takes the samples by value, so a mono sum written by the meter is lost with the copies;
    // tests that look at the output call measureBlock themselves. The frame count comes from the
    // left side, so the right must be at least as long.
    void measure(std::vector<float> left, std::vector<float> right)
    {
        m.measureBlock(left.data(), right.data(), &readings, static_cast<int>(left.size()));
    }
    void measureLeft(const std::vector<float>& left) { measure(left, std::vector<float>(left.size(), 0.0f)); }
    void silence(int frames) { measure(std::vector<float>(frames), std::vector<float>(frames)); }
};

std::vector<float> negated(std::vector<float> samples)
{
    for (float& s : samples)
        s = -s;
    return samples;
}

// Compares all bytes of the record, so 0.0 and -0.0 differ and a not-a-number with equal bits
// agrees. The wrapper's records start zeroed.
bool sameBits(const StereoMeterReadings& a, const StereoMeterReadings& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(StereoMeterTest, InitClearsTheStateAndAsksForCoefficients)
{
    // A record made over garbage.
    alignas(StereoMeter) unsigned char storage[sizeof(StereoMeter)];
    std::memset(storage, 0x55, sizeof storage);
    // Written without braces or parentheses, so the language is not asked to zero the members; the
    // values checked below have to come from init.
    StereoMeter& m = *new (storage) StereoMeter;
    m.init();
    EXPECT_EQ(m.parameterCount, 2);
    EXPECT_EQ(m.recompute, kRecomputeForNewState);
    EXPECT_EQ(m.sampleRate, 44100);
    const float state[] = {m.samplePeakL,       m.samplePeakR, m.meanSquareL, m.meanSquareR, m.smoothMeanSquareL,
                           m.smoothMeanSquareR, m.maxL,        m.maxR,        m.crestL,      m.crestR,
                           m.crestStereo,       m.correlation, m.monoFlag,    m.resetFlag};
    for (float v : state)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(m.holdCountL, 0);
    EXPECT_EQ(m.holdCountR, 0);
    EXPECT_EQ(m.blockLength, 0);
}

TEST(StereoMeterTest, CoefficientsFollowRateAndBlockLength)
{
    StereoMeter m{};
    m.init();
    // The per-block coefficients read this field, so it has to be set before they are computed.
    m.blockLength = 512;
    m.computeCoefficients();
    // At 44.1 kHz: exp(-2.2 / (T x rate)) per sample, or with 512 x 2.2 per 512-sample block,
    // for the times T below, rounded to float; each gain is 1 minus its rounded coefficient.
    EXPECT_EQ(m.holdSamples, 51552);        // 1.67f x 0.7 s
    EXPECT_EQ(m.peakRelease, 0.995023787f); // 10 ms
    struct Pair {
        const char* name;
        float coef, gain, expectedCoef, expectedGain;
    };
    const Pair pairs[] = {
        {"mean square, 0.5 s", m.meanSquareCoef, m.meanSquareGain, 0.999900222f, 9.97781754e-05f},
        {"correlation, 1 s", m.correlationCoef, m.correlationGain, 0.999950111f, 4.98890877e-05f},
        {"slow smoothing, 0.5 s", m.smoothSlowCoef, m.smoothSlowGain, 0.950198948f, 0.0498010516f},
        {"fast smoothing, 0.3 s", m.smoothFastCoef, m.smoothFastGain, 0.918383837f, 0.0816161633f},
        {"crest rise, as the fast", m.crestRiseCoef, m.crestRiseGain, 0.918383837f, 0.0816161633f},
        {"crest fall, 1.67 s", m.crestFallCoef, m.crestFallGain, 0.984821796f, 0.0151782036f},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(p.coef, p.expectedCoef) << p.name;
        EXPECT_EQ(p.gain, p.expectedGain) << p.name;
    }

    m.sampleRate = 48000;
    m.computeCoefficients();
    // The product is just under 56112, because 1.67f is slightly less than 1.67, and the fraction
    // is cut off.
    EXPECT_EQ(m.holdSamples, 56111);

    // With no frames the per-block filters stand still.
    m.blockLength = 0;
    m.computeCoefficients();
    const float perBlock[] = {m.smoothSlowCoef, m.smoothFastCoef, m.crestRiseCoef, m.crestFallCoef};
    for (float coef : perBlock)
        EXPECT_EQ(coef, 1.0f);
    const float gains[] = {m.smoothSlowGain, m.smoothFastGain, m.crestRiseGain, m.crestFallGain};
    for (float gain : gains)
        EXPECT_EQ(gain, 0.0f);
}

struct OverCase {
    const char* name;
    std::vector<std::vector<float>> blocks; // measured one after the other
    float expectedMax;
};

// Lets a failing case be shown by its name instead of the bytes of the structure.
void PrintTo(const OverCase& c, std::ostream* os)
{
    *os << c.name;
}

class OverRuleTest : public ::testing::TestWithParam<OverCase> {};

// In 0.5, t, t, t, 0.2 with t = 0.99995, the second and third t are the two repeats and the
// maximum becomes 1.0. A fourth t makes three repeats, and the maximum stays at t.
TEST_P(OverRuleTest, ExactlyTwoRepeatsOfTheRunningMaximumReadFullScale)
{
    const OverCase& c = GetParam();
    for (int channel = 0; channel < 2; ++channel) {
        Meter meter;
        for (const std::vector<float>& block : c.blocks) {
            // The other channel is fed zeros, so its maximum must stay at 0 and a mix-up between
            // the channels cannot pass.
            const std::vector<float> zeros(block.size(), 0.0f);
            meter.measure(channel == 0 ? block : zeros, channel == 0 ? zeros : block);
        }
        const float measured = channel == 0 ? meter.m.maxL : meter.m.maxR;
        const float silent = channel == 0 ? meter.m.maxR : meter.m.maxL;
        EXPECT_EQ(measured, c.expectedMax) << "channel " << channel;
        EXPECT_EQ(silent, 0.0f) << "channel " << channel;
        EXPECT_EQ(channel == 0 ? meter.readings.maxL : meter.readings.maxR, c.expectedMax);
    }
}

// Above the 0.9999 threshold but below 1, so a maximum lifted to full scale can be told from one
// that was only measured.
const float kNearTop = 0.99995f;

INSTANTIATE_TEST_SUITE_P(
    Runs, OverRuleTest,
    ::testing::Values(OverCase{"ThreeEqualTopSamples", {{0.5f, kNearTop, kNearTop, kNearTop, 0.2f}}, 1.0f},
                      OverCase{"FourEqualTopSamples", {{0.5f, kNearTop, kNearTop, kNearTop, kNearTop, 0.2f}}, kNearTop},
                      OverCase{"TwoEqualTopSamples", {{0.5f, kNearTop, kNearTop, 0.2f}}, kNearTop},
                      OverCase{"SignsDoNotMatter", {{-kNearTop, kNearTop, -kNearTop}}, 1.0f},
                      OverCase{"TwoRunsOfOneRepeat", {{0.5f, 0.5f, kNearTop, kNearTop}}, 1.0f},
                      OverCase{"BrokenRunDoesNotCount", {{kNearTop, kNearTop, 0.2f, kNearTop}}, kNearTop},
                      OverCase{"FullScaleSampleSetsItDirectly", {{0.2f, 1.0f, 0.3f}}, 1.0f},
                      OverCase{"LouderSampleSetsItDirectly", {{1.5f}}, 1.5f},
                      OverCase{"LowRunAfterAnEarlierTopBlock", {{kNearTop}, {0.1f, 0.1f, 0.1f}}, 1.0f},
                      OverCase{"ThresholdIsAboveNinesNine", {{0.9999f, 0.9999f, 0.9999f}}, 0.9999f}),
    [](const ::testing::TestParamInfo<OverCase>& info) { return std::string(info.param.name); });

// Frames after the raise at which the held peak first falls.
int firstReleaseAfterRaise(StereoMeter& m, const std::vector<int>& equalAt)
{
    // The last index is holdSamples + 2, just where the release is expected; a later one is
    // reported as -1.
    std::vector<float> left(m.holdSamples + 3, 0.0f);
    left[0] = 0.5f;
    for (int k : equalAt)
        left[k] = 0.5f;
    for (size_t k = 0; k < left.size(); ++k) {
        float l = left[k], r = 0.0f;
        m.measureBlock(&l, &r, nullptr, 1);
        // An exact comparison is right here, since a held peak is not recomputed while it holds.
        // The first change must be one multiplication by the release factor.
        if (m.samplePeakL != 0.5f) {
            EXPECT_EQ(m.samplePeakL, static_cast<float>(0.5 * static_cast<double>(m.peakRelease)));
            return static_cast<int>(k);
        }
    }
    return -1;
}

TEST(StereoMeterTest, FirstReleaseFallsOnTheSampleAfterTheHoldAndEqualityDoesNotRestartIt)
{
    // No equal sample, one right after the raise, two in the middle, and one near the end of the
    // hold. In each case the fall must still come at sample 51554.
    const std::vector<std::vector<int>> equalSamples = {{}, {1}, {1000, 1001}, {51552}};
    for (const std::vector<int>& equalAt : equalSamples) {
        StereoMeter m{};
        m.init();
        float l = 0.0f, r = 0.0f;
        m.measureBlock(&l, &r, nullptr, 1); // computes holdSamples
        ASSERT_EQ(m.holdSamples, 51552);
        EXPECT_EQ(firstReleaseAfterRaise(m, equalAt), m.holdSamples + 2) << equalAt.size() << " equal samples";
    }
}

TEST(StereoMeterTest, HoldCountersStopAtTheLargestInt32AndTheReleaseGoesOn)
{
    Meter meter;
    // Gets the coefficients computed before the peak and the counters are planted.
    meter.silence(1);
    meter.m.samplePeakL = meter.m.samplePeakR = 0.5f;
    meter.m.holdCountL = meter.m.holdCountR = INT32_MAX - 1;
    meter.silence(3);
    EXPECT_EQ(meter.m.holdCountL, INT32_MAX);
    EXPECT_EQ(meter.m.holdCountR, INT32_MAX);
    // Three released samples bring the peak to 0.5 times the factor cubed. The counter is at its
    // limit for the second and third, so a release that stopped there would leave the peak too
    // high for this check.
    EXPECT_LT(meter.m.samplePeakL, 0.5f * meter.m.peakRelease * meter.m.peakRelease);
}

TEST(StereoMeterTest, HoldCountersStopAtTheLargestInt32InLongSilentBlocks)
{
    Meter meter;
    meter.silence(512);
    // The left counter would pass the limit within the block and must stop there. The right has
    // room for 600 more, so 512 samples take it to 88 below the limit: the two channels are
    // limited separately.
    meter.m.holdCountL = INT32_MAX - 100;
    meter.m.holdCountR = INT32_MAX - 600;
    meter.silence(512);
    EXPECT_EQ(meter.m.holdCountL, INT32_MAX);
    EXPECT_EQ(meter.m.holdCountR, INT32_MAX - 88);
    // The peak was zero from the start, and releasing it for a whole block must leave it at zero.
    EXPECT_EQ(meter.m.samplePeakL, 0.0f);
}

TEST(StereoMeterTest, BlockPeaksBelowTheSilenceFloorReadZero)
{
    struct Case {
        float peak;
        float expected;
    };
    // The single-precision 1e-4 lies just below the double 1e-4 and so counts as silence.
    const float above = std::nextafter(1e-4f, 1.0f);
    // The last pair shows that the magnitude is what is read: -0.5 gives a block peak of 0.5.
    const Case cases[] = {{0.00009f, 0.0f}, {1e-4f, 0.0f}, {above, above}, {-0.5f, 0.5f}};
    for (const Case& c : cases) {
        Meter meter;
        meter.measure({0.0f, c.peak, 0.0f}, {c.peak, 0.0f, 0.0f});
        EXPECT_EQ(meter.readings.blockPeakL, c.expected) << c.peak;
        EXPECT_EQ(meter.readings.blockPeakR, c.expected) << c.peak;
        // The signal flag follows the floored peak, so a sample under the floor counts as no
        // signal although it is not zero.
        const float present = c.expected != 0.0f ? 1.0f : 0.0f;
        EXPECT_EQ(meter.readings.signalPresentL, present) << c.peak;
        EXPECT_EQ(meter.readings.signalPresentR, present) << c.peak;
    }
}

TEST(StereoMeterTest, ZeroFramesReadNothingAndKeepTheSmoothedValues)
{
    Meter meter;
    meter.measure(testNoise(4096, 1), testNoise(4096, 2));
    // A copy of the whole record, taken before the empty block for comparison.
    const StereoMeter before = meter.m;
    // With 0 frames the null buffers must not be read. The changed length makes the per-block
    // gains 0 and their coefficients 1, which is why the smoothed values stay to the bit.
    meter.m.measureBlock(nullptr, nullptr, &meter.readings, 0);
    EXPECT_EQ(meter.m.smoothMeanSquareL, before.smoothMeanSquareL);
    EXPECT_EQ(meter.m.smoothMeanSquareR, before.smoothMeanSquareR);
    EXPECT_EQ(meter.m.crestL, before.crestL);
    EXPECT_EQ(meter.m.crestR, before.crestR);
    EXPECT_EQ(meter.m.crestStereo, before.crestStereo);
    EXPECT_EQ(meter.readings.blockPeakL, 0.0f);
    EXPECT_EQ(meter.readings.signalPresentL, 0.0f);
    EXPECT_EQ(meter.readings.signalPresentR, 0.0f);
    EXPECT_EQ(meter.m.smoothFastGain, 0.0f);
}

// One block of one silent sample from a prepared state, so that the crest rule is seen alone.
struct CrestCase {
    const char* name;
    float crest;
    float meanSquare;
    float samplePeak;
    float sample;
    enum {
        rise,
        fall,
        decay,
        stay
    } expected;
};

void PrintTo(const CrestCase& c, std::ostream* os)
{
    *os << c.name;
}

class CrestTest : public ::testing::TestWithParam<CrestCase> {};

// A mean square of 0.01 has a root of 0.1, so a held peak of 0.5 gives a target of about 5: a
// crest of 1 rises toward it and one of 10 falls.
TEST_P(CrestTest, FollowsPeakOverRmsOrDecaysInSilence)
{
    const CrestCase& c = GetParam();
    StereoMeter m{};
    m.init();
    // Length and request are set to what the coming block needs, so measureBlock has no reason to
    // recompute and finds the coefficients made here.
    m.blockLength = 1;
    m.recompute = kRecomputeNone;
    m.computeCoefficients();
    m.crestL = c.crest;
    m.meanSquareL = c.meanSquare;
    m.samplePeakL = c.samplePeak;
    float l = c.sample, r = 0.0f;
    StereoMeterReadings readings{};
    m.measureBlock(&l, &r, &readings, 1);

    // Uses the mean square after the block, since the measured sample has already moved it a
    // little. Root and quotient are each rounded to float, as the exact comparison below requires.
    const double root = static_cast<float>(std::sqrt(static_cast<double>(m.meanSquareL)));
    const double target = static_cast<float>(m.samplePeakL / root);
    float expected = c.crest;
    switch (c.expected) {
    case CrestCase::rise:
        expected = static_cast<float>(m.crestRiseCoef * static_cast<double>(c.crest) + m.crestRiseGain * target);
        break;
    case CrestCase::fall:
        expected = static_cast<float>(m.crestFallCoef * static_cast<double>(c.crest) + m.crestFallGain * target);
        break;
    case CrestCase::decay:
        // The decay in silence uses the faster rise coefficient, not the fall one.
        expected = static_cast<float>(static_cast<double>(c.crest) * m.crestRiseCoef);
        break;
    // With a sample of 0.0002 the block is above the silence floor, so it is not silent, yet the
    // mean square is too small to divide by: the crest neither follows nor decays.
    case CrestCase::stay:
        break;
    }
    EXPECT_EQ(m.crestL, expected);
    // Only the reading is scaled by 0.7071; the state keeps the plain ratio.
    EXPECT_EQ(readings.crestL, static_cast<float>(expected * 0.7071));
}

INSTANTIATE_TEST_SUITE_P(
    States, CrestTest,
    ::testing::Values(CrestCase{"RisesTowardAHigherCrest", 1.0f, 0.01f, 0.5f, 0.0f, CrestCase::rise},
                      CrestCase{"FallsTowardALowerCrest", 10.0f, 0.01f, 0.5f, 0.0f, CrestCase::fall},
                      CrestCase{"DecaysOnceTheMeanSquareIsTiny", 3.0f, 1e-11f, 0.5f, 0.0f, CrestCase::decay},
                      CrestCase{"DecaysWhenTheMeanSquareReachesThePeak", 3.0f, 0.5f, 0.5f, 0.0f, CrestCase::decay},
                      CrestCase{"StaysWithATinyMeanSquareAndSignal", 3.0f, 1e-11f, 0.5f, 0.0002f, CrestCase::stay},
                      CrestCase{"StaysWithoutAHeldPeakAboveTheRms", 3.0f, 0.5f, 0.5f, 0.3f, CrestCase::stay}),
    [](const ::testing::TestParamInfo<CrestCase>& info) { return std::string(info.param.name); });

TEST(StereoMeterTest, CrestsAreLeftAloneWithoutAReadingsRecord)
{
    Meter meter;
    meter.measure(testNoise(8192, 3), testNoise(8192, 4));
    const float crests[] = {meter.m.crestL, meter.m.crestR, meter.m.crestStereo};
    std::vector<float> left = testNoise(512, 5), right = testNoise(512, 6);
    // Without a readings record the block is still measured, but the crests are to stand still, so
    // the values saved above must match exactly.
    meter.m.measureBlock(left.data(), right.data(), nullptr, 512);
    EXPECT_EQ(meter.m.crestL, crests[0]);
    EXPECT_EQ(meter.m.crestR, crests[1]);
    EXPECT_EQ(meter.m.crestStereo, crests[2]);
}

TEST(StereoMeterTest, CrestsDecayBlockByBlockInLongSilenceAfterALoudPassage)
{
    Meter meter;
    for (int i = 0; i < 40; ++i)
        meter.measure(testNoise(512, 10 + i), testNoise(512, 100 + i));
    // While the mean square is above 1e-10 and below the held peak's square the crest follows
    // peak over RMS, which grows as the mean square decays; after that it decays.
    float previous = meter.m.crestL;
    bool rose = false;
    int decayingBlocks = 0;
    for (int i = 0; i < 2000; ++i) {
        meter.silence(512);
        const StereoMeter& m = meter.m;
        const double peak = m.samplePeakL;
        // Repeats the meter's own condition on the state after the block, to tell which rule was
        // applied to this block.
        if (m.meanSquareL > 1e-10 && m.meanSquareL < peak * peak) {
            rose = rose || m.crestL > previous;
        } else {
            const float decayed = static_cast<float>(previous * static_cast<double>(m.crestRiseCoef));
            // A result below the smallest normal float is expected as zero, so the crest ends at
            // exactly 0 instead of lingering in the subnormal range.
            EXPECT_EQ(m.crestL, std::fpclassify(decayed) == FP_SUBNORMAL ? 0.0f : decayed) << i;
            ++decayingBlocks;
        }
        previous = m.crestL;
    }
    // Together with the next check this proves that the silence went through both phases;
    // otherwise the loop could pass with one rule never tried.
    EXPECT_TRUE(rose);
    EXPECT_GT(decayingBlocks, 0);
    EXPECT_EQ(meter.m.crestL, 0.0f);
    EXPECT_EQ(meter.m.crestStereo, 0.0f);
}

// The flag says which pair is expected. The choice depends on the mean square divided by the
// smoothed value, so zero denominators have cases of their own.
struct SmoothCase {
    const char* name;
    float meanSquareAfter; // the mean square at the end of the block
    float smoothed;
    bool slow;
};

void PrintTo(const SmoothCase& c, std::ostream* os)
{
    *os << c.name;
}

class SmoothedMeanSquareTest : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(SmoothedMeanSquareTest, TakesTheSlowPairOnlyAboveHalfTheSmoothedValue)
{
    const SmoothCase& c = GetParam();
    StereoMeter m{};
    m.init();
    // Coefficients are made for 512 frames on purpose. At a length of 0 both pairs would be a
    // coefficient of 1 and a gain of 0, and the test could not tell them apart.
    m.blockLength = 512;
    m.computeCoefficients();
    // A 0-frame block that recomputes nothing: the mean square stays as prepared.
    m.blockLength = 0;
    m.recompute = kRecomputeNone;
    m.meanSquareL = c.meanSquareAfter;
    m.smoothMeanSquareL = c.smoothed;
    const float coef = c.slow ? m.smoothSlowCoef : m.smoothFastCoef;
    const float gain = c.slow ? m.smoothSlowGain : m.smoothFastGain;
    m.measureBlock(nullptr, nullptr, nullptr, 0);
    // For 0.6 over 1.0 the slow pair gives about 0.9801 and the fast pair about 0.9674, so a wrong
    // choice is plain to see.
    EXPECT_EQ(m.smoothMeanSquareL, static_cast<float>(gain * static_cast<double>(c.meanSquareAfter) +
                                                      coef * static_cast<double>(c.smoothed)));
}

INSTANTIATE_TEST_SUITE_P(Ratios, SmoothedMeanSquareTest,
                         ::testing::Values(SmoothCase{"AboveHalf", 0.6f, 1.0f, true},
                                           SmoothCase{"ExactlyHalf", 0.5f, 1.0f, false},
                                           SmoothCase{"BelowHalf", 0.1f, 1.0f, false},
                                           SmoothCase{"PositiveOverZero", 0.1f, 0.0f, true},
                                           SmoothCase{"ZeroOverZero", 0.0f, 0.0f, false}),
                         [](const ::testing::TestParamInfo<SmoothCase>& info) { return std::string(info.param.name); });

TEST(StereoMeterTest, CorrelationTendsToOneMinusOneAndZero)
{
    struct Case {
        const char* name;
        int relation; // 1: right = left, -1: right = -left, 0: right silent
        float expected;
    };
    const Case cases[] = {{"Equal", 1, 1.0f}, {"Opposite", -1, -1.0f}, {"OneSilent", 0, 0.0f}};
    for (const Case& c : cases) {
        Meter meter;
        // One second of opposite channels pulls the correlation well toward -1, so the equal and
        // the silent case have to move away from it.
        meter.measure(testNoise(44100, 7), negated(testNoise(44100, 7))); // start from -1
        // Ten more blocks of one second each; with a coefficient of exp(-2.2) per second, about
        // 3e-10 of the starting value is left.
        for (int i = 0; i < 10; ++i) {
            std::vector<float> left = testNoise(44100, 20 + i, 0.5f);
            // From 0.01 upward a sample is limited to plus or minus one, so the products are of
            // full size and the limits are 1 and -1 rather than something smaller.
            for (float& s : left)
                s = s < 0.0f ? s - 0.01f : s + 0.01f; // magnitudes of 0.01 or more
            std::vector<float> right = c.relation == 1    ? left
                                       : c.relation == -1 ? negated(left)
                                                          : std::vector<float>(left.size());
            meter.measure(left, right);
        }
        // Rounded to float at every sample, the recurrence stops about 6e-4 short of +-1.
        EXPECT_NEAR(meter.readings.correlation, c.expected, 1e-3) << c.name;
        EXPECT_EQ(meter.readings.correlation, meter.m.correlation) << c.name;
    }
}

TEST(StereoMeterTest, MonoSumIsWrittenAfterMeasuring)
{
    const std::vector<float> left = testNoise(2048, 30), right = testNoise(2048, 31);
    Meter plain, mono;
    mono.m.monoFlag = 1.0f;
    for (int i = 0; i < 3; ++i) {
        std::vector<float> l = left, r = right;
        plain.measure(left, right);
        // Called directly and not through the wrapper, because the written samples are needed
        // below.
        mono.m.measureBlock(l.data(), r.data(), &mono.readings, 2048);
        // Equal readings in all three blocks show that the sum does not leak into the measurement:
        // a meter that mixed first would read other peaks.
        EXPECT_TRUE(sameBits(plain.readings, mono.readings));
        for (size_t k = 0; k < l.size(); ++k) {
            const float sum = static_cast<float>((static_cast<double>(left[k]) + right[k]) * 0.5);
            ASSERT_EQ(l[k], sum) << k;
            ASSERT_EQ(r[k], sum) << k;
        }
    }
}

TEST(StereoMeterTest, NonFiniteSamplesAreMeasuredAsSilenceAndPassUnchanged)
{
    const float bad[] = {kNaN, kInf, -kInf};
    for (int channel = 0; channel < 2; ++channel) {
        for (float sample : bad) {
            // The clean meter gets a zero where the dirty one gets the bad sample, and from then
            // on the two must agree to the bit. Only the dirty one has mono on, which leaves the
            // readings the same.
            Meter clean, dirty;
            dirty.m.monoFlag = 1.0f;
            std::vector<float> input[2] = {testNoise(256, 41), testNoise(256, 40)};
            std::vector<float> cleanInput[2] = {input[0], input[1]};
            input[channel][100] = sample;
            cleanInput[channel][100] = 0.0f;
            std::vector<float> l = input[0], r = input[1];
            dirty.m.measureBlock(l.data(), r.data(), &dirty.readings, 256);
            clean.measure(cleanInput[0], cleanInput[1]);
            EXPECT_TRUE(sameBits(clean.readings, dirty.readings)) << channel << " " << sample;
            // Nothing of the bad sample is left in the state: the next blocks agree as well.
            for (int block = 0; block < 3; ++block) {
                const std::vector<float> left = testNoise(256, 50 + block), right = testNoise(256, 60 + block);
                clean.measure(left, right);
                dirty.measure(left, right);
                EXPECT_TRUE(sameBits(clean.readings, dirty.readings)) << channel << " " << sample << " block " << block;
            }
            // The output does carry the bad value: the sum with an infinity is infinite, and with
            // a not-a-number it is one. That case needs isnan, as such a value is not equal to
            // itself.
            const float mono = static_cast<float>((static_cast<double>(input[0][100]) + input[1][100]) * 0.5);
            for (float written : {l[100], r[100]}) {
                EXPECT_EQ(std::isnan(written), std::isnan(mono)) << channel << " " << sample;
                if (!std::isnan(mono)) {
                    EXPECT_EQ(written, mono) << channel << " " << sample;
                }
            }
            // The neighbouring sample must be an ordinary sum, so the bad one affects its own
            // position only.
            const float before = static_cast<float>((static_cast<double>(input[0][99]) + input[1][99]) * 0.5);
            EXPECT_EQ(l[99], before);
            EXPECT_EQ(r[99], before);
        }
    }
}

// The largest float is a finite sample, whether it is read on its own (the first and the last
// samples of a block of 64) or with three others, as at index 5: it raises the held peak above
// everything else in the block, and the maximum with it.
TEST(StereoMeterTest, TheLargestFloatIsMeasuredWhereverTheBlockScanReadsIt)
{
    for (int at : {0, 5, 63}) {
        Meter meter;
        // Sets both held peaks to 0.5, above the noise that follows, so the right one must remain
        // unchanged.
        meter.measure({0.5f}, {0.5f});
        std::vector<float> left = testNoise(64, 70, 0.25f);
        left[at] = FLT_MAX;
        meter.measure(left, testNoise(64, 71, 0.25f));
        EXPECT_EQ(meter.m.samplePeakL, FLT_MAX) << at;
        // The raise sets the counter to 0 and each later sample adds one: at index 5 of 64 that
        // leaves 58, which also shows the exact sample where the peak was found.
        EXPECT_EQ(meter.m.holdCountL, 63 - at) << at;
        EXPECT_EQ(meter.readings.maxL, FLT_MAX) << at;
        EXPECT_EQ(meter.readings.blockPeakL, FLT_MAX) << at;
        EXPECT_EQ(meter.readings.samplePeakR, 0.5f) << at;
    }
}

TEST(StereoMeterTest, LongSilenceLeavesNoDenormalLevelAndKeepsTheExactCorrelation)
{
    Meter meter;
    for (int i = 0; i < 40; ++i)
        meter.measure(testNoise(4410, 50 + i), negated(testNoise(4410, 50 + i)));
    ASSERT_LT(meter.m.correlation, -0.9f);
    for (int i = 0; i < 12000; ++i) // about 140 s
        meter.silence(512);
    // A reference, so the correlation compared at the end is the one after the extra block, not a
    // copy from here.
    const StereoMeter& m = meter.m;
    // The correlation is left out of this list on purpose; it is allowed to be subnormal and is
    // checked separately below.
    const float state[] = {m.samplePeakL,       m.samplePeakR, m.meanSquareL, m.meanSquareR, m.smoothMeanSquareL,
                           m.smoothMeanSquareR, m.crestL,      m.crestR,      m.crestStereo};
    for (float v : state)
        EXPECT_NE(std::fpclassify(v), FP_SUBNORMAL) << v;
    EXPECT_EQ(m.samplePeakL, 0.0f);
    EXPECT_EQ(m.meanSquareL, 0.0f);
    // Its sign is its text, so it decays as the float arithmetic has it: to a subnormal below
    // zero that the per-sample factor, rounded at every sample, no longer moves.
    const float settled = m.correlation;
    EXPECT_LT(settled, 0.0f);
    EXPECT_EQ(std::fpclassify(settled), FP_SUBNORMAL);
    meter.silence(512);
    EXPECT_EQ(m.correlation, settled);
}

TEST(StereoMeterTest, ResetClearsPeaksMeansMaximaAndCrestsOnly)
{
    StereoMeter* m = stereoMeterCreate();
    std::vector<float> left = testNoise(8192, 60), right = testNoise(8192, 61);
    float* channels[] = {left.data(), right.data()};
    StereoMeterReadings readings{};
    StereoMeterReadings* out = &readings;
    ASSERT_EQ(stereoMeterProcess(m, 44100, channels, 8192, &out), 1);
    // Both flags and the recompute request are set to values that a full init would change, so the
    // checks can tell this reset from one.
    m->monoFlag = 1.0f;
    m->resetFlag = 1.0f;
    m->recompute = kRecomputeNone;
    // Copied by value, since the reset works on the record in place.
    const StereoMeter before = *m;
    EXPECT_EQ(stereoMeterReset(m), m);
    const float cleared[] = {m->samplePeakL, m->samplePeakR, m->meanSquareL, m->meanSquareR, m->maxL,
                             m->maxR,        m->crestL,      m->crestR,      m->crestStereo};
    for (float v : cleared)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(m->holdCountL, 0);
    EXPECT_EQ(m->holdCountR, 0);
    EXPECT_EQ(m->recompute, kRecomputeForNewState);
    // The smoothed mean squares and the correlation run on through a reset, and so do the flags
    // and the coefficients.
    EXPECT_EQ(m->smoothMeanSquareL, before.smoothMeanSquareL);
    EXPECT_EQ(m->smoothMeanSquareR, before.smoothMeanSquareR);
    EXPECT_EQ(m->correlation, before.correlation);
    EXPECT_EQ(m->monoFlag, 1.0f);
    EXPECT_EQ(m->resetFlag, 1.0f);
    EXPECT_EQ(m->meanSquareCoef, before.meanSquareCoef);
    EXPECT_EQ(stereoMeterReset(nullptr), nullptr);
    stereoMeterDestroy(m);
    // Destroying a null handle has to be accepted, just as resetting one is.
    stereoMeterDestroy(nullptr);
}

TEST(StereoMeterTest, SetParameterStoresTheTwoFlagsAndAsksForARecompute)
{
    struct Case {
        int index;
        bool stored;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        StereoMeter* m = stereoMeterCreate();
        // Clears the request left by creation, so that one seen afterwards comes from the call
        // under test.
        m->recompute = kRecomputeNone;
        EXPECT_EQ(stereoMeterSetParameter(m, c.index, 0.75f), 0);
        EXPECT_EQ(m->monoFlag, c.index == 0 ? 0.75f : 0.0f) << c.index;
        EXPECT_EQ(m->resetFlag, c.index == 1 ? 0.75f : 0.0f) << c.index;
        // An index outside 0 and 1 must change neither flag and ask for nothing, although the call
        // returns 0 just the same.
        EXPECT_EQ(m->recompute, c.stored ? kRecomputeForRequest : kRecomputeNone) << c.index;
        stereoMeterDestroy(m);
    }
    EXPECT_EQ(stereoMeterSetParameter(nullptr, 0, 1.0f), 0);
}

// The flag is on when it is not zero, and -0.0 is zero: set through the handle, it leaves the
// samples as they are.
TEST(StereoMeterTest, AMonoFlagSetThroughTheHandleIsOnWhenNotZero)
{
    struct Case {
        float flag;
        bool on;
    };
    // Includes the smallest subnormal and a not-a-number: both compare unequal to zero and so
    // count as on, which a test for greater than zero would miss.
    const Case cases[] = {{0.0f, false}, {-0.0f, false}, {1.0f, true}, {-1.0f, true}, {1e-45f, true}, {kNaN, true}};
    for (const Case& c : cases) {
        StereoMeter* m = stereoMeterCreate();
        EXPECT_EQ(stereoMeterSetParameter(m, 0, c.flag), 0);
        std::vector<float> left(64, 0.25f), right(64, 0.75f);
        float* channels[] = {left.data(), right.data()};
        ASSERT_EQ(stereoMeterProcess(m, 44100, channels, 64, nullptr), 1);
        // 0.25 and 0.75 average to 0.5 without rounding, so whole buffers can be compared exactly.
        EXPECT_EQ(left, std::vector<float>(64, c.on ? 0.5f : 0.25f)) << c.flag;
        EXPECT_EQ(right, std::vector<float>(64, c.on ? 0.5f : 0.75f)) << c.flag;
        stereoMeterDestroy(m);
    }
}

TEST(StereoMeterTest, ResetRequestClearsOnlyTheMaximaAtTheNextBlock)
{
    Meter meter;
    meter.measure({0.9f, 0.2f}, {0.8f, 0.1f});
    stereoMeterSetParameter(&meter.m, 1, 1.0f);
    EXPECT_EQ(meter.m.maxL, 0.9f); // carried out by the next block
    // The hold lasts far longer than these few samples, so the peak of 0.9 must survive the reset
    // request while the maximum drops to 0.3.
    const float held = meter.m.samplePeakL;
    meter.measure({0.3f, 0.1f}, {0.2f, 0.1f});
    EXPECT_EQ(meter.readings.maxL, 0.3f);
    EXPECT_EQ(meter.readings.maxR, 0.2f);
    EXPECT_EQ(meter.m.resetFlag, 0.0f);
    EXPECT_EQ(meter.m.samplePeakL, held);
}

TEST(StereoMeterTest, ProcessRefusesMissingBuffersAndFollowsTheRate)
{
    StereoMeter* m = stereoMeterCreate();
    std::vector<float> left(64, 0.25f), right(64, 0.5f);
    float* both[] = {left.data(), right.data()};
    float* none[] = {nullptr, nullptr};
    float* onlyLeft[] = {left.data(), nullptr};
    float* onlyRight[] = {nullptr, right.data()};
    EXPECT_EQ(stereoMeterProcess(nullptr, 44100, both, 64, nullptr), 0);
    // The refused calls ask for 48 kHz, so the unchanged rate checked below proves that nothing is
    // taken over before the buffers are accepted.
    EXPECT_EQ(stereoMeterProcess(m, 48000, none, 64, nullptr), 0);
    EXPECT_EQ(stereoMeterProcess(m, 48000, onlyLeft, 64, nullptr), 0);
    EXPECT_EQ(stereoMeterProcess(m, 48000, onlyRight, 64, nullptr), 0);
    EXPECT_EQ(stereoMeterProcess(m, 48000, nullptr, 64, nullptr), 0);
    EXPECT_EQ(m->sampleRate, 44100);
    EXPECT_EQ(m->maxL, 0.0f);

    // A valid pointer to a null record: the block is measured, as the maximum shows, but the crest
    // stays at 0 as it does without readings.
    StereoMeterReadings* noReadings = nullptr;
    EXPECT_EQ(stereoMeterProcess(m, 48000, both, 64, &noReadings), 1);
    EXPECT_EQ(m->sampleRate, 48000);
    EXPECT_EQ(m->holdSamples, 56111);
    EXPECT_EQ(m->maxL, 0.25f);
    EXPECT_EQ(m->crestL, 0.0f);

    StereoMeterReadings readings{};
    StereoMeterReadings* out = &readings;
    EXPECT_EQ(stereoMeterProcess(m, 48000, both, 64, &out), 1);
    EXPECT_EQ(readings.maxR, 0.5f);
    EXPECT_EQ(readings.samplePeakMax, 0.5f);
    // The request is used up by the measured block, so a further block of the same rate and length
    // has nothing to recompute.
    EXPECT_EQ(m->recompute, kRecomputeNone);
    stereoMeterDestroy(m);
}

} // namespace
