/*
 * Runs the dynamic range meter block by block through a MeterProbe and checks its audio, readings,
 * display values and texts. A typical test builds a state with some blocks, changes one thing,
 * feeds another block and compares, often with exact float equality because the expected value
 * follows the same arithmetic. Time is counted in samples: at 44100 Hz a 512-frame block lasts
 * about 11.6 ms and the two-second display hold is 88200 samples. A request such as clearing the
 * maxima shows in the readings after the next block.
 */
#include "DynamicRangeMeter.h"
#include "MeterProbe.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Returns the text written for a value and reports through handled whether the effect took the
// index. The buffer starts full of # with a terminator in its last byte, so a call that writes
// nothing gives back 31 # characters instead of unset memory.
std::string parameterText(KSEffect& effect, int32_t index, float value, bool* handled = nullptr)
{
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    buffer[31] = '\0';
    const bool ok = effect.formatParameterValue(index, buffer, 31, value);
    if (handled)
        *handled = ok;
    return buffer;
}

// Raw, normalised and text form of every channel.
struct Snapshot {
    float raw[kMeterChannelCount];
    float normalized[kMeterChannelCount];
    std::string text[kMeterChannelCount];

    // Copies the values out, so a snapshot taken before a block can be compared with one taken
    // after it from the same effect.
    explicit Snapshot(MeterProbe& effect)
    {
        for (int32_t c = 0; c < kMeterChannelCount; ++c) {
            raw[c] = effect.getMeterValue(c);
            normalized[c] = effect.getMeterNormalized(c);
            text[c] = effect.text(c);
        }
    }
};

// Uses exact equality on all three forms, without a tolerance. skipSilence leaves out the two
// silence channels, for blocks that may change them while the rest must stand still.
void expectSameChannels(const Snapshot& a, const Snapshot& b, bool skipSilence = false)
{
    for (int32_t c = 0; c < kMeterChannelCount; ++c) {
        if (skipSilence && (c == kMeterSilenceL || c == kMeterSilenceR))
            continue;
        EXPECT_EQ(a.raw[c], b.raw[c]) << "channel " << c;
        EXPECT_EQ(a.normalized[c], b.normalized[c]) << "channel " << c;
        EXPECT_EQ(a.text[c], b.text[c]) << "channel " << c;
    }
}

TEST(DynamicRangeMeterTest, DescribesAStereoEffectWithTwoSwitches)
{
    std::unique_ptr<KSEffect> effect(createEffect(kHostKindDescription, kLayoutUnset));
    // Stops the test if the factory gave null or another class, before the pointer is used below.
    ASSERT_NE(dynamic_cast<DynamicRangeMeter*>(effect.get()), nullptr);
    EXPECT_EQ(effect->getHostKind(), kHostKindDescription);
    EXPECT_EQ(effect->getChannelLayout(), kLayoutUnset);
    EXPECT_EQ(effect->countPrograms(), 1);
    EXPECT_EQ(effect->countParameters(), 2);
    EXPECT_EQ(effect->countHostMeters(), 0);
    EXPECT_EQ(effect->countClipIndicators(), 0);
    EXPECT_EQ(effect->getOptionFlags(), kOptionNoMasterBypass | kOptionNoOffline);
    EXPECT_EQ(effect->getTypeFlags(), 0x802);
    EXPECT_EQ(effect->getStateSize(), 12);
    EXPECT_EQ(effect->getProcessingDelay(), 0);
    EXPECT_EQ(effect->makeEditor(), nullptr);

    struct Config {
        int32_t inputs, outputs;
        bool accepted;
    };
    // Two in and two out is the one accepted pair; the others cover mono, mixed, wider and empty
    // configurations.
    const Config configs[] = {{2, 2, true}, {1, 1, false}, {2, 1, false}, {1, 2, false}, {8, 8, false}, {0, 0, false}};
    for (const Config& c : configs) {
        EXPECT_EQ(effect->acceptsChannelConfig(c.inputs, c.outputs), c.accepted)
            << c.inputs << " in, " << c.outputs << " out";
    }
    // A refused configuration leaves the channel counts as they were, here 0 from the unset
    // layout.
    EXPECT_FALSE(effect->applyChannelConfig(1, 1));
    EXPECT_EQ(effect->countInputs(), 0);
}

TEST(DynamicRangeMeterTest, IsPoweredOnByItsConstructorWithBothSwitchesOff)
{
    std::unique_ptr<KSEffect> effect(createEffect(kHostKindRTAS, kLayoutStereo));
    // Nothing in this test powers the effect on, so processing has to be allowed straight after
    // creation.
    EXPECT_TRUE(effect->canProcessFrames(0));
    EXPECT_TRUE(effect->canProcessFrames(2048));
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(effect->getParameterValue(i), 0.0f);
        EXPECT_EQ(effect->getParameterDefault(i), 0.0f);
        EXPECT_EQ(effect->countParameterSteps(i), 2);
    }
    // Indexes past either end report one step, which sets them apart from the two-step switches.
    EXPECT_EQ(effect->countParameterSteps(2), 1);
    EXPECT_EQ(effect->countParameterSteps(-1), 1);
}

TEST(DynamicRangeMeterTest, NamesItsParametersWithinTheLimit)
{
    MeterProbe effect;
    struct Case {
        int32_t index;
        int32_t max;
        const char* expected;
    };
    // max counts characters without the terminator: Link at max 2 becomes Li, and the zero must be
    // at position 2. Indexes without a parameter give an empty name.
    const Case cases[] = {{0, 31, "Mono"}, {1, 31, "Link"}, {1, 2, "Li"}, {2, 31, ""}, {-1, 31, ""}};
    for (const Case& c : cases) {
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        effect.copyParameterName(c.index, buffer, c.max);
        EXPECT_STREQ(buffer, c.expected) << c.index;
        EXPECT_EQ(buffer[c.max], '\0');
        // The buffer still holds the name, so for the named parameters an empty string shows that
        // this call wrote its terminator.
        effect.copyParameterUnit(c.index, buffer, c.max);
        EXPECT_STREQ(buffer, "");
    }
}

TEST(DynamicRangeMeterTest, FormatsSwitchValuesByTheNearerStep)
{
    MeterProbe effect;
    struct Case {
        int32_t index;
        float value;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0.5f, "On"},
        {0, 0.49f, "Off"},
        {0, 1.0f, "On"},
        {0, 0.0f, "Off"},
        {1, 0.5f, "On"},
        {1, 0.49f, "Off"},
    };
    // clang-format on
    for (const Case& c : cases) {
        bool handled = false;
        EXPECT_EQ(parameterText(effect, c.index, c.value, &handled), c.expected) << c.index << " " << c.value;
        EXPECT_TRUE(handled);
    }
    bool handled = true;
    // There is no parameter 2: the formatter returns false and leaves the buffer alone, so the #
    // filling comes back.
    EXPECT_EQ(parameterText(effect, 2, 1.0f, &handled), std::string(31, '#'));
    EXPECT_FALSE(handled);

    // copyParameterText is given no value and formats the stored one; 0.7 is nearer to 1 and reads
    // On.
    effect.setParameterValue(kParamLink, 0.7f, false, 0);
    char buffer[8];
    effect.copyParameterText(kParamLink, buffer, 7);
    EXPECT_STREQ(buffer, "On");
}

TEST(DynamicRangeMeterTest, MonoSwitchSendsTheSumToBothOutputs)
{
    struct Case {
        float value;
        bool mono;
    };
    const Case cases[] = {{0.5f, true}, {1.0f, true}, {0.49f, false}, {0.0f, false}};
    const std::vector<float> left = testNoise(256, 1), right = testNoise(256, 2);
    for (const Case& c : cases) {
        // Each case gets a new effect, so nothing carries over from the previous switch position.
        MeterProbe effect;
        effect.setParameterValue(kParamMono, c.value, false, 0);
        // The meter gets a plain 1 or 0 as soon as the parameter is set, before a block runs: 0.5
        // becomes 1 and 0.49 becomes 0.
        EXPECT_EQ(effect.meter->monoFlag, c.mono ? 1.0f : 0.0f) << c.value;
        effect.block(left, right);
        for (size_t k = 0; k < left.size(); ++k) {
            // The expected output is the average, formed in double and rounded to float once: 0.5
            // and 0.25 give 0.375 on both sides.
            const float sum = static_cast<float>((static_cast<double>(left[k]) + right[k]) * 0.5);
            ASSERT_EQ(effect.outLeft[k], c.mono ? sum : left[k]) << c.value << " at " << k;
            ASSERT_EQ(effect.outRight[k], c.mono ? sum : right[k]) << c.value << " at " << k;
        }
    }
}

TEST(DynamicRangeMeterTest, MonoOfOppositeChannelsIsSilentButTheMetersSeeBoth)
{
    MeterProbe effect;
    effect.setParameterValue(kParamMono, 1.0f, false, 0);
    for (int i = 0; i < 860; ++i) { // 10 s
        effect.blockOf(1.0f, -1.0f, 512);
        for (int k = 0; k < 512; ++k) {
            ASSERT_EQ(effect.outLeft[k], 0.0f);
            ASSERT_EQ(effect.outRight[k], 0.0f);
        }
    }
    // The meters read the inputs and not the summed outputs, so the peaks stay at full scale,
    // shown as 0.0, although the output is silent.
    EXPECT_EQ(effect.getMeterValue(kMeterPeakL), 1.0f);
    EXPECT_EQ(effect.getMeterValue(kMeterPeakR), 1.0f);
    EXPECT_EQ(effect.text(kMeterPeakL), "0.0");
    EXPECT_NEAR(effect.readings.correlation, -1.0f, 1e-3);
    EXPECT_EQ(effect.text(kMeterCorrelation), "-1.0");
}

TEST(DynamicRangeMeterTest, PassesTheAudioUnchangedWithMonoOff)
{
    MeterProbe effect;
    std::vector<float> left = testNoise(300, 3), right = testNoise(300, 4);
    // Three samples that processing could alter without changing ordinary audio: a NaN, an
    // infinity and 1e-40, which is below the smallest normal float and would become zero if
    // subnormals were flushed.
    left[5] = std::numeric_limits<float>::quiet_NaN();
    right[6] = -std::numeric_limits<float>::infinity();
    right[7] = 1e-40f;
    effect.block(left, right);
    // Bytes are compared because a NaN is not equal to itself: a float comparison would fail even
    // on a perfect copy.
    EXPECT_EQ(std::memcmp(effect.outLeft.data(), left.data(), 300 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(effect.outRight.data(), right.data(), 300 * sizeof(float)), 0);

    // In place, the buffers stay as they are.
    std::vector<float> l = left, r = right;
    float* io[] = {l.data(), r.data()};
    effect.processFrames(io, io, 300);
    EXPECT_EQ(std::memcmp(l.data(), left.data(), 300 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(r.data(), right.data(), 300 * sizeof(float)), 0);
}

// Two effects get the same noise except in one block, where hit receives the huge level. Its
// channels must stay finite after each block, and at the end its RMS channels must equal those of
// the undisturbed effect exactly.
TEST(DynamicRangeMeterTest, AHugeSampleLeavesEveryReadingFiniteAndTheRmsForgetsIt)
{
    struct Case {
        const char* name;
        float level; // on the left; the right gets -level
        bool wholeBlock;
    };
    // 2^64 is the smallest float whose square overflows.
    const Case cases[] = {{"OneAt2To64", 0x1p64f, false},
                          {"BlockAt2To64", 0x1p64f, true},
                          {"OneAtTheLargestFloat", FLT_MAX, false},
                          {"BlockAtTheLargestFloat", FLT_MAX, true}};
    // The comparison at the end is limited to these channels, because the maxima keep a peak until
    // they are reset.
    const int32_t rmsChannels[] = {kMeterRmsL, kMeterRmsR, kMeterRmsHoldL, kMeterRmsHoldR};
    // 35 s are 1543500 samples, or 3014 whole blocks, so the last block is number 3114.
    const int hitBlock = 100, lastBlock = hitBlock + 35 * 44100 / 512; // 35 s later
    for (const Case& c : cases) {
        MeterProbe clean, hit;
        for (int block = 0; block <= lastBlock; ++block) {
            std::vector<float> left = testNoise(512, 100 + block, 0.5f);
            std::vector<float> right = testNoise(512, 900 + block, 0.3f);
            clean.block(left, right);
            if (block == hitBlock) {
                // The single-sample cases put the spike at sample 100 on the left and 300 on the
                // right; the others overwrite the whole block.
                for (size_t k = 0; k < left.size(); ++k) {
                    if (c.wholeBlock || k == 100)
                        left[k] = c.level;
                    if (c.wholeBlock || k == 300)
                        right[k] = -c.level;
                }
            }
            hit.block(left, right);
            for (int32_t channel = 0; channel < kMeterChannelCount; ++channel) {
                ASSERT_TRUE(std::isfinite(hit.getMeterValue(channel)))
                    << c.name << " channel " << channel << " block " << block;
                ASSERT_TRUE(std::isfinite(hit.getMeterNormalized(channel)))
                    << c.name << " channel " << channel << " block " << block;
            }
            if (block == hitBlock) {
                // The RMS must show the spike in the block that brings it, or the equality at the
                // end would prove nothing. 2^64 is about 1.8e19, so a limit of 1e15 leaves room
                // for averaging over many samples.
                for (int32_t channel : rmsChannels)
                    EXPECT_GT(hit.getMeterValue(channel), 1e15f) << c.name << " " << channel;
            }
        }
        for (int32_t channel : rmsChannels) {
            EXPECT_EQ(hit.getMeterValue(channel), clean.getMeterValue(channel)) << c.name << " " << channel;
            EXPECT_EQ(hit.text(channel), clean.text(channel)) << c.name << " " << channel;
        }
    }
}

TEST(DynamicRangeMeterTest, LinkChangesNoReadingAndNoSample)
{
    MeterProbe plain, linked;
    // The switch is the one difference between the two effects, which then get identical blocks.
    // Its own text is all that may differ at the end.
    linked.setParameterValue(kParamLink, 1.0f, false, 0);
    for (int i = 0; i < 200; ++i) {
        const std::vector<float> left = testNoise(512, 10 + i);
        const std::vector<float> right = testNoise(512, 500 + i, 0.3f);
        plain.block(left, right);
        linked.block(left, right);
        ASSERT_EQ(plain.outLeft, linked.outLeft);
        ASSERT_EQ(plain.outRight, linked.outRight);
    }
    expectSameChannels(Snapshot(plain), Snapshot(linked));
    EXPECT_EQ(parameterText(plain, kParamLink, plain.getParameterValue(kParamLink)), "Off");
    EXPECT_EQ(parameterText(linked, kParamLink, linked.getParameterValue(kParamLink)), "On");
}

TEST(DynamicRangeMeterTest, EditorCommandZeroClearsTheMaximaAtTheNextBlockOnly)
{
    MeterProbe effect;
    effect.blockOf(0.9f, 0.8f, 512);
    const Snapshot before(effect);

    // Command 1 is not handled, and it must not raise the reset request either.
    EXPECT_FALSE(effect.handleEditorCommand(1, 0, 0, 0));
    EXPECT_EQ(effect.meter->resetFlag, 0.0f);
    expectSameChannels(before, Snapshot(effect));

    EXPECT_TRUE(effect.handleEditorCommand(0, 0, 0, 0));
    expectSameChannels(before, Snapshot(effect)); // nothing moves before the next block
    // The maxima start again from this block alone, 0.25 instead of 0.9. The held peaks are only
    // one block into their hold and stay.
    effect.blockOf(0.25f, 0.125f, 512);
    EXPECT_EQ(effect.getMeterValue(kMeterMaxL), 0.25f);
    EXPECT_EQ(effect.getMeterValue(kMeterMaxR), 0.125f);
    // The display stage keeps its values.
    EXPECT_EQ(effect.getMeterValue(kMeterPeakHoldL), 0.9f);
    EXPECT_EQ(effect.getMeterValue(kMeterPeakHoldR), 0.8f);
}

TEST(DynamicRangeMeterTest, MetersResetClearsTheDisplayAndTheReadings)
{
    MeterProbe effect;
    for (int i = 0; i < 50; ++i)
        effect.block(testNoise(512, 20 + i), testNoise(512, 80 + i));
    // The decay factor and the hold length follow from the rate and the block size, not from the
    // signal, so resetting the meters must leave them alone.
    const float decay = effect.displayDecay;
    const int32_t hold = effect.holdLength;
    effect.resetMeters();
    for (int32_t c = 0; c < kMeterChannelCount; ++c) {
        // Values at rest: 1 for the two silence channels, 0.5 for the correlation and 0 for the
        // others.
        const float expected = c == kMeterSilenceL || c == kMeterSilenceR ? 1.0f : c == kMeterCorrelation ? 0.5f : 0.0f;
        EXPECT_EQ(effect.getMeterValue(c), expected) << "channel " << c;
    }
    // No block has run since the reset, so the request to the meter is still pending.
    EXPECT_EQ(effect.meter->resetFlag, 1.0f);
    EXPECT_EQ(effect.meter->recompute, kRecomputeForRequest);
    EXPECT_EQ(effect.displayDecay, decay);
    EXPECT_EQ(effect.holdLength, hold);
}

// One run of the hold test. Each 512-frame block adds to a counter that is compared with 88200.
// Before block 173 it is 172 x 512 = 88064, so the peak still holds; before block 174 it is 88576,
// so the peak falls. An equal peak at block 100 starts the count again and moves the fall to 100 +
// 174 = 274.
struct HoldCase {
    const char* name;
    int restartAt; // block index of a peak equal to the held one, or 0 for none
    int firstFall; // first block (after the one that set the hold) that falls
};

// GoogleTest finds this function by argument-dependent lookup and prints the name of the case in
// its messages instead of raw bytes.
void PrintTo(const HoldCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisplayHoldTest : public ::testing::TestWithParam<HoldCase> {};

TEST_P(DisplayHoldTest, PeakHoldStaysForWholeBlocksAndAnEqualPeakRestartsIt)
{
    const HoldCase& c = GetParam();
    MeterProbe effect;
    // This block sets both holds. Peaks are magnitudes, so -0.6 is held as 0.6.
    effect.blockOf(0.8f, -0.6f, 512);
    ASSERT_EQ(effect.holdLength, 88200);
    for (int block = 1; block <= c.firstFall; ++block) {
        // The other blocks, at 0.5 and 0.25, stay below both held peaks and cannot restart the
        // count. NoRestart uses 0, which this loop does not reach because it starts at 1.
        const bool equal = block == c.restartAt;
        effect.blockOf(equal ? 0.8f : 0.5f, equal ? -0.6f : 0.25f, 512);
        // The last block is left out here, since the hold falls in it; the result is checked after
        // the loop.
        if (block < c.firstFall) {
            ASSERT_EQ(effect.getMeterValue(kMeterPeakHoldL), 0.8f) << "block " << block;
            ASSERT_EQ(effect.getMeterValue(kMeterPeakHoldR), 0.6f) << "block " << block;
        }
    }
    // The first fall is a single multiplication by the decay, done in double and rounded to float.
    // Repeating those steps here is what makes exact equality possible.
    EXPECT_EQ(effect.getMeterValue(kMeterPeakHoldL),
              static_cast<float>(0.8f * static_cast<double>(effect.displayDecay)));
    EXPECT_EQ(effect.getMeterValue(kMeterPeakHoldR),
              static_cast<float>(0.6f * static_cast<double>(effect.displayDecay)));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Blocks, DisplayHoldTest,
                         ::testing::Values(HoldCase{"NoRestart", 0, 174},
                                           HoldCase{"EqualPeakAtBlock100", 100, 274}),
                         [](const ::testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(DynamicRangeMeterTest, RmsHoldTakesTheBlockReadingAndStaysFor173Blocks)
{
    MeterProbe effect;
    std::vector<float> square(512);
    // Half waves of 32 samples make 8 whole periods in 512 frames, so each block has the same
    // content and the reading does not wobble from block to block.
    for (size_t k = 0; k < square.size(); ++k)
        square[k] = (k / 32) % 2 ? 0.5f : -0.5f;
    float last = 0.0f;
    // 200 blocks last about 2.3 s. As long as the reading does not drop, each block renews the
    // hold, so the hold ends up equal to the last reading.
    for (int i = 0; i < 200; ++i) {
        effect.block(square, square);
        ASSERT_GE(effect.readings.rmsL, last) << "a steady square's RMS only rises";
        last = effect.readings.rmsL;
    }
    EXPECT_EQ(effect.getMeterValue(kMeterRmsHoldL), last);
    EXPECT_NE(effect.getMeterValue(kMeterRmsL), last); // the display is smoothed
    // The count is the same as for the peak hold: silence leaves the value alone in blocks 1 to
    // 173, and block 174 brings the first decay.
    for (int block = 1; block <= 174; ++block) {
        effect.blockOf(0.0f, 0.0f, 512);
        ASSERT_LT(effect.readings.rmsL, last);
        if (block < 174) {
            ASSERT_EQ(effect.getMeterValue(kMeterRmsHoldL), last) << "block " << block;
        }
    }
    EXPECT_EQ(effect.getMeterValue(kMeterRmsHoldL),
              static_cast<float>(last * static_cast<double>(effect.displayDecay)));
    EXPECT_EQ(effect.getMeterValue(kMeterRmsHoldR), effect.getMeterValue(kMeterRmsHoldL));
}

TEST(DynamicRangeMeterTest, ZeroFramesStopEveryDecayingAndSmoothedValue)
{
    MeterProbe effect;
    for (int i = 0; i < 100; ++i)
        effect.block(testNoise(512, 200 + i), testNoise(512, 400 + i, 0.5f));
    for (int i = 0; i < 250; ++i) // past the holds: everything is falling
        effect.blockOf(0.0f, 0.0f, 512);
    const Snapshot before(effect);
    const int32_t count = effect.peakHoldCountL;
    for (int i = 0; i < 3; ++i)
        effect.block({}, {});
    // No time passes in an empty block: the factors that keep an old value become exp(0) = 1, and
    // the gain that moves the display toward a new reading becomes 1 - 1 = 0. Together they leave
    // the falling values where they are.
    EXPECT_EQ(effect.displayDecay, 1.0f);
    EXPECT_EQ(effect.rmsDisplayGain, 0.0f);
    EXPECT_EQ(effect.drSmoothing, 1.0f);
    EXPECT_EQ(effect.followFall, 1.0f);
    EXPECT_EQ(effect.peakHoldCountL, count);
    // The silence channels are left out because an empty block may set them; the left one is
    // checked on its own below.
    expectSameChannels(before, Snapshot(effect), true);
    EXPECT_EQ(effect.getMeterValue(kMeterSilenceL), 1.0f);
}

TEST(DynamicRangeMeterTest, ZeroFramesKeepAStartedHoldCounting)
{
    MeterProbe effect;
    effect.blockOf(0.8f, 0.8f, 512);
    effect.blockOf(0.5f, 0.5f, 512);
    // The block that set the hold left the count at 0 and the second added its 512 frames. The
    // empty block that follows must neither add to the count nor restart it.
    EXPECT_EQ(effect.peakHoldCountL, 512);
    effect.block({}, {});
    EXPECT_EQ(effect.peakHoldCountL, 512);
    EXPECT_EQ(effect.getMeterValue(kMeterPeakHoldL), 0.8f);
}

TEST(DynamicRangeMeterTest, RateChangeKeepsTheMaximaUnlessAResetWasRequested)
{
    struct Case {
        const char* name;
        bool powerCycle; // through setRateAndBlockSize, whose power-on resets the meters
        float expectedMax;
    };
    const Case cases[] = {{"RateAlone", false, 0.9f}, {"SetRateAndBlockSize", true, 0.25f}};
    for (const Case& c : cases) {
        MeterProbe effect;
        effect.blockOf(0.9f, 0.9f, 512);
        if (c.powerCycle)
            effect.setRateAndBlockSize(48000.0f, 2048);
        else
            effect.rateOverride = 48000.0f;
        effect.blockOf(0.25f, 0.25f, 512);
        // After the bare rate change 0.9 is still the larger peak. After the power-on reset only
        // the 0.25 block counts.
        EXPECT_EQ(effect.getMeterValue(kMeterMaxL), c.expectedMax) << c.name;
        EXPECT_EQ(effect.getMeterValue(kMeterMaxR), c.expectedMax) << c.name;
        EXPECT_EQ(effect.meter->sampleRate, 48000) << c.name;
        // 0.7 s at 48000 Hz are 33600 samples. 1.67f is slightly less than 1.67, so the product is
        // about 56111.998 and is cut to 56111.
        EXPECT_EQ(effect.meter->holdSamples, 56111) << c.name;
        EXPECT_EQ(effect.holdLength, 96000) << c.name;
    }
}

TEST(DynamicRangeMeterTest, DisplayCoefficientsMatchTheirTimeConstants)
{
    struct Case {
        float rate;
        int32_t frames;
        double decay, rmsGain, drSmoothing, followFall;
    };
    // 1.55 s of frames decays by exp(-2.2); 15 ms moves the DR by 0.95 and a fall by 0.99.
    const Case cases[] = {
        {1000.0f, 1550, std::exp(-2.2), 1.0 - std::exp(-2.2 * 1.55), std::pow(0.95, 1550 / 15.0),
         std::pow(0.99, 1550 / 15.0)},
        {40000.0f, 600, std::exp(-2.2 * 600 / 62000.0), 1.0 - std::exp(-2.2 * 600 / 40000.0), 0.95, 0.99}};
    // At 40000 Hz 600 frames are exactly 15 ms, so the smoothing factors are 0.95 and 0.99
    // themselves; at 1000 Hz 1550 frames are about 103.3 such steps, hence the powers. The RMS
    // gain is based on 1 s where the decay uses 1.55 s: 2.2 x 600 / 40000 = 0.033 gives a gain of
    // about 0.032.
    for (const Case& c : cases) {
        MeterProbe effect;
        effect.rateOverride = c.rate;
        std::vector<float> silence(c.frames, 0.0f);
        effect.block(silence, silence);
        EXPECT_NEAR(effect.displayDecay, c.decay, 1e-6) << c.rate;
        EXPECT_NEAR(effect.rmsDisplayGain, c.rmsGain, 1e-6) << c.rate;
        EXPECT_NEAR(effect.drSmoothing, c.drSmoothing, 1e-6) << c.rate;
        // The followers rise with the very factor that smooths the DR, so no tolerance is allowed
        // here.
        EXPECT_EQ(effect.followRise, effect.drSmoothing) << c.rate;
        EXPECT_NEAR(effect.followFall, c.followFall, 1e-6) << c.rate;
        EXPECT_EQ(effect.holdLength, static_cast<int32_t>(2 * c.rate)) << c.rate;
        EXPECT_EQ(effect.meter->blockLength, c.frames) << c.rate;
    }
}

TEST(DynamicRangeMeterTest, AnyPositiveRateGivesFiniteReadingsAndCountsThatFit)
{
    struct Case {
        float rate;
        int32_t holdLength, meterRate, holdSamples; // 2 s, the rate in Hz, 1.67f x 0.7 s
    };
    const Case cases[] = {{0.5f, 1, 1, 1},
                          {44100.0f, 88200, 44100, 51552},
                          {0x1p30f, INT32_MAX, 1073741824, 1255204160},
                          {2147483647.0f, INT32_MAX, INT32_MAX, INT32_MAX},
                          {FLT_MAX, INT32_MAX, INT32_MAX, INT32_MAX}};
    // At 0.5 Hz the meter works with 1 Hz, and the hold is 2 x 0.5 = 1 sample. At 2^30 Hz two
    // seconds are 2^31 samples, one more than an int32 holds, so the length stops at INT32_MAX,
    // while the meter's own 1.67f x 0.7 s still fits. At the two highest rates that count is
    // limited as well.
    for (const Case& c : cases) {
        MeterProbe effect;
        effect.setRateAndBlockSize(c.rate, 2048);
        for (int block = 0; block < 600; ++block) {
            const int frames = block % 3 == 2 ? 0 : 512; // a block of no frames now and then
            effect.block(testNoise(frames, 10 + block, 0.5f), testNoise(frames, 20 + block));
            // Channels are checked after each block, so a failure names the first block with a
            // value that is not finite.
            for (int32_t channel = 0; channel < kMeterChannelCount; ++channel) {
                ASSERT_TRUE(std::isfinite(effect.getMeterValue(channel)))
                    << c.rate << " Hz, channel " << channel << ", block " << block;
                ASSERT_TRUE(std::isfinite(effect.getMeterNormalized(channel)))
                    << c.rate << " Hz, channel " << channel << ", block " << block;
            }
        }
        EXPECT_EQ(effect.holdLength, c.holdLength) << c.rate;
        EXPECT_EQ(effect.meter->sampleRate, c.meterRate) << c.rate;
        EXPECT_EQ(effect.meter->holdSamples, c.holdSamples) << c.rate;
    }
}

// At about 2^30 Hz two seconds are about 2^31 samples: a hold counter one short of the hold
// length would pass the largest int32 in a block. It stops there, and the held peaks fall from
// the next block on.
TEST(DynamicRangeMeterTest, AtRatesOfAbout2To30TheHoldCountersStopAtTheirLimit)
{
    struct Case {
        float rate;
        int32_t holdLength;
    };
    // The first rate is the largest float below 2^30, which is 2^30 - 64. Doubled it is 2^31 - 128
    // = INT32_MAX - 127 and still fits; twice 2^30 does not and is limited.
    const Case cases[] = {{0x1.fffffep29f, INT32_MAX - 127}, {0x1p30f, INT32_MAX}};
    for (const Case& c : cases) {
        MeterProbe effect;
        effect.setRateAndBlockSize(c.rate, 2048);
        effect.blockOf(0.5f, -0.5f, 2048);
        ASSERT_EQ(effect.holdLength, c.holdLength) << c.rate;
        // The counters are set by hand, since reaching this point with blocks of 2048 would take
        // about a million of them. One short of the length, the peaks hold for one more block, yet
        // adding 2048 passes the int32 range: 2147483519 + 2048 in the first case.
        effect.peakHoldCountL = effect.peakHoldCountR = c.holdLength - 1;
        effect.block(testNoise(2048, 5, 0.25f), testNoise(2048, 6, 0.25f));
        EXPECT_EQ(effect.peakHoldCountL, INT32_MAX) << c.rate;
        EXPECT_EQ(effect.peakHoldCountR, INT32_MAX) << c.rate;
        EXPECT_EQ(effect.peakHoldL, 0.5f) << c.rate;
        // The counters have now reached the hold length, so the peaks fall, and the counters must
        // stay at the limit. A count that wrapped to a negative number would hold the peaks again.
        effect.block(testNoise(2048, 7, 0.25f), testNoise(2048, 8, 0.25f));
        EXPECT_EQ(effect.peakHoldCountL, INT32_MAX) << c.rate;
        EXPECT_EQ(effect.peakHoldCountR, INT32_MAX) << c.rate;
        EXPECT_LT(effect.peakHoldL, 0.5f) << c.rate;
        EXPECT_LT(effect.peakHoldR, 0.5f) << c.rate;
    }
}

TEST(DynamicRangeMeterTest, PeakFollowersRiseBy095AndFallBy099Per15ms)
{
    struct Case {
        const char* name;
        float follower, heldPeak, expected; // the follower before and after one 15-ms block
    };
    const Case cases[] = {
        {"RisesFromZero", 0.0f, 0.5f, 0.025f},            // 0.95 x 0 + 0.05 x 0.5
        {"RisesTowardAHigherPeak", 0.25f, 0.5f, 0.2625f}, // 0.95 x 0.25 + 0.05 x 0.5
        {"FallsTowardALowerPeak", 0.5f, 0.25f, 0.4975f},  // 0.99 x 0.5 + 0.01 x 0.25
        {"FallsTowardZero", 0.5f, 0.0f, 0.495f},          // 0.99 x 0.5
        {"StaysAtAnEqualPeak", 0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        MeterProbe effect;
        effect.rateOverride = 40000.0f; // 600 frames are 15 ms
        // The state is planted before the block: the followers start from a known value and the
        // meter already holds the peak they move toward. One block of exactly 15 ms then applies
        // one step.
        effect.peakFollowL = effect.peakFollowR = effect.peakFollowMax = c.follower;
        // Silence keeps the held peaks within their hold.
        effect.meter->samplePeakL = effect.meter->samplePeakR = c.heldPeak;
        effect.blockOf(0.0f, 0.0f, 600);
        // Confirms the target of the followers first; with another held peak the expected values
        // below would not apply.
        ASSERT_EQ(effect.readings.samplePeakMax, c.heldPeak) << c.name;
        // The factors come from 15 ms time constants rounded to float.
        EXPECT_NEAR(effect.peakFollowL, c.expected, 1e-6) << c.name;
        EXPECT_NEAR(effect.peakFollowR, c.expected, 1e-6) << c.name;
        EXPECT_NEAR(effect.peakFollowMax, c.expected, 1e-6) << c.name;
    }
}

} // namespace
