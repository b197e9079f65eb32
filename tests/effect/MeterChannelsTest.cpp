/*
 * Checks each meter channel in its three forms: raw value, normalized position and text. Tables
 * pair a channel with the field that feeds it, and a shared helper writes that field on a fresh
 * probe, reads all three forms back and confirms that the neighbouring channels stayed at zero.
 * Correlation and silence have mappings of their own and are tested separately. The remaining
 * tests cover unknown channel numbers, empty units, short buffers and the amplitude at which text
 * gives way to "-oo".
 */
#include "DynamicRangeMeter.h"
#include "MeterProbe.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Where each channel's raw value comes from: a display-stage field or a readings field.
struct ChannelSource {
    // One of the two member pointers is set and the other is null. The helper tests the display
    // pointer first and falls back to the reading pointer, so a row with both null would
    // dereference a null member pointer.
    int32_t channel;
    RelaxedAtomic<float> MeterProbe::*display;
    RelaxedAtomic<float> StereoMeterReadings::*reading;
};

const ChannelSource kLevelChannels[] = {
    {kMeterPeakL, &MeterProbe::peakDisplayL, nullptr},
    {kMeterPeakR, &MeterProbe::peakDisplayR, nullptr},
    {kMeterRmsL, &MeterProbe::rmsDisplayL, nullptr},
    {kMeterRmsR, &MeterProbe::rmsDisplayR, nullptr},
    {kMeterRmsHoldL, &MeterProbe::rmsHoldL, nullptr},
    {kMeterRmsHoldR, &MeterProbe::rmsHoldR, nullptr},
    {kMeterPeakHoldL, &MeterProbe::peakHoldL, nullptr},
    {kMeterPeakHoldR, &MeterProbe::peakHoldR, nullptr},
    {kMeterPeakFollowL, &MeterProbe::peakFollowL, nullptr},
    {kMeterPeakFollowR, &MeterProbe::peakFollowR, nullptr},
    {kMeterPeakFollowMax, &MeterProbe::peakFollowMax, nullptr},
};

const ChannelSource kMaximumChannels[] = {
    {kMeterMaxL, nullptr, &StereoMeterReadings::maxL},
    {kMeterMaxR, nullptr, &StereoMeterReadings::maxR},
};

const ChannelSource kDynamicRangeChannels[] = {
    {kMeterDrL, &MeterProbe::drL, nullptr},
    {kMeterDrR, &MeterProbe::drR, nullptr},
    {kMeterDrStereo, &MeterProbe::drStereo, nullptr},
};

struct ValueCase {
    float value;
    float normalized;
    const char* text;
};

// Maps -48 dB to 0 and 0 dB to 1, without clamping. For example, 0.5 is about -6.02 dB, which
// gives 41.98 / 48, or about 0.875. Cases outside that range must write 0 or 1 themselves:
// 0.00390625 is about -48.16 dB and would come out negative here.
float dbPosition(double v)
{
    // The sum is done in double precision and narrowed once at the end. The results are compared
    // for exact equality, so another order of rounding could fail by one unit in the last place.
    return static_cast<float>((20.0 * std::log10(v) + 48.0) / 48.0);
}

struct Forms {
    float raw;
    float normalized;
    // Held as a std::string so that comparing it with a literal compares characters, not
    // addresses.
    std::string text;
};

Forms read(MeterProbe& effect, int32_t channel)
{
    return {effect.getMeterValue(channel), effect.getMeterNormalized(channel), effect.text(channel)};
}

// Sets one source to a value, every other channel source to zero, and reads the channel.
void expectForms(const ChannelSource* sources, size_t count, const ValueCase* cases, size_t caseCount)
{
    for (size_t s = 0; s < count; ++s) {
        for (size_t i = 0; i < caseCount; ++i) {
            // A new probe for each case keeps holds and earlier values from leaking into the next
            // one.
            MeterProbe effect;
            const ChannelSource& source = sources[s];
            if (source.display)
                effect.*source.display = cases[i].value;
            else
                effect.readings.*source.reading = cases[i].value;
            const Forms forms = read(effect, source.channel);
            EXPECT_EQ(forms.raw, cases[i].value) << "channel " << source.channel;
            EXPECT_EQ(forms.normalized, cases[i].normalized)
                << "channel " << source.channel << ", value " << cases[i].value;
            EXPECT_EQ(forms.text, cases[i].text) << "channel " << source.channel << ", value " << cases[i].value;
            // No other channel moved: each channel reads its own source.
            for (int32_t other = 0; other <= kMeterPeakFollowMax; ++other) {
                // This works only while every channel in the loop's range reads 0 on a fresh
                // probe. A channel with another resting value, such as silence, which reads 1 when
                // no signal is present, has to stay outside it.
                if (other != source.channel) {
                    EXPECT_EQ(effect.getMeterValue(other), 0.0f)
                        << "channel " << other << " while setting " << source.channel;
                }
            }
        }
    }
}

TEST(MeterChannelsTest, LevelChannelsUseTheDecibelScaleAndText)
{
    // Text and position have different lower ends. 0.003 is about -50.5 dB, so its position is
    // already 0 while its text is still a number. Text turns into "-oo" only below this floor, and
    // the neighbouring float just under it pins the comparison as inclusive.
    const float floor = meterTextFloor();
    // clang-format off
    const ValueCase cases[] = {
        {1.0f, 1.0f, "0.0"},
        {0.5f, dbPosition(0.5f), "-6.0"},
        {1.2f, 1.0f, "1.6"},
        {0.003f, 0.0f, "-50.5"},
        {1e-5f, 0.0f, "-oo"},
        {0.0f, 0.0f, "-oo"},
        {floor, 0.0f, "-96.0"},
        {std::nextafter(floor, 0.0f), 0.0f, "-oo"},
        {0.00390625f, 0.0f, "-48.2"},
        {0.004f, dbPosition(0.004f), "-48.0"},
    };
    // clang-format on
    EXPECT_NEAR(dbPosition(0.5f), (-6.0206 + 48.0) / 48.0, 1e-5);
    // 0.004 is about -47.96 dB, so its position is roughly 0.0009. This makes sure the case really
    // lies above the clamp and doesn't pass by expecting 0.
    EXPECT_GT(dbPosition(0.004f), 0.0f);
    expectForms(kLevelChannels, std::size(kLevelChannels), cases, std::size(cases));
}

// The normalized form equals the raw value here and may exceed 1, as 1.5 does. "over" starts at
// exactly 1.0, while 0.99999 is about -0.00009 dB and rounds to "-0.0" with its sign kept.
TEST(MeterChannelsTest, MaximumChannelsAreRawAndReadOverAtFullScale)
{
    // clang-format off
    const ValueCase cases[] = {
        {1.0f, 1.0f, "over"},
        {1.5f, 1.5f, "over"},
        {0.5f, 0.5f, "-6.0"},
        {0.0f, 0.0f, "-oo"},
        {0.99999f, 0.99999f, "-0.0"},
    };
    // clang-format on
    expectForms(kMaximumChannels, std::size(kMaximumChannels), cases, std::size(cases));
}

TEST(MeterChannelsTest, DynamicRangeChannelsReadZeroUpToASinesCrest)
{
    // clang-format off
    const ValueCase cases[] = {
        {1.0f, 1.0f, "0.0"},
        {0.9f, dbPosition(0.9f), "0.0"},
        {2.0f, 1.0f, "6.0"},
        {0.0f, 0.0f, "0.0"},
        {1e-7f, 0.0f, "0.0"},
        {std::nextafter(1.0f, 2.0f), 1.0f, "0.0"},
    };
    // clang-format on
    expectForms(kDynamicRangeChannels, std::size(kDynamicRangeChannels), cases, std::size(cases));
}

// The raw value is (correlation + 1) / 2, so -0.04 gives 0.48. Adding 1 to -FLT_MIN loses the tiny
// part and gives exactly 0.5, but the text is made from the signed correlation and still reads
// "-0.0".
TEST(MeterChannelsTest, CorrelationMapsMinusOneToOneOntoZeroToOne)
{
    struct Case {
        float correlation;
        float raw;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {1.0f, 1.0f, "1.0"},
        {-1.0f, 0.0f, "-1.0"},
        {0.0f, 0.5f, "0.0"},
        {0.5f, 0.75f, "0.5"},
        {-0.04f, 0.48f, "-0.0"},
        {-FLT_MIN, 0.5f, "-0.0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        MeterProbe effect;
        effect.readings.correlation = c.correlation;
        const Forms forms = read(effect, kMeterCorrelation);
        EXPECT_EQ(forms.raw, c.raw) << c.correlation;
        EXPECT_EQ(forms.normalized, c.raw) << c.correlation;
        EXPECT_EQ(forms.text, c.text) << c.correlation;
    }
}

TEST(MeterChannelsTest, SilenceChannelsAreOneOnASilentBlockAndHaveNoText)
{
    struct Case {
        float signalPresent;
        float silence;
    };
    const Case cases[] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    for (const Case& c : cases) {
        MeterProbe effect;
        effect.readings.signalPresentL = c.signalPresent;
        // The right channel gets the opposite flag, so swapped channels would fail in both cases.
        effect.readings.signalPresentR = 1.0f - c.signalPresent;
        EXPECT_EQ(effect.getMeterValue(kMeterSilenceL), c.silence);
        EXPECT_EQ(effect.getMeterNormalized(kMeterSilenceL), c.silence);
        EXPECT_EQ(effect.getMeterValue(kMeterSilenceR), 1.0f - c.silence);
        EXPECT_EQ(effect.text(kMeterSilenceL), "");
        EXPECT_EQ(effect.text(kMeterSilenceR), "");
    }

    // A measured block: the left channel silent, the right not.
    MeterProbe effect;
    // 0.00009 is not zero, yet the block has to count as silent, so the measurement applies a
    // threshold.
    effect.block(std::vector<float>(64, 0.00009f), std::vector<float>(64, 0.5f));
    EXPECT_EQ(effect.getMeterValue(kMeterSilenceL), 1.0f);
    EXPECT_EQ(effect.getMeterValue(kMeterSilenceR), 0.0f);
}

TEST(MeterChannelsTest, OtherChannelsReadZeroAndNoText)
{
    MeterProbe effect;
    // Noise goes in first so that the real meters have something to show. Otherwise a wrong
    // channel lookup could also read 0.
    effect.block(testNoise(512, 1), testNoise(512, 2));
    for (int32_t channel : {19, -1, 100, -100000}) {
        EXPECT_EQ(effect.getMeterValue(channel), 0.0f) << channel;
        EXPECT_EQ(effect.getMeterNormalized(channel), 0.0f) << channel;
        EXPECT_EQ(effect.text(channel), "") << channel;
        char unit[8];
        std::memset(unit, '#', sizeof unit);
        effect.copyMeterUnit(channel, unit, 7);
        // The explicit length compares all eight bytes, including those after the first zero. A
        // limit of 7 must clear positions 0 to 7, not just write a terminator.
        EXPECT_EQ(std::string(unit, 8), std::string(8, '\0')) << channel;
    }
    EXPECT_EQ(effect.getMeterKind(0), 0);
}

TEST(MeterChannelsTest, TextsHaveNoUnitAndKeepToTheLimit)
{
    MeterProbe effect;
    // The seeds run from 10 to 109 and from 300 to 399, so the two sides never share one, and
    // their levels differ as well.
    for (int i = 0; i < 100; ++i)
        effect.block(testNoise(512, 10 + i, 0.7f), testNoise(512, 300 + i, 0.2f));
    for (int32_t channel = 0; channel < kMeterChannelCount; ++channel) {
        char unit[16], text[32], withUnit[32];
        effect.copyMeterUnit(channel, unit, 15);
        EXPECT_STREQ(unit, "") << channel;
        effect.copyMeterText(channel, text, 31);
        effect.copyMeterTextWithUnit(channel, withUnit, 31);
        EXPECT_STREQ(text, withUnit) << channel;
        char formatted[8];
        EXPECT_FALSE(effect.formatMeterValue(channel, formatted, 7, 0.5f)) << channel;
    }

    struct Case {
        int32_t max;
        const char* expected;
    };
    // At a limit of 4 the cut would leave "-50.", so the trailing point is dropped too and the
    // text matches the one for 3.
    const Case cases[] = {{5, "-50.5"}, {4, "-50"}, {3, "-50"}, {1, "-"}, {0, ""}};
    for (const Case& c : cases) {
        MeterProbe probe;
        probe.peakDisplayL = 0.003f;
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        probe.copyMeterText(kMeterPeakL, buffer, c.max);
        EXPECT_STREQ(buffer, c.expected) << c.max;
        for (int32_t k = static_cast<int32_t>(std::strlen(buffer)); k <= c.max; ++k)
            EXPECT_EQ(buffer[k], '\0') << c.max;
        // The limit counts characters without the terminator, so position max is the last byte
        // that may be written and the next must keep its marker.
        EXPECT_EQ(buffer[c.max + 1], '#') << c.max;
    }
}

TEST(MeterChannelsTest, TextFloorIsTenToTheSinglePrecisionMinus4Point8)
{
    // The exponent is widened from single precision, where -4.8 is not exact, so the literal needs
    // its f suffix to reach the same float. Multiplied by 20, the exponent gives the -96 dB seen
    // in the level texts.
    EXPECT_EQ(meterTextFloor(), static_cast<float>(std::pow(10.0, static_cast<double>(-4.8f))));
    EXPECT_NEAR(meterTextFloor(), 1.58489e-5, 1e-10);
}

} // namespace
