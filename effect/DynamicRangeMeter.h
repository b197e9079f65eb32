#pragma once

#include "KSEffect.h"
#include "RelaxedAtomic.h"
#include "StereoMeter.h"

#include <cstdint>
#include <memory>

enum DynamicRangeMeterParameter : int32_t {
    kParamMono = 0, // both outputs carry (L + R) / 2
    kParamLink = 1  // the editor shows one combined DR bar
};

// The meter channels, read as raw, normalised (48 dB scale) and text values.
enum DynamicRangeMeterChannel : int32_t {
    kMeterPeakL = 0,
    kMeterPeakR = 1,
    kMeterRmsL = 2,
    kMeterRmsR = 3,
    kMeterRmsHoldL = 4,
    kMeterRmsHoldR = 5,
    kMeterMaxL = 6,
    kMeterMaxR = 7,
    kMeterPeakHoldL = 8,
    kMeterPeakHoldR = 9,
    kMeterDrL = 10,
    kMeterPeakFollowL = 11,
    kMeterDrR = 12,
    kMeterPeakFollowR = 13,
    kMeterDrStereo = 14,
    kMeterPeakFollowMax = 15,
    kMeterSilenceL = 16,
    kMeterSilenceR = 17,
    kMeterCorrelation = 18,
    kMeterChannelCount = 19
};

constexpr double kMeterRangeDb = 48.0;

// The editor command of the reset button.
constexpr int32_t kCommandResetMaxima = 0;

// 10 to the single-precision -4.8, in single precision (about -96 dB): below it a level reads
// "-oo". Computed on first use and shared by all instances.
float meterTextFloor();

// The plug-in's effect: a stereo dynamic-range meter with the switches "Mono" and "Link".
// The audio passes unchanged, or as the mono sum on both outputs with "Mono" on.
class DynamicRangeMeter : public KSEffect {
public:
    DynamicRangeMeter(int32_t hostKind, int32_t channelLayout);
    ~DynamicRangeMeter() override;

    // Defined beside the editor; a build without one answers null.
    KSEditor* makeEditor() override;
    int32_t getOptionFlags() override;
    int32_t getTypeFlags() override;
    // Command 0 clears the maxima since reset at the start of the next block.
    bool handleEditorCommand(int32_t command, int32_t a, int32_t b, int32_t c) override;
    bool acceptsChannelConfig(int32_t inputs, int32_t outputs) override;
    void onEffectEvent(int32_t kind, int32_t value) override;
    int32_t countParameterSteps(int32_t index) override;
    void copyParameterName(int32_t index, char* buffer, int32_t max) override;
    bool formatParameterValue(int32_t index, char* buffer, int32_t max, float value) override;
    float getMeterNormalized(int32_t meter) override;
    float getMeterValue(int32_t meter) override;
    void copyMeterText(int32_t meter, char* buffer, int32_t max) override;
    void copyMeterUnit(int32_t meter, char* buffer, int32_t max) override;
    void processFrames(float** inputs, float** outputs, int32_t frames) override;

protected:
    float lastSamplingRate = 0.0f;
    int32_t lastBlockLength = 0;
    std::unique_ptr<StereoMeter> meter;
    StereoMeterReadings readings = {};

    // Display stage: the render path writes it, the editor's idle path reads it and a meters
    // reset on the control path clears it.
    RelaxedAtomic<float> peakDisplayL = 0.0f, peakDisplayR = 0.0f;
    RelaxedAtomic<float> rmsDisplayL = 0.0f, rmsDisplayR = 0.0f;
    RelaxedAtomic<float> peakHoldL = 0.0f, peakHoldR = 0.0f;
    RelaxedAtomic<int32_t> peakHoldCountL = 0, peakHoldCountR = 0;
    RelaxedAtomic<float> rmsHoldL = 0.0f, rmsHoldR = 0.0f;
    RelaxedAtomic<int32_t> rmsHoldCountL = 0, rmsHoldCountR = 0;
    RelaxedAtomic<float> drL = 0.0f;
    RelaxedAtomic<float> peakFollowL = 0.0f;
    RelaxedAtomic<float> drR = 0.0f;
    RelaxedAtomic<float> peakFollowR = 0.0f;
    RelaxedAtomic<float> drStereo = 0.0f;
    RelaxedAtomic<float> peakFollowMax = 0.0f;

    // Its per-block coefficients, computed by the first block.
    float displayDecay = 0.0f;
    int32_t holdLength = 0;
    float rmsDisplayGain = 0.0f;
    float drSmoothing = 0.0f;
    float followRise = 0.0f;
    float followFall = 0.0f;

private:
    void requestMaximaReset();
    void clearDisplay();
    void computeDisplayCoefficients(float rate, int32_t frames);
    void updateDisplay(int32_t frames);
};

// Makes the plug-in's effect for a host kind and channel layout.
KSEffect* createEffect(int32_t hostKind, int32_t channelLayout);
