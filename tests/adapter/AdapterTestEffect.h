#pragma once

// An effect that reaches every branch of the adapter's process: a Master Bypass control (unless
// its options say otherwise), a continuous, a stepped and a switch parameter, host meters of
// several kinds, clip indicators, a side-chain and a latency. It records what it was asked.

#include "EffectRecorders.h"
#include "FittingText.h"
#include "KSEffect.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

enum AdapterTestParameter : int32_t {
    kTestGain = 0, // continuous, "Gain\nGn", unit "dB"; default 0.25
    kTestMode = 1, // 5 steps, "Mode"; formats only its own current value; default 0.5
    kTestLock = 2, // 2 steps, "Lock", not automatable; default 1.0
    kTestParameterCount = 3
};

// Defined beside the test effect: it makes an AdapterTestEffect.
KSEffect* createEffect(int32_t hostKind, int32_t channelLayout);

constexpr int32_t kTestMeterCount = 4;
constexpr int32_t kTestClipCount = 2;

class AdapterTestEffect : public KSEffect {
public:
    AdapterTestEffect(int32_t hostKind, int32_t layout);

    // What every test effect created from now on answers: its options, type flags, clip
    // indicator count, accepted channel pairs (empty: the base's rule) and own page layouts by
    // (page type, slot count), and the name (with its variants) of the gain parameter.
    static int32_t nextOptions;
    static int32_t nextTypeFlags;
    static int32_t nextClipCount;
    static std::vector<std::pair<int32_t, int32_t>> nextAccepted;
    static std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> nextLayouts;
    static std::string nextGainName;
    static void resetNext();

    int32_t options;
    int32_t typeFlags;
    int32_t clipCount;
    std::vector<std::pair<int32_t, int32_t>> accepted;
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> layouts;
    std::string gainName;
    int32_t latency = 0;
    float meterValues[kTestMeterCount] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t meterKinds[kTestMeterCount] = {1, 3, 1, 0};
    int32_t clipStates[kTestClipCount] = {0, 0};
    std::vector<KSRecordedEvent> events;

    // What the last processFrames received: inputsToRecord entries of the input list, or
    // countInputs() (twice that with a side-chain) while it is -1.
    int32_t inputsToRecord = -1;
    bool passThrough = false;   // copies each input to its output
    int32_t chunksToRefuse = 0; // canProcessFrames answers false this many times first
    std::vector<int32_t> processedChunks;
    int32_t processCalls = 0;
    int32_t processedFrames = -1;
    float** processedInputList = nullptr;
    float** processedOutputList = nullptr;
    float* processedInputs[16] = {};
    float* processedOutputs[8] = {};

    int32_t getOptionFlags() override { return options; }
    int32_t getTypeFlags() override { return typeFlags; }
    int32_t countClipIndicators() override { return clipCount; }
    bool acceptsChannelConfig(int32_t inputs, int32_t outputs) override;
    int32_t getPageLayout(int32_t pageType, int32_t slotCount, int32_t* entries) override;
    int32_t getProcessingDelay() override { return latency; }
    void onEffectEvent(int32_t kind, int32_t value) override;
    int32_t getParameterFlags(int32_t index) override;
    int32_t countParameterSteps(int32_t index) override;
    float getParameterDefault(int32_t index) override;
    float parameterValueFromText(int32_t index, const char* text) override;
    void copyParameterName(int32_t index, char* buffer, int32_t max) override;
    void copyParameterText(int32_t index, char* buffer, int32_t max) override;
    bool formatParameterValue(int32_t index, char* buffer, int32_t max, float value) override;
    void copyParameterUnit(int32_t index, char* buffer, int32_t max) override;
    float getMeterValue(int32_t meter) override;
    int32_t getMeterKind(int32_t meter) override;
    int32_t getClipIndicatorState(int32_t indicator) override;
    bool canProcessFrames(int32_t frames) override;
    void processFrames(float** inputs, float** outputs, int32_t frames) override;
};
