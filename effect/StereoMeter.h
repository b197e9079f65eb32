#pragma once

#include "RelaxedAtomic.h"

#include <cstddef>
#include <cstdint>

// Results of the last measured block. Levels are linear amplitudes (1.0 = full scale). The
// render path fills them while the editor's idle path may read them.
struct StereoMeterReadings {
    RelaxedAtomic<float> blockPeakL; // largest absolute sample of the block, 0 below 1e-4
    RelaxedAtomic<float> blockPeakR;
    // sqrt(smoothed mean square) * 1.4142: a full-scale sine reads 1.0
    RelaxedAtomic<float> rmsL;
    RelaxedAtomic<float> rmsR;
    RelaxedAtomic<float> maxL; // largest absolute sample since the last reset
    RelaxedAtomic<float> maxR;
    RelaxedAtomic<float> crestL;      // crest factors * 0.7071: a sine reads 1.0
    RelaxedAtomic<float> samplePeakL; // held sample peaks
    RelaxedAtomic<float> crestR;
    RelaxedAtomic<float> samplePeakR;
    RelaxedAtomic<float> crestStereo;
    RelaxedAtomic<float> samplePeakMax;  // the larger held peak
    RelaxedAtomic<float> signalPresentL; // 1.0 when the block peak is not 0, else 0.0
    RelaxedAtomic<float> signalPresentR;
    RelaxedAtomic<float> correlation; // -1..1
};

// Why the coefficients are computed again before the next block; any value but none does it,
// and carries out a pending reset of the maxima.
enum StereoMeterRecompute : int32_t {
    kRecomputeNone = 0,
    kRecomputeForRequest = 1, // a settable field was set: the mono flag or a reset request
    kRecomputeForNewState = 2 // a new or cleared record, or a new sampling rate
};

// Measures one stereo pair block by block: held sample peaks, mean squares, maxima since reset
// with the full-scale "over" rule, crest factors and the correlation. Computes in double and
// rounds to float where a value is stored.
struct StereoMeter {
    float samplePeakL, samplePeakR;
    float meanSquareL, meanSquareR;
    float smoothMeanSquareL, smoothMeanSquareR;
    float maxL, maxR;
    float crestL, crestR;
    float crestStereo;
    float correlation;
    float peakRelease;
    float meanSquareCoef, meanSquareGain;
    float correlationCoef, correlationGain;
    float smoothFastCoef, smoothFastGain;
    float smoothSlowCoef, smoothSlowGain;
    float crestRiseCoef, crestRiseGain;
    float crestFallCoef, crestFallGain;
    int32_t holdCountL, holdCountR;
    int32_t holdSamples;
    int32_t blockLength;
    // The requests, which the control and editor paths write while the render path measures.
    RelaxedAtomic<float> monoFlag;    // settable field 0: write the mono sum into both buffers
    RelaxedAtomic<float> resetFlag;   // settable field 1: clear the maxima at the next recompute
    RelaxedAtomic<int32_t> recompute; // a StereoMeterRecompute
    RelaxedAtomic<int32_t> sampleRate;
    int32_t parameterCount;

    void init();
    // Non-zero: the mono sum from the next sample measured on; zero: the samples as they are.
    void requestMono(float flag);
    // Non-zero: the maxima are cleared at the start of the next block.
    void requestReset(float flag);
    // The coefficients follow the rate (Hz) from the next block on.
    void requestRate(int32_t rate);
    void computeCoefficients();
    // Measures frames samples of each buffer; from each sample at which monoFlag reads set, both
    // buffers hold the mono sum. out may be null: the crests are then not updated.
    void measureBlock(float* left, float* right, StereoMeterReadings* out, int frames);

private:
    void startBlock(int frames);
    void smoothMeanSquares();
    void updateCrests(float blockPeakL, float blockPeakR);
    void fillReadings(StereoMeterReadings& out, float blockPeakL, float blockPeakR) const;
};

// The record's fields in their order, 32 bits each.
static_assert(offsetof(StereoMeter, holdCountL) == 25 * 4 && offsetof(StereoMeter, monoFlag) == 29 * 4 &&
                  offsetof(StereoMeter, sampleRate) == 32 * 4 && sizeof(StereoMeter) == 34 * 4,
              "the meter record's layout");
static_assert(offsetof(StereoMeterReadings, correlation) == 14 * 4 && sizeof(StereoMeterReadings) == 15 * 4,
              "the readings' layout");

StereoMeter* stereoMeterCreate();
StereoMeter* stereoMeterReset(StereoMeter* meter);
int stereoMeterSetParameter(StereoMeter* meter, int index, float value);
// channels: left and right buffer; out designates the readings to fill (either may be null).
int stereoMeterProcess(StereoMeter* meter, int sampleRate, float** channels, int frames, StereoMeterReadings** out);
void stereoMeterDestroy(StereoMeter* meter);
