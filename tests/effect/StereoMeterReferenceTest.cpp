// The meter record against a literal, unoptimised model of its measurement: every reading must
// agree to the bit, except where the model holds a level below the smallest normal float, which
// the record keeps out of its arithmetic as zero. The correlation agrees to the bit everywhere:
// its sign is its text.

#include "StereoMeter.h"
#include "TestNoise.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Each step as written, in double arithmetic with a float at every store.
struct Reference {
    // Index 0 is left and 1 is right. The held peak and the mean square move at each sample, the
    // smoothed mean square once a block, and the maximum falls back only on a reset request.
    float samplePeak[2] = {}, meanSquare[2] = {}, smoothMeanSquare[2] = {}, max[2] = {};
    float crest[2] = {}, crestStereo = 0, correlation = 0;
    // Samples since the held peak was last raised; the release starts once this has passed
    // holdSamples.
    int32_t holdCount[2] = {};
    int32_t holdSamples = 0, blockLength = 0, sampleRate = 44100;
    // Starts true, so the first block computes the coefficients even when its length equals the
    // initial blockLength of 0.
    bool recompute = true;
    float monoFlag = 0, resetFlag = 0;
    // These work once per sample and depend on the rate alone.
    float peakRelease = 0, msCoef = 0, msGain = 0, corrCoef = 0, corrGain = 0;
    // These work once per block, so they must be computed again when the block length changes.
    float slowCoef = 0, slowGain = 0, fastCoef = 0, fastGain = 0, riseCoef = 0, riseGain = 0, fallCoef = 0,
          fallGain = 0;

    // Takes the coefficient after its rounding to float, so a pair adds up to one as closely as
    // floats allow; a gain from the unrounded exponential could differ in its last bits.
    static float gain(float coef) { return static_cast<float>(1.0 - coef); }

    void coefficients()
    {
        const double sr = sampleRate, n = blockLength;
        // The cast truncates, and 1.67f lies just below 1.67. At 48 kHz the product is about
        // 56111.9986 and gives 56111, where the decimal 1.67 x 0.7 x 48000 would be 56112.
        holdSamples = static_cast<int32_t>(sr * static_cast<double>(1.67f) * 0.7);
        peakRelease = static_cast<float>(std::exp(-2.2 / (0.01 * sr)));
        msCoef = static_cast<float>(std::exp(-2.2 / (0.5 * sr)));
        corrCoef = static_cast<float>(std::exp(-2.2 / sr));
        // The exponent grows with the frame count, so the decay per second stays the same for
        // differing block lengths. A block of 0 frames gives exp(0) = 1 and a gain of 0, which
        // freezes the filter.
        slowCoef = static_cast<float>(std::exp(-2.2 * n / (0.5 * sr)));
        fastCoef = static_cast<float>(std::exp(-2.2 * n / (0.3 * sr)));
        riseCoef = fastCoef;
        fallCoef = static_cast<float>(std::exp(-2.2 * n / (static_cast<double>(1.67f) * sr)));
        msGain = gain(msCoef);
        corrGain = gain(corrCoef);
        slowGain = gain(slowCoef);
        fastGain = gain(fastCoef);
        riseGain = gain(riseCoef);
        fallGain = gain(fallCoef);
    }

    static float limit(double x) { return static_cast<float>(x < -1.0 ? -1.0 : x > 1.0 ? 1.0 : x); }

    // Moves a crest one block toward its target, quickly when rising and slowly when falling. The
    // target stays a double because the stereo crest passes one that was never rounded to float,
    // while the channel crests round theirs first.
    void crestToward(float& c, double target)
    {
        if (c < target)
            c = static_cast<float>(riseCoef * static_cast<double>(c) + riseGain * target);
        else
            c = static_cast<float>(fallCoef * static_cast<double>(c) + fallGain * target);
    }

    // Per-sample state is brought up to date first, then the block's peak, maximum and smoothing,
    // and last the crests, which need the final held peak and mean square. The buffers are written
    // only when the mono flag is set.
    void measure(float* buffers[2], StereoMeterReadings& out, int n)
    {
        if (recompute || n != blockLength) {
            // A reset request is looked at only inside this branch, so a caller that sets the flag
            // must also ask for a recompute or the request waits for a change of block length.
            // Just the maxima are cleared; held peaks and crests go on.
            if (resetFlag != 0) {
                resetFlag = 0;
                max[0] = max[1] = 0;
            }
            blockLength = n;
            coefficients();
            recompute = false;
        }
        float m[2] = {0, 0};
        int32_t repeats[2] = {0, 0};
        // False until a sample rises above zero, so leading zeros, though equal to the starting
        // maximum, are not counted as repeats.
        bool run[2] = {false, false};
        for (int k = 0; k < n; ++k) {
            // Both samples are read before either buffer is written, and no earlier. When the
            // buffers overlap, a mono sum stored at this step may be an input of a later one.
            const float in[2] = {buffers[0][k], buffers[1][k]};
            for (int c = 0; c < 2; ++c) {
                const float a = std::fabs(in[c]);
                if (a == m[c] && run[c]) {
                    ++repeats[c];
                } else if (a > m[c]) {
                    // A new maximum keeps the repeats counted so far: 0.5, 0.5, 0.99995, 0.99995
                    // ends with two, one from each level.
                    m[c] = a;
                    run[c] = true;
                } else {
                    // A lower sample ends the run. A later sample equal to the maximum does not
                    // resume it; it takes a higher one to start counting again.
                    run[c] = false;
                }
                // Strictly greater, so a sample equal to the held peak does not restart the hold.
                if (a > samplePeak[c]) {
                    samplePeak[c] = a;
                    holdCount[c] = 0;
                } else {
                    // The comparison uses the count before the increment. With holdSamples at 3,
                    // the samples after a raise see 0, 1, 2, 3 and 4, so the fifth is the first to
                    // release: holdSamples + 2 samples after the raise.
                    const int32_t before = holdCount[c]++;
                    if (before > holdSamples)
                        samplePeak[c] = static_cast<float>(samplePeak[c] * static_cast<double>(peakRelease));
                }
                if (a > max[c])
                    max[c] = a;
                // The square is rounded to float before it enters the filter. Keeping it in double
                // would change the low bits of the mean square, and the comparison is made on
                // bits.
                const float square = static_cast<float>(static_cast<double>(in[c]) * in[c]);
                meanSquare[c] = static_cast<float>(msGain * static_cast<double>(square) +
                                                   msCoef * static_cast<double>(meanSquare[c]));
            }
            // With the factor of 100, samples of 0.01 or more in magnitude count as plus or minus
            // one, so mostly the signs matter: 0.5 with -0.3 adds -1, while 0.005 with 0.5 adds
            // about 0.5.
            const double u = limit(100.0 * in[0]), v = limit(100.0 * in[1]);
            correlation = static_cast<float>(corrGain * (u * v) + corrCoef * static_cast<double>(correlation));
            if (monoFlag != 0) {
                // Added and halved in double, then rounded once. It comes after this sample's
                // peaks, mean squares and correlation have been taken from the unmixed input.
                const float mono = static_cast<float>((static_cast<double>(in[0]) + in[1]) * 0.5);
                buffers[0][k] = buffers[1][k] = mono;
            }
        }
        for (int c = 0; c < 2; ++c) {
            // From here on a block peak of exactly 0 stands for silence, and the crest decay and
            // the signal flags test for it. The maximum and the held peak are not floored.
            if (m[c] < 1e-4)
                m[c] = 0;
            // Exactly two repeats are needed, that is three equal magnitudes in one run; a fourth
            // makes three repeats and leaves the maximum alone. The repeats belong to this block
            // but the maximum may come from an earlier one, so a quiet run can lift it as well.
            if (max[c] > 0.9999 && repeats[c] == 2)
                max[c] = 1.0f;
            // Division by zero is relied on: a positive mean square over 0 is infinite and takes
            // the slow pair, while 0 over 0 is not a number, compares false and takes the fast
            // one.
            const bool slow = static_cast<double>(meanSquare[c]) / smoothMeanSquare[c] > 0.5;
            smoothMeanSquare[c] =
                static_cast<float>((slow ? slowGain : fastGain) * static_cast<double>(meanSquare[c]) +
                                   (slow ? slowCoef : fastCoef) * static_cast<double>(smoothMeanSquare[c]));
        }
        for (int c = 0; c < 2; ++c) {
            const double peak = samplePeak[c];
            // Three outcomes: with a usable mean square below the held peak's square the crest
            // follows peak over RMS; otherwise it decays if the block was silent, and stays as it
            // is if there was signal.
            if (meanSquare[c] > 1e-10 && meanSquare[c] < peak * peak) {
                const float root = static_cast<float>(std::sqrt(static_cast<double>(meanSquare[c])));
                crestToward(crest[c], static_cast<float>(peak / root));
            } else if (m[c] == 0) {
                crest[c] = static_cast<float>(crest[c] * static_cast<double>(riseCoef));
            }
        }
        const double sum = static_cast<double>(meanSquare[0]) + meanSquare[1];
        const double p0 = samplePeak[0], p1 = samplePeak[1];
        // The louder held peak over the RMS of both channels together. Both must have a mean
        // square below their peak's square, so a channel that has been zero throughout fails with
        // 0 < 0, and the stereo crest then moves only by the silent decay.
        if (sum > 1e-10 && meanSquare[0] < p0 * p0 && meanSquare[1] < p1 * p1)
            crestToward(crestStereo, (p0 > p1 ? p0 : p1) / std::sqrt(sum / 2));
        else if (m[0] == 0 && m[1] == 0)
            crestStereo = static_cast<float>(crestStereo * static_cast<double>(riseCoef));

        // Scaling is applied to the readings alone and never fed back into the state. A full-scale
        // sine has a root of about 0.7071 and so reads an RMS of 1.0; a square wave's crest of 1
        // reads 0.7071.
        out.blockPeakL = m[0];
        out.blockPeakR = m[1];
        const float rootL = static_cast<float>(std::sqrt(static_cast<double>(smoothMeanSquare[0])));
        const float rootR = static_cast<float>(std::sqrt(static_cast<double>(smoothMeanSquare[1])));
        out.rmsL = static_cast<float>(rootL * 1.4142);
        out.rmsR = static_cast<float>(rootR * 1.4142);
        out.maxL = max[0];
        out.maxR = max[1];
        out.crestL = static_cast<float>(crest[0] * 0.7071);
        out.samplePeakL = samplePeak[0];
        out.crestR = static_cast<float>(crest[1] * 0.7071);
        out.samplePeakR = samplePeak[1];
        out.crestStereo = static_cast<float>(crestStereo * 0.7071);
        out.samplePeakMax = samplePeak[0] > samplePeak[1] ? samplePeak[0] : samplePeak[1];
        out.signalPresentL = m[0] != 0 ? 1.0f : 0.0f;
        out.signalPresentR = m[1] != 0 ? 1.0f : 0.0f;
        out.correlation = correlation;
    }
};

// Equal to the bit, or off only by what the record's flushed levels can give: a level (not the
// correlation) where both are below the smallest normal float with the same sign; an RMS reading
// whose smoothed mean squares differ by less than twice it: the flushed mean squares were each
// below it and the smoothing has a gain of one, and the smoothed value is flushed once below it.
::testing::AssertionResult agrees(const char* name, float actual, float expected)
{
    // Comparing bytes is stricter than ==: it tells 0.0 from -0.0, and it accepts a not-a-number
    // whose bits are the same.
    if (std::memcmp(&actual, &expected, sizeof actual) == 0)
        return ::testing::AssertionSuccess();
    // The name selects the rule, so the strings passed by the callers matter: an RMS reading must
    // start with "rms", and "correlation" must be spelled out to be kept from the tolerance for
    // small levels.
    if (std::strncmp(name, "rms", 3) == 0) {
        // Undoes the scaling and the root, because the tolerance is stated for the smoothed mean
        // square. A tiny difference there is far larger after the root: 1e-38 becomes 1e-19.
        const double a = actual / 1.4142, e = expected / 1.4142;
        if (std::fabs(a * a - e * e) < 2.0 * FLT_MIN)
            return ::testing::AssertionSuccess();
    } else if (std::strcmp(name, "correlation") != 0 && std::fabs(actual) < FLT_MIN && std::fabs(expected) < FLT_MIN &&
               (actual < 0.0f) == (expected < 0.0f)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << name << " is " << actual << ", the model gives " << expected;
}

// Checks with EXPECT rather than ASSERT, so one differing block reports each reading that is off
// along with its index.
void expectAgreement(const StereoMeterReadings& a, const StereoMeterReadings& e, int block)
{
    EXPECT_TRUE(agrees("blockPeakL", a.blockPeakL, e.blockPeakL)) << "block " << block;
    EXPECT_TRUE(agrees("blockPeakR", a.blockPeakR, e.blockPeakR)) << "block " << block;
    EXPECT_TRUE(agrees("rmsL", a.rmsL, e.rmsL)) << "block " << block;
    EXPECT_TRUE(agrees("rmsR", a.rmsR, e.rmsR)) << "block " << block;
    EXPECT_TRUE(agrees("maxL", a.maxL, e.maxL)) << "block " << block;
    EXPECT_TRUE(agrees("maxR", a.maxR, e.maxR)) << "block " << block;
    EXPECT_TRUE(agrees("crestL", a.crestL, e.crestL)) << "block " << block;
    EXPECT_TRUE(agrees("samplePeakL", a.samplePeakL, e.samplePeakL)) << "block " << block;
    EXPECT_TRUE(agrees("crestR", a.crestR, e.crestR)) << "block " << block;
    EXPECT_TRUE(agrees("samplePeakR", a.samplePeakR, e.samplePeakR)) << "block " << block;
    EXPECT_TRUE(agrees("crestStereo", a.crestStereo, e.crestStereo)) << "block " << block;
    EXPECT_TRUE(agrees("samplePeakMax", a.samplePeakMax, e.samplePeakMax)) << "block " << block;
    EXPECT_TRUE(agrees("signalPresentL", a.signalPresentL, e.signalPresentL)) << "block " << block;
    EXPECT_TRUE(agrees("signalPresentR", a.signalPresentR, e.signalPresentR)) << "block " << block;
    EXPECT_TRUE(agrees("correlation", a.correlation, e.correlation)) << "block " << block;
}

enum class Kind {
    programme,
    opposite,
    nearTop,
    tiny,
    faint,
    silence
};

// A number of blocks of one kind and length. A frame count of 0 is allowed and measures empty
// blocks.
struct Stretch {
    Kind kind;
    int blocks;
    int frames;
};

// The caller's position n runs on across blocks and stretches, so the envelope and the modulo
// patterns continue rather than restart. The generator is shared as well, so a change to the order
// of draws changes the signal that follows.
void fill(Kind kind, std::mt19937& random, std::vector<float>& left, std::vector<float>& right, int64_t& n)
{
    std::normal_distribution<float> gauss(0.0f, 0.25f);
    for (size_t k = 0; k < left.size(); ++k, ++n) {
        const float envelope = static_cast<float>(0.5 + 0.5 * std::sin(n / 7000.0));
        switch (kind) {
        case Kind::programme:
            left[k] = envelope * gauss(random);
            // Part of the left channel plus noise of its own, which makes the channels correlated
            // but not equal.
            right[k] = 0.6f * left[k] + 0.4f * envelope * gauss(random);
            break;
        case Kind::opposite:
            left[k] = gauss(random);
            right[k] = -left[k];
            break;
        case Kind::nearTop: // runs of equal magnitudes at the top, for the over rule
            // The sign alternates within the three samples, so the run counts only if magnitudes
            // are compared. Normally that gives two repeats on the left, while the right has two
            // samples at 1.0, hence one repeat and a maximum already at full scale.
            left[k] = (n % 97) < 3 ? ((n % 2) ? 0.99995f : -0.99995f) : 0.5f * gauss(random);
            right[k] = (n % 89) < 2 ? 1.0f : 0.3f * gauss(random);
            break;
        case Kind::tiny:
            // The samples are around 2.5e-22 and still normal floats, but their squares, near
            // 6e-44, are below the smallest normal one.
            left[k] = 1e-21f * gauss(random);
            // Subnormal samples of 0, 1e-40 and 2e-40, whose squares round to 0 in float.
            right[k] = 1e-40f * (k % 3);
            break;
        case Kind::faint: // after a long silence the correlation is subnormal; this moves it
            // Times 100 on both sides and multiplied, typical samples give about 6e-36; the
            // correlation's gain of about 5e-5 brings that near 3e-40, within the subnormal range.
            left[k] = 1e-19f * gauss(random);
            right[k] = (n % 2) ? left[k] : 0.0f;
            break;
        case Kind::silence:
            left[k] = right[k] = 0.0f;
            break;
        }
    }
}

TEST(StereoMeterReferenceTest, ReadingsMatchTheLiteralModelExceptFlushedSubnormalLevels)
{
    // clang-format off
    const Stretch script[] = {
        {Kind::programme, 200, 512},
        {Kind::nearTop, 40, 512},
        {Kind::opposite, 100, 2048},
        {Kind::silence, 3000, 2048},
        {Kind::tiny, 50, 512},
        {Kind::programme, 60, 33},
        {Kind::silence, 5, 0},
        {Kind::nearTop, 20, 1},
        {Kind::programme, 300, 32},
        {Kind::silence, 800, 512},
        {Kind::opposite, 30, 512},
        {Kind::silence, 2000, 2048},
        {Kind::faint, 20, 512},
        {Kind::programme, 100, 512},
    };
    // clang-format on
    StereoMeter meter{};
    meter.init();
    Reference model;
    std::mt19937 random(99);
    int64_t n = 0;
    int block = 0;
    bool modelWentDenormal = false;
    for (const Stretch& stretch : script) {
        for (int b = 0; b < stretch.blocks; ++b, ++block) {
            if (block % 500 == 250) { // a reset request now and then, and the mono sum
                // Both sides get the flag and the recompute request together, since the model
                // looks at the flag only when it recomputes.
                meter.resetFlag = model.resetFlag = 1.0f;
                meter.recompute = kRecomputeForRequest;
                model.recompute = true;
            }
            // Switches every 300 blocks, so the sum is off for blocks 0 to 299, on for 300 to 599,
            // and so on across the stretches.
            meter.monoFlag = model.monoFlag = (block / 300) % 2 ? 1.0f : 0.0f;
            std::vector<float> left(stretch.frames), right(stretch.frames);
            fill(stretch.kind, random, left, right, n);
            // Copied before either side runs: with mono on, each writes its sums into its own
            // buffers, and these are compared afterwards.
            std::vector<float> modelLeft = left, modelRight = right;
            float* buffers[] = {modelLeft.data(), modelRight.data()};
            StereoMeterReadings actual{}, expected{};
            meter.measureBlock(left.data(), right.data(), &actual, stretch.frames);
            model.measure(buffers, expected, stretch.frames);
            expectAgreement(actual, expected, block);
            ASSERT_EQ(left, modelLeft) << "block " << block;
            ASSERT_EQ(right, modelRight) << "block " << block;
            // State carries over from block to block, so one mismatch would repeat in those that
            // follow; the first differing block is the useful one.
            if (::testing::Test::HasFailure())
                return;
            // Remembers whether the model ever got into the subnormal range. Without this check a
            // shorter script could pass while never reaching the tolerated cases.
            modelWentDenormal = modelWentDenormal || std::fpclassify(model.correlation) == FP_SUBNORMAL ||
                                std::fpclassify(model.meanSquare[0]) == FP_SUBNORMAL;
        }
    }
    // The long silences did reach the range where the record flushes.
    EXPECT_TRUE(modelWentDenormal);
}

TEST(StereoMeterReferenceTest, HeldPeaksAgreeWhereTheHoldEndsOrThePeakRisesInsideABlock)
{
    struct Case {
        const char* name;
        float peak;
        int firstRelease; // the block sample where the hold ends (the frame count: after it)
        float level;      // of the noise measured
    };
    std::mt19937 random(7);
    for (int frames : {5, 33, 512}) {
        const Case cases[] = {
            {"ReleaseOnTheLastSample", 0.5f, frames - 1, 0.1f},
            {"HoldReachesTheLastSample", 0.5f, frames, 0.1f},
            {"ReleaseFromTheMiddle", 0.5f, frames / 2, 0.1f},
            {"ReleasingThroughout", 0.5f, -1000, 0.1f},
            {"RaisedInsideTheBlock", 0.05f, frames / 2, 0.1f},
            {"FallenToZeroInSilence", 0.0f, -1000, 0.0f},
            {"RaisedFromZero", 0.0f, -1000, 0.1f},
        };
        for (const Case& c : cases) {
            StereoMeter meter{};
            meter.init();
            Reference model;
            std::vector<float> left(frames), right(frames);
            float* buffers[] = {left.data(), right.data()};
            StereoMeterReadings actual{}, expected{};
            // An empty passage of the same length first, so that both sides compute their
            // coefficients and holdSamples is known before the state is planted.
            meter.measureBlock(left.data(), right.data(), &actual, frames);
            model.measure(buffers, expected, frames);
            ASSERT_EQ(meter.holdSamples, model.holdSamples);

            // Sample k sees a count of count + k and releases once that exceeds holdSamples, so k
            // = firstRelease is the first to do so. For 5 frames and firstRelease 4 the count is
            // 51549: the samples see 51549 to 51553, and only the last is above 51552.
            const int32_t count = meter.holdSamples + 1 - c.firstRelease;
            meter.samplePeakL = meter.samplePeakR = c.peak;
            model.samplePeak[0] = model.samplePeak[1] = c.peak;
            meter.holdCountL = meter.holdCountR = count;
            model.holdCount[0] = model.holdCount[1] = count;
            left = testNoise(frames, random, c.level);
            right = testNoise(frames, random, 0.5f * c.level);
            std::vector<float> modelLeft = left, modelRight = right;
            // The pointers still refer to the first block's vectors and must be moved to the
            // model's copies, or the model would share buffers with the meter.
            buffers[0] = modelLeft.data();
            buffers[1] = modelRight.data();
            meter.measureBlock(left.data(), right.data(), &actual, frames);
            model.measure(buffers, expected, frames);
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(frames) + " frames");
            expectAgreement(actual, expected, 1);
            // The counters are not among the readings, so a hold that is off by one could stay
            // hidden until a later block.
            EXPECT_EQ(meter.holdCountL, model.holdCount[0]);
            EXPECT_EQ(meter.holdCountR, model.holdCount[1]);
        }
    }
}

// At a negative rate the hold is negative and the release factor above one, infinite at -1 Hz
// (where a release makes a peak of 0 not-a-number): a block may still only count, but only where
// a peak of 0 stays 0. The peaks, counters and maxima agree with the model's sample-by-sample
// rules; the other readings are left out, as the model does not flush its levels.
TEST(StereoMeterReferenceTest, AtANegativeRateTheHeldPeaksAgreeWithTheModel)
{
    // Silence from a zero peak, then a rise, a fall to a lower level and silence again, so peaks
    // are met at zero, raised and released.
    const float levels[] = {0.0f, 0.0f, 0.5f, 0.1f, 0.1f, 0.0f, 0.0f};
    for (int32_t rate : {-44100, -3, -1}) {
        StereoMeter meter{};
        meter.init();
        meter.requestRate(rate);
        Reference model;
        // Set before the first block, whose recompute picks it up. The release factor is then
        // about 1.005 at -44100 Hz and exp(73.3) at -3 Hz, and at -1 Hz holdSamples is -1, so a
        // count of 0 already releases.
        model.sampleRate = rate;
        std::mt19937 random(5);
        int block = 0;
        for (float level : levels) {
            std::vector<float> left = testNoise(64, random, level), right = testNoise(64, random, 0.5f * level);
            std::vector<float> modelLeft = left, modelRight = right;
            float* buffers[] = {modelLeft.data(), modelRight.data()};
            StereoMeterReadings actual{}, expected{};
            meter.measureBlock(left.data(), right.data(), &actual, 64);
            model.measure(buffers, expected, 64);
            SCOPED_TRACE(std::to_string(rate) + " Hz, block " + std::to_string(block++));
            EXPECT_TRUE(agrees("samplePeakL", actual.samplePeakL, expected.samplePeakL));
            EXPECT_TRUE(agrees("samplePeakR", actual.samplePeakR, expected.samplePeakR));
            EXPECT_TRUE(agrees("blockPeakL", actual.blockPeakL, expected.blockPeakL));
            EXPECT_TRUE(agrees("blockPeakR", actual.blockPeakR, expected.blockPeakR));
            EXPECT_TRUE(agrees("maxL", actual.maxL, expected.maxL));
            EXPECT_TRUE(agrees("maxR", actual.maxR, expected.maxR));
            EXPECT_EQ(meter.holdCountL, model.holdCount[0]);
            EXPECT_EQ(meter.holdCountR, model.holdCount[1]);
        }
    }
}

// Buffers that share some of their samples: a mono sum written into one is a later sample of
// the other, and is measured as written. With Mono off they are measured as they are, and
// nothing is written into them.
TEST(StereoMeterReferenceTest, OverlappingBuffersAreMeasuredAsWrittenAndKeptWithMonoOff)
{
    const int frames = 512;
    for (float mono : {1.0f, 0.0f}) {
        for (int distance : {0, 1, 3, 200, -5}) {
            StereoMeter meter{};
            meter.init();
            Reference model;
            meter.monoFlag = model.monoFlag = mono;
            std::mt19937 random(11);
            for (int block = 0; block < 3; ++block) {
                // The spare 210 samples cover the largest offset: at a distance of 200 the right
                // buffer ends at sample 712 of 722.
                const std::vector<float> original = testNoise(frames + 210, random, 0.8f);
                std::vector<float> data = original, modelData = original;
                // For the negative distance the left buffer starts at 5, which puts the right one
                // at 0 and not before the storage.
                const int left = distance < 0 ? 5 : 0, right = left + distance;
                float* buffers[] = {modelData.data() + left, modelData.data() + right};
                StereoMeterReadings actual{}, expected{};
                meter.measureBlock(data.data() + left, data.data() + right, &actual, frames);
                model.measure(buffers, expected, frames);
                SCOPED_TRACE("mono " + std::to_string(mono) + ", distance " + std::to_string(distance));
                expectAgreement(actual, expected, block);
                // Compares the whole storage, so a write outside the two measured ranges would
                // show up too.
                ASSERT_EQ(data, modelData);
                if (mono == 0.0f) {
                    ASSERT_EQ(data, original);
                }
            }
        }
    }
}

} // namespace
