/*
 * Builds effects whose answers a test picks before the adapter creates them. The test sets the
 * static next... values, createEffect() is called from inside the adapter, and the constructor
 * copies those values into the new instance, so later changes reach later effects only. From then
 * on the overrides answer from the instance's own fields, while onEffectEvent() and
 * processFrames() log what the adapter did for the test to inspect. Because the statics are shared
 * by the whole program, a test calls resetNext() before choosing its own values.
 */
#include "AdapterTestEffect.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// resetNext() repeats these starting values; a default changed in one place must be changed in the
// other, or the first test to run would see different effects from the rest.
int32_t AdapterTestEffect::nextOptions = 0;
int32_t AdapterTestEffect::nextTypeFlags = 0;
int32_t AdapterTestEffect::nextClipCount = kTestClipCount;
std::vector<std::pair<int32_t, int32_t>> AdapterTestEffect::nextAccepted;
std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> AdapterTestEffect::nextLayouts;
// The newline separates the full name from its shorter variant.
std::string AdapterTestEffect::nextGainName = "Gain\nGn";

void AdapterTestEffect::resetNext()
{
    nextOptions = 0;
    nextTypeFlags = 0;
    nextClipCount = kTestClipCount;
    nextAccepted.clear();
    nextLayouts.clear();
    nextGainName = "Gain\nGn";
}

// The base is told kTestClipCount while countClipIndicators() answers clipCount, so nextClipCount
// alters the answer and not the size of clipStates. powerOn() waits for the constructor's body,
// when the members are set and virtual calls reach this class's overrides.
AdapterTestEffect::AdapterTestEffect(int32_t hostKind, int32_t layout)
    : KSEffect(hostKind, layout, 1, kTestParameterCount, kTestMeterCount, kTestClipCount),
      options(nextOptions),
      typeFlags(nextTypeFlags),
      clipCount(nextClipCount),
      accepted(nextAccepted),
      layouts(nextLayouts),
      gainName(nextGainName)
{
    powerOn();
}

// Programs built with this file make the test effect wherever the adapter makes its effects.
KSEffect* createEffect(int32_t hostKind, int32_t channelLayout)
{
    return new AdapterTestEffect(hostKind, channelLayout);
}

void AdapterTestEffect::onEffectEvent(int32_t kind, int32_t value)
{
    // Clearing acts on the indicators as well as being logged, so getClipIndicatorState() reads 0
    // after it.
    if (kind == kEventClipsCleared)
        std::fill(std::begin(clipStates), std::end(clipStates), 0);
    events.push_back({kind, value});
}

bool AdapterTestEffect::acceptsChannelConfig(int32_t inputs, int32_t outputs)
{
    // An empty list leaves the decision to the base. Otherwise a pair must match exactly: with
    // only (2, 2) listed, (1, 1) is refused.
    if (accepted.empty())
        return KSEffect::acceptsChannelConfig(inputs, outputs);
    return std::find(accepted.begin(), accepted.end(), std::make_pair(inputs, outputs)) != accepted.end();
}

int32_t AdapterTestEffect::getPageLayout(int32_t pageType, int32_t slotCount, int32_t* entries)
{
    // Callers may pass null entries to learn the size first, then call again with room for that
    // many. An unlisted pair of page type and slot count answers 0 and leaves entries untouched.
    auto layout = layouts.find({pageType, slotCount});
    if (layout == layouts.end())
        return 0;
    if (entries)
        std::copy(layout->second.begin(), layout->second.end(), entries);
    return static_cast<int32_t>(layout->second.size());
}

int32_t AdapterTestEffect::getParameterFlags(int32_t index)
{
    return index == kTestLock ? kParameterNotAutomatable : 0;
}

int32_t AdapterTestEffect::countParameterSteps(int32_t index)
{
    if (index == kTestMode)
        return 5;
    if (index == kTestLock)
        return 2;
    return 1;
}

float AdapterTestEffect::getParameterDefault(int32_t index)
{
    switch (index) {
    case kTestGain:
        return 0.25f;
    case kTestMode:
        return 0.5f;
    case kTestLock:
        return 1.0f;
    default:
        return 0.0f;
    }
}

float AdapterTestEffect::parameterValueFromText(int32_t index, const char* text)
{
    if (index != kTestGain)
        return KSEffect::parameterValueFromText(index, text);
    // strtof reads the leading number and ignores the rest: "0.50 dB" gives 0.5, and text without
    // a number gives 0. Nothing is clamped.
    return std::strtof(text, nullptr);
}

void AdapterTestEffect::copyParameterName(int32_t index, char* buffer, int32_t max)
{
    // The table is rebuilt on each call because the gain's name belongs to the instance. An index
    // out of range yields an empty name.
    const char* const names[kTestParameterCount] = {gainName.c_str(), "Mode", "Lock"};
    const char* name = index >= 0 && index < kTestParameterCount ? names[index] : "";
    copyFittingText(buffer, name, static_cast<uint32_t>(max), 0);
}

// The mode texts exist only for the current value, so formatting any other value needs an
// effect that holds it.
void AdapterTestEffect::copyParameterText(int32_t index, char* buffer, int32_t max)
{
    if (index != kTestMode) {
        KSEffect::copyParameterText(index, buffer, max);
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "Mode %d", static_cast<int>(getParameterStep(index)));
    copyFittingText(buffer, text, static_cast<uint32_t>(max), 0);
}

bool AdapterTestEffect::formatParameterValue(int32_t index, char* buffer, int32_t max, float value)
{
    // Gain 0.25 becomes "0.25", and a lock value on any step but 0 reads "Locked". For other
    // parameters the answer is false with the buffer untouched, which tells the caller that this
    // value cannot be formatted directly.
    char text[32];
    if (index == kTestGain)
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    else if (index == kTestLock)
        std::snprintf(text, sizeof text, "%s", valueToStep(index, value) ? "Locked" : "Free");
    else
        return false;
    copyFittingText(buffer, text, static_cast<uint32_t>(max), 0);
    return true;
}

void AdapterTestEffect::copyParameterUnit(int32_t index, char* buffer, int32_t max)
{
    copyFittingText(buffer, index == kTestGain ? "dB" : "", static_cast<uint32_t>(max), 0);
}

float AdapterTestEffect::getMeterValue(int32_t meter)
{
    return meter >= 0 && meter < kTestMeterCount ? meterValues[meter] : 0.0f;
}

int32_t AdapterTestEffect::getMeterKind(int32_t meter)
{
    return meter >= 0 && meter < kTestMeterCount ? meterKinds[meter] : 0;
}

int32_t AdapterTestEffect::getClipIndicatorState(int32_t indicator)
{
    // The bound is the array's size, not clipCount, so an effect told to claim more indicators
    // answers 0 for the extra ones.
    return indicator >= 0 && indicator < kTestClipCount ? clipStates[indicator] : 0;
}

bool AdapterTestEffect::canProcessFrames(int32_t frames)
{
    // Refusals come before the base's rule: with 2 set, two calls answer false whatever their
    // size, and the third is judged normally.
    if (chunksToRefuse > 0) {
        --chunksToRefuse;
        return false;
    }
    return KSEffect::canProcessFrames(frames);
}

void AdapterTestEffect::processFrames(float** inputs, float** outputs, int32_t frames)
{
    ++processCalls;
    processedChunks.push_back(frames);
    processedFrames = frames;
    processedInputList = inputs;
    processedOutputList = outputs;
    // With the count at -1, two inputs and a side-chain give 4 entries. An explicit count must not
    // exceed the list that the adapter passes, since that many pointers are read from it.
    int32_t inputEntries =
        inputsToRecord >= 0 ? inputsToRecord : countInputs() * ((options & kOptionSideChain) ? 2 : 1);
    // Cleared first, so that pointers from an earlier, wider block do not linger. What is kept are
    // borrowed addresses, not copies of the samples.
    std::fill(std::begin(processedInputs), std::end(processedInputs), nullptr);
    std::fill(std::begin(processedOutputs), std::end(processedOutputs), nullptr);
    for (int32_t k = 0; k < std::min(inputEntries, 16); ++k)
        processedInputs[k] = inputs[k];
    for (int32_t k = 0; k < std::min(countOutputs(), 8); ++k)
        processedOutputs[k] = outputs[k];
    // Without passThrough the outputs are left as they came, so a test can tell what the adapter
    // itself wrote.
    if (passThrough)
        for (int32_t k = 0; k < std::min(countInputs(), countOutputs()); ++k)
            std::copy(inputs[k], inputs[k] + frames, outputs[k]);
}
