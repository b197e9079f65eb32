#pragma once

#include <cstdint>

// Results of the last measured block. Levels are linear amplitudes (1.0 = full scale).
struct StereoMeterReadings {
    float blockPeakL;     // largest absolute sample of the block, 0 below 1e-4
    float blockPeakR;
    float rmsL;           // sqrt(smoothed mean square) * 1.4142: a full-scale sine reads 1.0
    float rmsR;
    float maxL;           // largest absolute sample since the last reset
    float maxR;
    float crestL;         // crest factors * 0.7071: a sine reads 1.0
    float samplePeakL;    // held sample peaks
    float crestR;
    float samplePeakR;
    float crestStereo;
    float samplePeakMax;  // the larger held peak
    float signalPresentL; // 1.0 when the block peak is not 0, else 0.0
    float signalPresentR;
    float correlation;    // -1..1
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
    float monoFlag;  // settable field 0: write the mono sum back into both buffers
    float resetFlag; // settable field 1: clear the maxima at the next recompute
    int32_t recompute;
    int32_t sampleRate;
    int32_t parameterCount;

    void init();
    void computeCoefficients();
    // Measures frames samples of each buffer; with monoFlag set both buffers then hold the mono
    // sum. out may be null: the crests are then not updated.
    void measureBlock(float* left, float* right, StereoMeterReadings* out, int frames);

private:
    void startBlock(int frames);
    void smoothMeanSquares();
    void updateCrests(float blockPeakL, float blockPeakR);
    void fillReadings(StereoMeterReadings& out, float blockPeakL, float blockPeakR) const;
};

StereoMeter* stereoMeterCreate();
StereoMeter* stereoMeterReset(StereoMeter* meter);
int stereoMeterSetParameter(StereoMeter* meter, int index, float value);
// channels: left and right buffer; out designates the readings to fill (either may be null).
int stereoMeterProcess(StereoMeter* meter, int sampleRate, float** channels, int frames,
                       StereoMeterReadings** out);
void stereoMeterDestroy(StereoMeter* meter);
