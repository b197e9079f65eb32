/*
 * Measures each audio block and turns the result into meter values an editor can poll.
 * processFrames has the StereoMeter fill `readings`, folds these into the display fields in
 * updateDisplay, then copies the input buffers to the outputs. The reading side works by channel
 * number: getMeterValue gives the raw figure, and getMeterNormalized and copyMeterText build on
 * it. Mono, rate and reset changes reach the meter as requests, while a meters reset also clears
 * the display fields directly. The display coefficients depend on sampling rate and block length,
 * so they are brought up to date before a block is measured.
 */
#include "DynamicRangeMeter.h"

#include "FittingText.h"
#include "FloatStore.h"
#include "NumberText.h"
#include "Truncation.h"
#include "UnitRange.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kOwnOptionFlags = kOptionNoMasterBypass | kOptionNoOffline;
// Handed to the host's effect types: the adapter passes 0x002 on and drops 0x800.
constexpr int32_t kOwnTypeFlags = 0x802;

void writeText(char* buffer, const char* text, int32_t max)
{
    copyFittingText(buffer, text, static_cast<uint32_t>(max), 0);
}

// Comparing with INT32_MAX - frames detects the overflow before adding; a very long hold then
// stays at the limit instead of wrapping to a negative count.
int32_t addSaturated(int32_t count, int32_t frames)
{
    return count > INT32_MAX - frames ? INT32_MAX : count + frames;
}

// A hold restarts on a level equal to the held one; it starts to fall in the first block that
// begins with its counter at or above holdLength.
void holdLevel(float level, RelaxedAtomic<float>& held, RelaxedAtomic<int32_t>& count, int32_t holdLength,
               int32_t frames, double decay)
{
    // Each atomic is read once, so the comparison and the decay below use the same value even if a
    // reset clears the fields meanwhile.
    const float value = held;
    const int32_t kept = count;
    // Written as a negation so that a NaN also takes this branch: a held NaN is replaced by the
    // next level instead of staying for good.
    if (!(level < value)) {
        held = level;
        count = 0;
    } else if (kept < holdLength) {
        // With holdLength 96000 and blocks of 480, 200 lower blocks bring the counter from 0 to
        // 96000; the 201st is the first to decay. The counter then stays put, so the fall goes on
        // until a level reaches the held value.
        count = addSaturated(kept, frames);
    } else {
        held = storeNormal(static_cast<double>(value) * decay);
    }
}

void follow(RelaxedAtomic<float>& dr, RelaxedAtomic<float>& peakFollow, float crest, float samplePeak, double smoothing,
            double rise, double fall)
{
    dr = storeNormal(smoothing * dr + (1.0 - smoothing) * crest);
    const float followed = peakFollow;
    // k is the weight of the old value, so the smaller factor follows faster. With k = 0.9, a
    // followed 0.5 and a peak of 1.0 give 0.55.
    const double k = followed < samplePeak ? rise : fall;
    peakFollow = storeNormal(k * followed + (1.0 - k) * samplePeak);
}

// Seconds in which a per-15-ms factor brings a one-pole filter to 1/e.
float secondsToOneOverE(double factorPer15ms)
{
    // 66.67 is the number of 15 ms steps in a second. A factor of 0.95 needs about 19.5 steps, or
    // 0.292 s; 0.99 needs about 99.5 steps, or 1.49 s.
    return static_cast<float>((-1.0 / std::log(factorPer15ms)) / 66.66666666666667);
}

// Maps -48..0 dB linearly onto 0..1: 1.0 gives 1, and 0.5 (-6.02 dB) gives about 0.875. A level of
// 0 makes the logarithm minus infinity, so silence depends on the clamp.
float dbScale(float v)
{
    return clampUnit(static_cast<float>((20.0 * std::log10(static_cast<double>(v)) + kMeterRangeDb) / kMeterRangeDb));
}

void writeLevel(float v, char* buffer, int32_t max)
{
    if (v < meterTextFloor())
        writeText(buffer, "-oo", max);
    else
        formatDecibels(v, buffer, max, false, 1);
}

void writeMaximum(float v, char* buffer, int32_t max)
{
    if (v >= 1.0f)
        writeText(buffer, "over", max);
    else
        writeLevel(v, buffer, max);
}

// A DR value has no "-oo": at or below a sine's crest it reads as zero.
void writeDynamicRange(float v, char* buffer, int32_t max)
{
    if (v <= 1.0f)
        formatNumber(0.0f, buffer, max, false, 1);
    else
        formatDecibels(v, buffer, max, false, 1);
}

// The kinds of text a channel can have; textOf chooses one and copyMeterText writes it.
enum class ChannelText {
    level,
    maximum,
    dynamicRange,
    correlation,
    empty
};

ChannelText textOf(int32_t channel)
{
    switch (channel) {
    case kMeterMaxL:
    case kMeterMaxR:
        return ChannelText::maximum;
    case kMeterDrL:
    case kMeterDrR:
    case kMeterDrStereo:
        return ChannelText::dynamicRange;
    case kMeterCorrelation:
        return ChannelText::correlation;
    case kMeterSilenceL:
    case kMeterSilenceR:
        return ChannelText::empty;
    default:
        // Channels without a case of their own are levels, but a number outside the channel range
        // must not be, so it joins the silence channels and is left to the base class.
        return channel >= 0 && channel < kMeterChannelCount ? ChannelText::level : ChannelText::empty;
    }
}

} // namespace

float meterTextFloor()
{
    // A local static is initialised once even when two threads make the first call together.
    static const float floor = static_cast<float>(std::pow(10.0, static_cast<double>(-4.8f)));
    return floor;
}

KSEffect* createEffect(int32_t hostKind, int32_t channelLayout)
{
    return new DynamicRangeMeter(hostKind, channelLayout);
}

DynamicRangeMeter::DynamicRangeMeter(int32_t hostKind, int32_t channelLayout)
    : KSEffect(hostKind, channelLayout, 1, 2, 0, 0), meter(new StereoMeter())
{
    // Members such as onEffectEvent use the meter without a null check, so it is created and
    // initialised before powerOn.
    meter->init();
    powerOn();
}

DynamicRangeMeter::~DynamicRangeMeter()
{
    // Done here rather than left to the base destructor, where the meter would already be
    // destroyed and virtual calls would no longer reach this class.
    powerOff();
}

int32_t DynamicRangeMeter::getOptionFlags()
{
    return KSEffect::getOptionFlags() | kOwnOptionFlags;
}

int32_t DynamicRangeMeter::getTypeFlags()
{
    return KSEffect::getTypeFlags() | kOwnTypeFlags;
}

bool DynamicRangeMeter::handleEditorCommand(int32_t command, int32_t a, int32_t b, int32_t c)
{
    if (command != kCommandResetMaxima)
        return KSEffect::handleEditorCommand(command, a, b, c);
    requestMaximaReset();
    return true;
}

bool DynamicRangeMeter::acceptsChannelConfig(int32_t inputs, int32_t outputs)
{
    // processFrames indexes channels 0 and 1 unconditionally, so no other layout may be accepted
    // without changing it.
    return inputs == 2 && outputs == 2;
}

void DynamicRangeMeter::onEffectEvent(int32_t kind, int32_t value)
{
    if (kind == kEventParameterChanged && value == kParamMono) {
        // Link needs no branch here because it does not affect the measurement.
        meter->requestMono(getParameterStep(kParamMono) != 0 ? 1.0f : 0.0f);
    } else if (kind == kEventMetersReset) {
        // clearDisplay zeroes just this object's copies; without the request, the meter's next
        // measurement could bring the old maxima back.
        clearDisplay();
        requestMaximaReset();
    }
}

int32_t DynamicRangeMeter::countParameterSteps(int32_t index)
{
    if (index == kParamMono || index == kParamLink)
        return 2;
    return KSEffect::countParameterSteps(index);
}

void DynamicRangeMeter::copyParameterName(int32_t index, char* buffer, int32_t max)
{
    const char* name = index == kParamMono ? "Mono" : index == kParamLink ? "Link" : "";
    writeText(buffer, name, max);
}

bool DynamicRangeMeter::formatParameterValue(int32_t index, char* buffer, int32_t max, float value)
{
    if (index != kParamMono && index != kParamLink)
        return KSEffect::formatParameterValue(index, buffer, max, value);
    // The text follows the value passed in, not the parameter's current setting.
    writeText(buffer, valueToStep(index, value) == 0 ? "Off" : "On", max);
    return true;
}

float DynamicRangeMeter::getMeterValue(int32_t channel)
{
    switch (channel) {
    case kMeterPeakL:
        return peakDisplayL;
    case kMeterPeakR:
        return peakDisplayR;
    case kMeterRmsL:
        return rmsDisplayL;
    case kMeterRmsR:
        return rmsDisplayR;
    case kMeterRmsHoldL:
        return rmsHoldL;
    case kMeterRmsHoldR:
        return rmsHoldR;
    case kMeterMaxL:
        return readings.maxL;
    case kMeterMaxR:
        return readings.maxR;
    case kMeterPeakHoldL:
        return peakHoldL;
    case kMeterPeakHoldR:
        return peakHoldR;
    case kMeterDrL:
        return drL;
    case kMeterPeakFollowL:
        return peakFollowL;
    case kMeterDrR:
        return drR;
    case kMeterPeakFollowR:
        return peakFollowR;
    case kMeterDrStereo:
        return drStereo;
    case kMeterPeakFollowMax:
        return peakFollowMax;
    case kMeterSilenceL:
        // Inverted presence: 1 means no signal, 0 means signal.
        return static_cast<float>(1.0 - readings.signalPresentL);
    case kMeterSilenceR:
        return static_cast<float>(1.0 - readings.signalPresentR);
    case kMeterCorrelation:
        // Shifts -1..1 to 0..1, so an uncorrelated 0 reads 0.5.
        return static_cast<float>((static_cast<double>(readings.correlation) + 1.0) * 0.5);
    default:
        return 0.0f;
    }
}

float DynamicRangeMeter::getMeterNormalized(int32_t channel)
{
    if (channel < 0 || channel >= kMeterChannelCount)
        return 0.0f;
    const float v = getMeterValue(channel);
    switch (channel) {
    case kMeterMaxL:
    case kMeterMaxR:
        // The maxima stay linear and unclamped: 1.2 is returned as 1.2, whereas a peak channel of
        // 1.2 is limited to 1 by dbScale.
        return v;
    case kMeterSilenceL:
    case kMeterSilenceR:
    case kMeterCorrelation:
        return clampUnit(v);
    default:
        return dbScale(v);
    }
}

void DynamicRangeMeter::copyMeterText(int32_t channel, char* buffer, int32_t max)
{
    switch (textOf(channel)) {
    case ChannelText::level:
        writeLevel(getMeterValue(channel), buffer, max);
        break;
    case ChannelText::maximum:
        // At exactly 1.0 a maximum reads "over", while a level channel with the same value is
        // written in decibels.
        writeMaximum(getMeterValue(channel), buffer, max);
        break;
    case ChannelText::dynamicRange:
        writeDynamicRange(getMeterValue(channel), buffer, max);
        break;
    case ChannelText::correlation:
        // The correlation itself (-1..1), not the mapped raw value.
        formatNumber(readings.correlation, buffer, max, false, 1);
        break;
    case ChannelText::empty:
        KSEffect::copyMeterText(channel, buffer, max);
        break;
    }
}

void DynamicRangeMeter::copyMeterUnit(int32_t, char* buffer, int32_t max)
{
    writeText(buffer, "", max);
}

void DynamicRangeMeter::processFrames(float** inputs, float** outputs, int32_t frames)
{
    const float rate = getSamplingRate();
    // The coefficients are per block, so a new block length invalidates them just as a new rate
    // does. Both remembered values start at 0, which makes the first ordinary block compute them.
    if (rate != lastSamplingRate || frames != lastBlockLength)
        computeDisplayCoefficients(rate, frames);
    // Must precede the copy below: the meter gets the input buffers writable, and the outputs
    // carry whatever it leaves in them.
    meter->measureBlock(inputs[0], inputs[1], &readings, frames);
    updateDisplay(frames);
    // A negative count would turn into a huge size in the cast below.
    if (frames <= 0)
        return;
    const size_t bytes = static_cast<size_t>(frames) * sizeof(float);
    for (int channel = 0; channel < 2; ++channel) {
        // Nothing to copy when the host processes in place; memmove also permits a channel's two
        // buffers to overlap.
        if (outputs[channel] != inputs[channel])
            std::memmove(outputs[channel], inputs[channel], bytes);
    }
}

void DynamicRangeMeter::requestMaximaReset()
{
    meter->requestReset(1.0f);
}

// Leaves the coefficients alone, since they depend on rate and block length and not on the signal.
void DynamicRangeMeter::clearDisplay()
{
    peakDisplayL = peakDisplayR = 0.0f;
    rmsDisplayL = rmsDisplayR = 0.0f;
    peakHoldL = peakHoldR = 0.0f;
    peakHoldCountL = peakHoldCountR = 0;
    rmsHoldL = rmsHoldR = 0.0f;
    rmsHoldCountL = rmsHoldCountR = 0;
    drL = peakFollowL = 0.0f;
    drR = peakFollowR = 0.0f;
    drStereo = peakFollowMax = 0.0f;
    readings = StereoMeterReadings{};
}

void DynamicRangeMeter::computeDisplayCoefficients(float rate, int32_t frames)
{
    const double sr = rate;
    const double n = frames;
    const double t95 = secondsToOneOverE(0.95);
    const double t99 = secondsToOneOverE(0.99);
    // Over 1.55 s of blocks the factors multiply to exp(-2.2), about 0.11. One block of 480 frames
    // at 48000 Hz gives about 0.986.
    displayDecay = static_cast<float>(std::exp(-2.2 * n / (1.55 * sr)));
    // Two seconds counted in frames, for example 96000 at 48000 Hz, because holdLevel adds up
    // frames rather than blocks.
    holdLength = truncateToInt32(2.0 * sr);
    // The share of the remaining distance covered per block, about 0.022 for 480 frames at 48000
    // Hz.
    rmsDisplayGain = static_cast<float>(1.0 - std::exp(-2.2 * n / sr));
    drSmoothing = static_cast<float>(std::exp(-n / (t95 * sr)));
    followRise = drSmoothing;
    // The longer time constant makes the follower fall about five times more slowly than it rises.
    followFall = static_cast<float>(std::exp(-n / (t99 * sr)));

    // The meter counts in whole hertz, at least one: a rate of 0 would give it 0 / 0 for a
    // block of no frames.
    meter->requestRate(std::max(1, truncateToInt32(sr)));
    lastSamplingRate = rate;
    lastBlockLength = frames;
}

void DynamicRangeMeter::updateDisplay(int32_t frames)
{
    const double decay = displayDecay;
    const float blockPeakL = readings.blockPeakL, blockPeakR = readings.blockPeakR;
    const double peakL = static_cast<double>(peakDisplayL) * decay;
    const double peakR = static_cast<double>(peakDisplayR) * decay;
    // A louder block shows at once; otherwise the bar falls by one decay step, for example from
    // 0.8 to about 0.789 at a factor of 0.986.
    peakDisplayL = blockPeakL > peakL ? blockPeakL : storeNormal(peakL);
    peakDisplayR = blockPeakR > peakR ? blockPeakR : storeNormal(peakR);

    holdLevel(blockPeakL, peakHoldL, peakHoldCountL, holdLength, frames, decay);
    holdLevel(blockPeakR, peakHoldR, peakHoldCountR, holdLength, frames, decay);

    const double gain = rmsDisplayGain;
    const float rmsL = readings.rmsL, rmsR = readings.rmsR;
    const float displayL = rmsDisplayL, displayR = rmsDisplayR;
    rmsDisplayL = storeNormal(displayL + (static_cast<double>(rmsL) - displayL) * gain);
    rmsDisplayR = storeNormal(displayR + (static_cast<double>(rmsR) - displayR) * gain);

    // The hold takes the measured RMS, not the smoothed display value, so it can stand above the
    // highest point the bar reached.
    holdLevel(rmsL, rmsHoldL, rmsHoldCountL, holdLength, frames, decay);
    holdLevel(rmsR, rmsHoldR, rmsHoldCountR, holdLength, frames, decay);

    // The followers use the samplePeak readings, whereas the peak bars and holds above use
    // blockPeak; the two sets are not interchangeable.
    follow(drL, peakFollowL, readings.crestL, readings.samplePeakL, drSmoothing, followRise, followFall);
    follow(drR, peakFollowR, readings.crestR, readings.samplePeakR, drSmoothing, followRise, followFall);
    follow(drStereo, peakFollowMax, readings.crestStereo, readings.samplePeakMax, drSmoothing, followRise, followFall);
}
