// A small effect for the editor tests: four parameters with distinct defaults, readable meters
// and clip indicators. What reaches the host is recorded by a KSHostRecorder.
#pragma once

#include "EffectRecorders.h"
#include "KSEffect.h"

#include <cstdint>

class TestEffect : public KSEffect {
public:
    static constexpr int32_t kParameters = 4;
    static constexpr int32_t kMeters = 8;

    TestEffect();

    float getParameterDefault(int32_t index) override;
    bool formatParameterValue(int32_t index, char* buffer, int32_t max, float value) override;
    float parameterValueFromText(int32_t index, const char* text) override;
    float getMeterNormalized(int32_t meter) override;
    bool formatMeterValue(int32_t meter, char* buffer, int32_t max, float value) override;
    int32_t getClipIndicatorState(int32_t indicator) override;
    void clearClipIndicators() override;

    void setChangeCounter(int32_t counter) { changeCounter = counter; }
    // Stores a value without moving the change counter, as a write the editor has not seen.
    void storeQuietly(int32_t index, float value);

    float meters[kMeters] = {};
    int32_t clipStates[kMeters] = {};
    int clipClears = 0;
};
