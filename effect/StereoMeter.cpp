#include "StereoMeter.h"

#include "FloatStore.h"
#include "Truncation.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace {

constexpr float kHoldSeconds = 1.67f;
constexpr double kSilenceFloor = 1e-4;
constexpr double kOverLevel = 0.9999;
constexpr double kCrestFloor = 1e-10;

float coefficient(double exponent)
{
    return static_cast<float>(std::exp(exponent));
}

float gainOf(float coef)
{
    return static_cast<float>(1.0 - static_cast<double>(coef));
}

// The largest value of a block and how many samples repeat it in unbroken runs right after the
// sample that raised it; a new maximum does not reset the count.
struct BlockRun {
    float maximum = 0.0f;
    int32_t repeats = 0;
    bool inRun = false;

    void add(float a)
    {
        if (a == maximum && inRun) {
            ++repeats;
        } else if (a > maximum) {
            maximum = a;
            inRun = true;
        } else {
            inRun = false;
        }
    }
};

// An equal sample does not restart the hold; the first release falls on the
// (holdSamples + 2)-th sample after the raise. The counter stops at the largest int32.
void holdPeak(float a, float& peak, int32_t& count, int32_t holdSamples, double release)
{
    if (a > peak) {
        peak = a;
        count = 0;
        return;
    }
    const int32_t before = count;
    if (before < INT32_MAX)
        count = before + 1;
    if (before > holdSamples)
        peak = storeNormal(static_cast<double>(peak) * release);
}

// One non-finite sample would otherwise leave the mean squares, the correlation and the crests
// broken for good (a reset does not clear them), so it is measured as silence.
float measurable(float sample)
{
    return std::fabs(sample) <= FLT_MAX ? sample : 0.0f;
}

// The mono flag as it is read at every sample: not zero, tested on its bits but the sign, which
// is one integer test.
bool monoOn(const StereoMeter& m)
{
    const float flag = m.monoFlag;
    uint32_t bits;
    std::memcpy(&bits, &flag, sizeof bits);
    return (bits & 0x7FFFFFFFu) != 0;
}

float monoSum(float left, float right)
{
    return static_cast<float>((static_cast<double>(left) + right) * 0.5);
}

void riseOrFall(float& crest, double c, const StereoMeter& m)
{
    if (crest < c)
        crest = storeNormal(m.crestRiseCoef * static_cast<double>(crest) + m.crestRiseGain * c);
    else
        crest = storeNormal(m.crestFallCoef * static_cast<double>(crest) + m.crestFallGain * c);
}

void updateCrest(float& crest, float meanSquare, float samplePeak, float blockPeak, const StereoMeter& m)
{
    const double peak = samplePeak;
    if (meanSquare > kCrestFloor && meanSquare < peak * peak) {
        const float root = static_cast<float>(std::sqrt(static_cast<double>(meanSquare)));
        const float c = static_cast<float>(peak / root);
        riseOrFall(crest, c, m);
    } else if (blockPeak == 0.0f) {
        crest = storeNormal(static_cast<double>(crest) * m.crestRiseCoef);
    }
}

// The slow pair while the mean square stays above half of the smoothed value; a positive mean
// square over 0 counts as above, 0 over 0 takes the fast pair.
float smooth(float smoothed, float meanSquare, const StereoMeter& m)
{
    const double ratio = static_cast<double>(meanSquare) / smoothed;
    const bool slow = ratio > 0.5;
    const double coef = slow ? m.smoothSlowCoef : m.smoothFastCoef;
    const double gain = slow ? m.smoothSlowGain : m.smoothFastGain;
    return storeNormal(gain * meanSquare + coef * smoothed);
}

} // namespace

void StereoMeter::init()
{
    parameterCount = 2;
    recompute = kRecomputeForNewState;
    sampleRate = 44100;
    samplePeakL = samplePeakR = 0.0f;
    meanSquareL = meanSquareR = 0.0f;
    smoothMeanSquareL = smoothMeanSquareR = 0.0f;
    maxL = maxR = 0.0f;
    crestL = crestR = crestStereo = 0.0f;
    correlation = 0.0f;
    holdCountL = holdCountR = 0;
    blockLength = 0;
    monoFlag = 0.0f;
    resetFlag = 0.0f;
}

void StereoMeter::requestMono(float flag)
{
    monoFlag = flag;
}

void StereoMeter::requestReset(float flag)
{
    resetFlag = flag;
    recompute = kRecomputeForRequest;
}

void StereoMeter::requestRate(int32_t rate)
{
    sampleRate = rate;
    recompute = kRecomputeForNewState;
}

void StereoMeter::computeCoefficients()
{
    const double sr = sampleRate;
    const double n = blockLength;
    holdSamples = truncateToInt32(sr * kHoldSeconds * 0.7);
    peakRelease = coefficient(-2.2 / (0.01 * sr));
    meanSquareCoef = coefficient(-2.2 / (0.5 * sr));
    correlationCoef = coefficient(-2.2 / sr);
    smoothSlowCoef = coefficient(-2.2 * n / (0.5 * sr));
    smoothFastCoef = coefficient(-2.2 * n / (0.3 * sr));
    crestRiseCoef = smoothFastCoef;
    crestFallCoef = coefficient(-2.2 * n / (static_cast<double>(kHoldSeconds) * sr));
    meanSquareGain = gainOf(meanSquareCoef);
    correlationGain = gainOf(correlationCoef);
    smoothSlowGain = gainOf(smoothSlowCoef);
    smoothFastGain = gainOf(smoothFastCoef);
    crestRiseGain = gainOf(crestRiseCoef);
    crestFallGain = gainOf(crestFallCoef);
}

// The requests are read once, here.
void StereoMeter::startBlock(int frames)
{
    if (recompute == kRecomputeNone && frames == blockLength)
        return;
    if (resetFlag != 0.0f) {
        resetFlag = 0.0f;
        maxL = 0.0f;
        maxR = 0.0f;
    }
    blockLength = frames;
    computeCoefficients();
    recompute = kRecomputeNone;
}

namespace {

// The held peak of one channel and its block run, as they stand between samples.
struct ChannelPeak {
    BlockRun run;
    float peak;
    int32_t count;
};

// The three one-pole recurrences, as they stand between samples.
struct Recurrences {
    float squareL, squareR;
    double correlation; // a float value, subnormals included, kept in double
};

// The state of the per-sample measurement between two samples.
struct SampleState {
    ChannelPeak peakL, peakR;
    Recurrences recurrences;
};

float magnitude(float sample)
{
    return std::fabs(measurable(sample));
}

void measurePeaks(const float* samples, int frames, ChannelPeak& c, int32_t hold, double release)
{
    BlockRun run = c.run;
    float peak = c.peak;
    int32_t count = c.count;
    for (int k = 0; k < frames; ++k) {
        const float a = magnitude(samples[k]);
        run.add(a);
        holdPeak(a, peak, count, hold, release);
    }
    c = ChannelPeak{run, peak, count};
}

// The magnitudes of four samples, a non-finite one as 0 (as measurable does).
__m128 magnitudes(const float* samples)
{
    const __m128 a = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_loadu_ps(samples));
    return _mm_and_ps(a, _mm_cmple_ps(a, _mm_set1_ps(FLT_MAX)));
}

// The largest magnitude of a block, and whether a magnitude above 0 equals the one before it:
// without that, no sample can continue a run at the block maximum.
struct BlockScan {
    float maximum;
    bool equalNeighbours;
};

BlockScan scanMagnitudes(const float* samples, int frames)
{
    if (frames <= 0)
        return BlockScan{0.0f, false};
    __m128 maximum = _mm_setzero_ps(), equal = _mm_setzero_ps();
    int k = 1;
    for (; k + 4 <= frames; k += 4) {
        const __m128 a = magnitudes(samples + k), before = magnitudes(samples + k - 1);
        maximum = _mm_max_ps(maximum, a);
        const __m128 same = _mm_and_ps(_mm_cmpeq_ps(a, before), _mm_cmpgt_ps(a, _mm_setzero_ps()));
        equal = _mm_or_ps(equal, same);
    }
    float lanes[4];
    _mm_storeu_ps(lanes, maximum);
    BlockScan scan{magnitude(samples[0]), _mm_movemask_ps(equal) != 0};
    for (float lane : lanes)
        scan.maximum = lane > scan.maximum ? lane : scan.maximum;
    for (; k < frames; ++k) {
        const float a = magnitude(samples[k]);
        scan.maximum = a > scan.maximum ? a : scan.maximum;
        scan.equalNeighbours |= a > 0.0f && a == magnitude(samples[k - 1]);
    }
    return scan;
}

// Most blocks neither raise the held peak nor reach its release (or it has fallen to 0, where a
// release leaves it at 0), and no magnitude in them repeats: then the block only counts, and a
// vector scan gives its maximum faster than the sample-by-sample rules. c holds a block's
// starting state: an empty run.
void measureBlockPeaks(const float* samples, int frames, ChannelPeak& c, int32_t hold, double release)
{
    const BlockScan scan = scanMagnitudes(samples, frames);
    const int64_t lastBefore = static_cast<int64_t>(c.count) + frames - 1;
    // A finite factor leaves a peak of 0 at 0 (an absurd rate could make it infinite).
    const bool zeroStays = c.peak == 0.0f && std::isfinite(release);
    const bool onlyCounts = frames > 0 && scan.maximum <= c.peak && (lastBefore <= hold || zeroStays);
    if (!onlyCounts || scan.equalNeighbours) {
        measurePeaks(samples, frames, c, hold, release);
        return;
    }
    c.run.maximum = scan.maximum;
    c.count = static_cast<int32_t>(lastBefore < INT32_MAX ? lastBefore + 1 : INT32_MAX);
}

// What the recurrences take of a left and right sample, side by side in the low two lanes.
struct RecurrenceInputs {
    __m128 squares;     // their squares, limited to the largest float
    __m128 correlation; // 100 x each sample, limited to -1..1
};

// A non-finite sample is measured as silence, as measurable does. The square of a finite sample
// of 2^64 or more overflows, and an infinite mean square would stay infinite for good: it is
// taken as the largest float, so that such a sample is forgotten as the averaging goes on, like
// any other. The correlation input is done in float, which rounds the exact product once as the
// double would; its magnitude is limited and the sign put back as a bit.
RecurrenceInputs recurrenceInputs(float left, float right)
{
    const __m128 signBit = _mm_set1_ps(-0.0f), largest = _mm_set1_ps(FLT_MAX);
    const __m128 in = _mm_unpacklo_ps(_mm_set_ss(left), _mm_set_ss(right));
    const __m128 finite = _mm_cmple_ps(_mm_andnot_ps(signBit, in), largest);
    const __m128 s = _mm_and_ps(in, finite);
    const __m128 squares = _mm_min_ps(_mm_mul_ps(s, s), largest);
    const __m128 scaled = _mm_mul_ps(_mm_set1_ps(100.0f), _mm_andnot_ps(signBit, s));
    const __m128 limited = _mm_min_ps(scaled, _mm_set1_ps(1.0f));
    return RecurrenceInputs{squares, _mm_or_ps(limited, _mm_and_ps(s, signBit))};
}

// Both mean squares one sample on: gain * square + coef * mean square in double, each lane
// stored as storeNormal does.
__m128 nextMeanSquares(__m128 meanSquares, __m128 squares, __m128d gain, __m128d coef)
{
    __m128d next = _mm_add_pd(_mm_mul_pd(gain, _mm_cvtps_pd(squares)), _mm_mul_pd(coef, _mm_cvtps_pd(meanSquares)));
    const __m128d tiny = _mm_cmplt_pd(next, _mm_set1_pd(FLT_MIN));
    if (_mm_movemask_pd(tiny) != 0)
        next = _mm_andnot_pd(tiny, next);
    return _mm_cvtpd_ps(next);
}

// The three recurrences, and the mono sum written over each sample once it is measured, where
// the flag reads set at that sample: a change from the control path takes effect within a block.
// The two mean squares go side by side in one vector: that halves their work and leaves the
// 32-bit build registers for every state.
void measureRecurrences(float* left, float* right, int frames, Recurrences& r, const StereoMeter& m)
{
    __m128 meanSquares = _mm_unpacklo_ps(_mm_set_ss(r.squareL), _mm_set_ss(r.squareR));
    double corr = r.correlation;
    const __m128d squareCoef = _mm_set1_pd(m.meanSquareCoef);
    const __m128d squareGain = _mm_set1_pd(m.meanSquareGain);
    const double corrCoef = m.correlationCoef, corrGain = m.correlationGain;
    for (int k = 0; k < frames; ++k) {
        const RecurrenceInputs in = recurrenceInputs(left[k], right[k]);
        meanSquares = nextMeanSquares(meanSquares, in.squares, squareGain, squareCoef);
        const __m128d uv = _mm_cvtps_pd(in.correlation);
        const double u = _mm_cvtsd_f64(uv), v = _mm_cvtsd_f64(_mm_unpackhi_pd(uv, uv));
        corr = roundAsFloat(corrGain * (u * v) + corrCoef * corr);
        if (monoOn(m)) {
            const float mono = monoSum(left[k], right[k]);
            left[k] = mono;
            right[k] = mono;
        }
    }
    const float squareL = _mm_cvtss_f32(meanSquares);
    const float squareR = _mm_cvtss_f32(_mm_shuffle_ps(meanSquares, meanSquares, 1));
    r = Recurrences{squareL, squareR, corr};
}

// Each sample's values depend only on the samples and on their own state, so a block is measured
// in passes: the peaks of each channel, then the three recurrences together (their latencies
// overlap). In one loop the 32-bit build has too few registers for all the states and keeps
// some in memory, in the way of the recurrences. The mono sum is written in the last pass, after
// each sample is measured: the meter always sees the samples as they arrived.
void measureWholeBlock(float* left, float* right, int frames, SampleState& s, const StereoMeter& m)
{
    measureBlockPeaks(left, frames, s.peakL, m.holdSamples, m.peakRelease);
    measureBlockPeaks(right, frames, s.peakR, m.holdSamples, m.peakRelease);
    measureRecurrences(left, right, frames, s.recurrences, m);
}

// With buffers that share some but not all of their samples, a mono sum written into one is a
// later sample of the other, measured as written: such a block goes one sample at a time.
void measureOneByOne(float* left, float* right, int frames, SampleState& s, const StereoMeter& m)
{
    for (int k = 0; k < frames; ++k) {
        measurePeaks(left + k, 1, s.peakL, m.holdSamples, m.peakRelease);
        measurePeaks(right + k, 1, s.peakR, m.holdSamples, m.peakRelease);
        measureRecurrences(left + k, right + k, 1, s.recurrences, m);
    }
}

bool overlapInPart(const float* left, const float* right, int frames)
{
    const auto l = reinterpret_cast<uintptr_t>(left), r = reinterpret_cast<uintptr_t>(right);
    const uintptr_t distance = l < r ? r - l : l - r;
    return frames > 0 && distance != 0 && distance < static_cast<uintptr_t>(frames) * sizeof(float);
}

} // namespace

void StereoMeter::measureBlock(float* left, float* right, StereoMeterReadings* out, int frames)
{
    startBlock(frames);

    SampleState s{{BlockRun{}, samplePeakL, holdCountL},
                  {BlockRun{}, samplePeakR, holdCountR},
                  {meanSquareL, meanSquareR, correlation}};
    if (overlapInPart(left, right, frames))
        measureOneByOne(left, right, frames, s, *this);
    else
        measureWholeBlock(left, right, frames, s, *this);
    const BlockRun& runL = s.peakL.run;
    const BlockRun& runR = s.peakR.run;

    samplePeakL = s.peakL.peak;
    samplePeakR = s.peakR.peak;
    holdCountL = s.peakL.count;
    holdCountR = s.peakR.count;
    // The largest sample since reset grows by the block maximum, as it would sample by sample.
    if (runL.maximum > maxL)
        maxL = runL.maximum;
    if (runR.maximum > maxR)
        maxR = runR.maximum;
    meanSquareL = s.recurrences.squareL;
    meanSquareR = s.recurrences.squareR;
    correlation = static_cast<float>(s.recurrences.correlation);

    const float blockPeakL = runL.maximum < kSilenceFloor ? 0.0f : runL.maximum;
    const float blockPeakR = runR.maximum < kSilenceFloor ? 0.0f : runR.maximum;
    // Exactly two repeats at the top count as a clipped run ("over"), not two or more.
    if (maxL > kOverLevel && runL.repeats == 2)
        maxL = 1.0f;
    if (maxR > kOverLevel && runR.repeats == 2)
        maxR = 1.0f;
    smoothMeanSquares();
    if (!out)
        return;
    updateCrests(blockPeakL, blockPeakR);
    fillReadings(*out, blockPeakL, blockPeakR);
}

void StereoMeter::smoothMeanSquares()
{
    smoothMeanSquareL = smooth(smoothMeanSquareL, meanSquareL, *this);
    smoothMeanSquareR = smooth(smoothMeanSquareR, meanSquareR, *this);
}

void StereoMeter::updateCrests(float blockPeakL, float blockPeakR)
{
    updateCrest(crestL, meanSquareL, samplePeakL, blockPeakL, *this);
    updateCrest(crestR, meanSquareR, samplePeakR, blockPeakR, *this);

    const double peakL = samplePeakL, peakR = samplePeakR;
    const double sum = static_cast<double>(meanSquareL) + meanSquareR;
    if (sum > kCrestFloor && meanSquareL < peakL * peakL && meanSquareR < peakR * peakR) {
        const double c = std::fmax(peakL, peakR) / std::sqrt(sum / 2.0);
        riseOrFall(crestStereo, c, *this);
    } else if (blockPeakL == 0.0f && blockPeakR == 0.0f) {
        crestStereo = storeNormal(static_cast<double>(crestStereo) * crestRiseCoef);
    }
}

void StereoMeter::fillReadings(StereoMeterReadings& out, float blockPeakL, float blockPeakR) const
{
    const float rootL = static_cast<float>(std::sqrt(static_cast<double>(smoothMeanSquareL)));
    const float rootR = static_cast<float>(std::sqrt(static_cast<double>(smoothMeanSquareR)));
    out.blockPeakL = blockPeakL;
    out.blockPeakR = blockPeakR;
    out.rmsL = static_cast<float>(rootL * 1.4142);
    out.rmsR = static_cast<float>(rootR * 1.4142);
    out.maxL = maxL;
    out.maxR = maxR;
    out.crestL = static_cast<float>(crestL * 0.7071);
    out.samplePeakL = samplePeakL;
    out.crestR = static_cast<float>(crestR * 0.7071);
    out.samplePeakR = samplePeakR;
    out.crestStereo = static_cast<float>(crestStereo * 0.7071);
    out.samplePeakMax = samplePeakL > samplePeakR ? samplePeakL : samplePeakR;
    out.signalPresentL = blockPeakL != 0.0f ? 1.0f : 0.0f;
    out.signalPresentR = blockPeakR != 0.0f ? 1.0f : 0.0f;
    out.correlation = correlation;
}

StereoMeter* stereoMeterCreate()
{
    StereoMeter* meter = new StereoMeter();
    meter->init();
    return meter;
}

StereoMeter* stereoMeterReset(StereoMeter* meter)
{
    if (!meter)
        return nullptr;
    meter->samplePeakL = meter->samplePeakR = 0.0f;
    meter->meanSquareL = meter->meanSquareR = 0.0f;
    meter->maxL = meter->maxR = 0.0f;
    meter->crestL = meter->crestR = meter->crestStereo = 0.0f;
    meter->holdCountL = meter->holdCountR = 0;
    meter->recompute = kRecomputeForNewState;
    return meter;
}

int stereoMeterSetParameter(StereoMeter* meter, int index, float value)
{
    if (!meter || index < 0 || index >= meter->parameterCount)
        return 0;
    if (index == 0) {
        // The flag is read at every sample and needs no recompute (requestMono asks for none),
        // but a field set through this call always asks for one, as a reset request does.
        meter->requestMono(value);
        meter->recompute = kRecomputeForRequest;
    } else {
        meter->requestReset(value);
    }
    return 0;
}

int stereoMeterProcess(StereoMeter* meter, int sampleRate, float** channels, int frames, StereoMeterReadings** out)
{
    if (!meter || !channels)
        return 0;
    // A missing channel cannot be measured or rewritten; such a call is refused whole.
    if (!channels[0] || !channels[1])
        return 0;
    if (sampleRate != meter->sampleRate)
        meter->requestRate(sampleRate);
    meter->measureBlock(channels[0], channels[1], out ? *out : nullptr, frames);
    return 1;
}

void stereoMeterDestroy(StereoMeter* meter)
{
    delete meter;
}
