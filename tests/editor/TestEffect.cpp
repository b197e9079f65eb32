/*
 * Gives the editor tests an effect with predictable answers: its meters and clip states are public
 * arrays that a test fills before they are read. Parameter texts start with p and meter texts with
 * m, so a string shows which formatter made it.
 */
#include "TestEffect.h"

#include "FittingText.h"

#include <cstdio>
#include <cstdlib>

TestEffect::TestEffect() : KSEffect(kHostKindRTAS, kLayoutStereo, 1, kParameters, 0, 0)
{
    powerOn();
    clipClears = 0; // powerOn clears the indicators once
}

float TestEffect::getParameterDefault(int32_t index)
{
    // Indexes 0 to 3 give about 0.1, 0.2, 0.3 and 0.4.
    return 0.1f * static_cast<float>(index + 1);
}

bool TestEffect::formatParameterValue(int32_t, char* buffer, int32_t max, float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "p%.2f", value);
    copyFittingText(buffer, text, static_cast<uint32_t>(max));
    return true;
}

float TestEffect::parameterValueFromText(int32_t, const char* text)
{
    return static_cast<float>(std::atof(text));
}

float TestEffect::getMeterNormalized(int32_t meter)
{
    return meter >= 0 && meter < kMeters ? meters[meter] : 0.0f;
}

bool TestEffect::formatMeterValue(int32_t, char* buffer, int32_t max, float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "m%.2f", value);
    copyFittingText(buffer, text, static_cast<uint32_t>(max));
    return true;
}

int32_t TestEffect::getClipIndicatorState(int32_t indicator)
{
    return indicator >= 0 && indicator < kMeters ? clipStates[indicator] : 0;
}

void TestEffect::clearClipIndicators()
{
    ++clipClears;
    KSEffect::clearClipIndicators();
}

void TestEffect::storeQuietly(int32_t index, float value)
{
    // The counter is put back after the write, so whatever the setter adds to it is lost while the
    // value stays.
    const int32_t counter = changeCounter;
    setParameterValue(index, value, false, 0);
    changeCounter = counter;
}
