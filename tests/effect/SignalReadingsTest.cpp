#include "DynamicRangeMeter.h"
#include "MeterProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

enum class Signal {
    sine,
    square,
    noise
};

struct SignalCase {
    const char* name;
    Signal signal;
    float rate;
    // What the signal must read once settled, and how close.
    double peak, rms, dr, correlation;
    double peakTolerance, rmsTolerance, drTolerance, correlationTolerance;
    const char* maxText;
};

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.name;
}

// Full scale, left and right; the sine and the square are the same on both channels, the
// noise is independent.
class Generator {
public:
    Generator(Signal signal, float rate) : signal(signal), rate(rate), left(1), right(2) {}

    void next(std::vector<float>& l, std::vector<float>& r)
    {
        std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
        for (size_t k = 0; k < l.size(); ++k, ++n) {
            switch (signal) {
            case Signal::sine:
                l[k] = r[k] = static_cast<float>(std::sin(2.0 * kPi * 997.0 * n / rate));
                break;
            case Signal::square:
                l[k] = r[k] = (n / 50) % 2 ? -1.0f : 1.0f;
                break;
            case Signal::noise:
                l[k] = uniform(left);
                r[k] = uniform(right);
                break;
            }
        }
    }

private:
    Signal signal;
    double rate;
    std::mt19937 left, right;
    int64_t n = 0;
};

class SignalReadingsTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalReadingsTest, SettledReadingsAreWhatTheSignalMustGive)
{
    const SignalCase& c = GetParam();
    MeterProbe effect;
    effect.setRateAndBlockSize(c.rate, 2048);
    Generator generator(c.signal, c.rate);
    std::vector<float> left(512), right(512);
    const int blocks = static_cast<int>(8.0 * c.rate / 512); // 8 s
    for (int i = 0; i < blocks; ++i) {
        generator.next(left, right);
        effect.block(left, right);
    }

    for (int32_t channel : {kMeterPeakL, kMeterPeakR, kMeterPeakHoldL, kMeterPeakFollowMax})
        EXPECT_NEAR(effect.getMeterValue(channel), c.peak, c.peakTolerance) << channel;
    EXPECT_NEAR(effect.readings.samplePeakL, c.peak, c.peakTolerance);
    for (int32_t channel : {kMeterRmsL, kMeterRmsR, kMeterRmsHoldL})
        EXPECT_NEAR(effect.getMeterValue(channel), c.rms, c.rmsTolerance) << channel;
    EXPECT_NEAR(effect.readings.rmsL, c.rms, c.rmsTolerance);
    for (int32_t channel : {kMeterDrL, kMeterDrR, kMeterDrStereo})
        EXPECT_NEAR(effect.getMeterValue(channel), c.dr, c.drTolerance) << channel;
    EXPECT_NEAR(effect.readings.correlation, c.correlation, c.correlationTolerance);
    EXPECT_NEAR(effect.getMeterValue(kMeterCorrelation), (c.correlation + 1.0) * 0.5, c.correlationTolerance / 2);
    EXPECT_EQ(effect.text(kMeterMaxL), c.maxText);
    EXPECT_EQ(effect.getMeterValue(kMeterSilenceL), 0.0f);
    if (c.dr <= 1.0) {
        EXPECT_EQ(effect.text(kMeterDrL), "0.0"); // no crest above a sine's
    }
}

// 997 Hz at 44.1 and 48 kHz reaches exactly full scale every quarter second, so its maximum
// reads "over". A sine's crest is sqrt 2, which the DR scale reads as 1.0, and its RMS reads
// 1.0; a square's crest is 1 (DR 0.7071) and its RMS sqrt 2; uniform noise has a mean square
// of 1/3 and a crest of sqrt 3 (DR 1.2247). Rounded to float at every sample, the one-pole
// mean square and the correlation stop short of their limits by up to about 6e-4.
const double kSineRms = std::sqrt(0.5) * 1.4142;
const double kSineDr = std::sqrt(2.0) * 0.7071;
// The correlation limits 100 x each sample to -1..1, so the 0.64 % of a sine's samples below
// 0.01 add less than 1: on average 2/3 less.
const double kSineCorrelation = 1.0 - 2.0 / kPi * std::asin(0.01) * 2.0 / 3.0;
const double kNoiseRms = std::sqrt(1.0 / 3.0) * 1.4142;
const double kNoiseDr = std::sqrt(3.0) * 0.7071;

INSTANTIATE_TEST_SUITE_P(
    FullScale, SignalReadingsTest,
    ::testing::Values(
        SignalCase{"Sine44k", Signal::sine, 44100.0f, 1.0, kSineRms, kSineDr, kSineCorrelation, 2e-3, 2e-3, 3e-3,
                   1.5e-3, "over"},
        SignalCase{"Sine48k", Signal::sine, 48000.0f, 1.0, kSineRms, kSineDr, kSineCorrelation, 2e-3, 2e-3, 3e-3,
                   1.5e-3, "over"},
        SignalCase{"Square44k", Signal::square, 44100.0f, 1.0, 1.4142, 0.7071, 1.0, 1e-5, 1e-3, 1e-3, 1e-3, "over"},
        SignalCase{"Square48k", Signal::square, 48000.0f, 1.0, 1.4142, 0.7071, 1.0, 1e-5, 1e-3, 1e-3, 1e-3, "over"},
        SignalCase{"Noise44k", Signal::noise, 44100.0f, 1.0, kNoiseRms, kNoiseDr, 0.0, 1e-2, 0.02, 0.04, 0.05, "-0.0"},
        SignalCase{"Noise48k", Signal::noise, 48000.0f, 1.0, kNoiseRms, kNoiseDr, 0.0, 1e-2, 0.02, 0.04, 0.05, "-0.0"}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

} // namespace
