/*
 * Stands in for a real effect by answering the base's virtual calls from public fields, so a test
 * sets a field, drives the base and then checks what came back. Parameter layout and defaults are
 * fixed by index, while the texts, meter readings and tick can be changed at any time. Value and
 * meter formatting share one private helper, which also notes the number it was given.
 */
#pragma once

// A small effect on the base, for the base's tests: three programs and four parameters
// (continuous, 2-step, 3-step, continuous shared by all programs), an injected clock, and a
// record of every event and host call.

#include "EffectRecorders.h"
#include "FittingText.h"
#include "KSEffect.h"

#include <string>
#include <vector>

enum KSTestParameter : int32_t {
    kTestGain = 0,   // continuous; default 0.125 × (program + 1)
    kTestSwitch = 1, // 2 steps; default 0.0
    kTestMode = 2,   // 3 steps; default 0.5
    kTestShared = 3, // continuous, shared; default 0.75
    kTestParameterCount = 4
};

constexpr int32_t kTestProgramCount = 3;

class KSTestEffect : public KSEffect {
public:
    // The base is constructed first, so a virtual call made during its construction cannot reach
    // the overrides below. The event list therefore holds only what arrives afterwards.
    explicit KSTestEffect(int32_t options = 0, int32_t layout = kLayoutStereo, int32_t programs = kTestProgramCount,
                          int32_t parameters = kTestParameterCount)
        : KSEffect(kHostKindRTAS, layout, programs, parameters, 0, 0), options(options)
    {
    }

    uint32_t tick = 0;
    int32_t options;
    std::vector<KSRecordedEvent> events;
    float rateAtPowerOn = 0.0f;
    int32_t blockAtPowerOn = 0;

    // Texts handed out by the format and unit operations.
    bool formatSucceeds = true;
    std::string valueText = "ab";
    std::string unitText;
    float lastFormattedValue = -1.0f;
    float meterRaw = 0.5f;
    float meterNormalized = 0.25f;

    int32_t historyCount() const { return undoCount; }
    int32_t undoneSteps() const { return redoDepth; }
    bool hasUndoRing() const { return undoRing != nullptr; }

    uint32_t getMillisecondTick() override { return tick; }
    int32_t getOptionFlags() override { return options; }

    void onEffectEvent(int32_t kind, int32_t value) override
    {
        // Rate and block size are sampled inside the event itself, which shows whether the base
        // had already set them when it announced power-on.
        if (kind == kEventPoweredOn) {
            rateAtPowerOn = getSamplingRate();
            blockAtPowerOn = getMaxBlockSize();
        }
        events.push_back({kind, value});
    }

    int32_t getParameterFlags(int32_t index) override { return index == kTestShared ? kParameterShared : 0; }

    int32_t countParameterSteps(int32_t index) override
    {
        if (index == kTestSwitch)
            return 2;
        if (index == kTestMode)
            return 3;
        return 1;
    }

    // Gain gets 0 here but never 0 from the per-program defaults of programs 0 to 2, so the number
    // tells which of the two was used.
    float getParameterDefault(int32_t index) override
    {
        if (index == kTestMode)
            return 0.5f;
        if (index == kTestShared)
            return 0.75f;
        return 0.0f;
    }

    float getProgramParameterDefault(int32_t index, int32_t program) override
    {
        // Programs 0, 1 and 2 give 0.125, 0.25 and 0.375, all exact in single precision, so tests
        // can compare them for equality.
        if (index == kTestGain)
            return 0.125f * static_cast<float>(program + 1);
        return getParameterDefault(index);
    }

    bool formatParameterValue(int32_t, char* buffer, int32_t max, float value) override
    {
        return format(buffer, max, value);
    }

    void copyParameterUnit(int32_t, char* buffer, int32_t max) override
    {
        copyFittingText(buffer, unitText.c_str(), static_cast<uint32_t>(max), 0);
    }

    float getMeterValue(int32_t) override { return meterRaw; }
    float getMeterNormalized(int32_t) override { return meterNormalized; }

    bool formatMeterValue(int32_t, char* buffer, int32_t max, float value) override
    {
        return format(buffer, max, value);
    }

    void copyMeterUnit(int32_t, char* buffer, int32_t max) override
    {
        copyFittingText(buffer, unitText.c_str(), static_cast<uint32_t>(max), 0);
    }

private:
    bool format(char* buffer, int32_t max, float value)
    {
        // The value is noted before the success check, so a refused call still shows what was
        // asked for. On refusal the buffer is left untouched.
        lastFormattedValue = value;
        if (!formatSucceeds)
            return false;
        copyFittingText(buffer, valueText.c_str(), static_cast<uint32_t>(max), 0);
        return true;
    }
};
