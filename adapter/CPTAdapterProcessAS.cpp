/*
 * Streams the host's connection records through the effect for offline rendering. Each attach or
 * detach derives the effect's channel configuration anew from what is connected at that moment.
 * BeginPass starts the effect's run and marks the first pass, PassLength sizes a pass by that
 * mark, and RenderOffline uses up the inputs, fills the outputs and clears the mark. BeginPass
 * therefore has to come before the first render of a run.
 */
#include "CPTAdapterProcessAS.h"

#include <algorithm>
#include <cstring>

CPTAdapterProcessAS::CPTAdapterProcessAS(int32_t layout) : CPTAdapterProcess(kHostKindAudioSuite, layout) {}

CPTAdapterProcessAS::~CPTAdapterProcessAS() = default;

long CPTAdapterProcessAS::PrepareInstance()
{
    effect->setRateAndBlockSize(static_cast<float>(SampleRate()), kOfflineBlockFrames);
    std::fill(std::begin(silentInput), std::end(silentInput), 0.0f);
    std::fill(std::begin(discardOutput), std::end(discardOutput), 0.0f);
    // Offline the connections set the channel configuration later, and every missing buffer
    // is stood in for: the instance's counts refuse nothing here.
    CPTAdapterProcess::PrepareInstance();
    return 0;
}

// The queries number connections from 1, and counting stops at the first gap: with inputs 1, 2 and
// 4 connected, the effect is configured for 2 inputs.
long CPTAdapterProcessAS::UpdateChannelCounts()
{
    int32_t inputs = 0, outputs = 0;
    while (inputs < kMaxChannels && QueryInputConnected(inputs + 1))
        ++inputs;
    while (outputs < kMaxChannels && QueryOutputConnected(outputs + 1))
        ++outputs;
    effect->applyChannelConfig(inputs, outputs);
    return 0;
}

// The library attaches first so that the recount sees the new connection; its result is returned
// unchanged. The other three overrides keep this order.
long CPTAdapterProcessAS::AttachInput(long input, long connection)
{
    long result = CEffectProcessAS::AttachInput(input, connection);
    UpdateChannelCounts();
    return result;
}

long CPTAdapterProcessAS::AttachOutput(long output, long connection)
{
    long result = CEffectProcessAS::AttachOutput(output, connection);
    UpdateChannelCounts();
    return result;
}

long CPTAdapterProcessAS::DetachInput(long input)
{
    long result = CEffectProcessAS::DetachInput(input);
    UpdateChannelCounts();
    return result;
}

long CPTAdapterProcessAS::DetachOutput(long output)
{
    long result = CEffectProcessAS::DetachOutput(output);
    UpdateChannelCounts();
    return result;
}

long CPTAdapterProcessAS::BeginPass(long value)
{
    effect->startRun();
    firstPass = true;
    return CEffectProcessAS::BeginPass(value);
}

// With a count of 1000 and a latency of 64, the answer is 1000 until the first render has finished
// and 1064 after it.
long CPTAdapterProcessAS::PassLength(short, long count, long* out)
{
    *out = firstPass ? count : count + effect->getProcessingDelay();
    return 0;
}

long CPTAdapterProcessAS::RenderOffline(bool)
{
    long outputCount = OutputChannelCount();
    long latency = effect->getProcessingDelay();
    float* inputs[2 * kMaxRenderChannels];
    float* outputs[kMaxRenderChannels];
    std::fill(std::begin(inputs), std::end(inputs), static_cast<float*>(silentInput));
    std::fill(std::begin(outputs), std::end(outputs), static_cast<float*>(discardOutput));

    // The pass is as long as the longest input paired with an output.
    long length = 0;
    for (long k = 0; k < outputCount; ++k) {
        SOfflineChannel* input = InputChannelRecord(k);
        if (OutputChannelRecord(k) && input)
            length = std::max(length, input->sampleCount);
    }
    // A record without a buffer takes no part, like a shorter input or a written output.
    for (long k = 0; k < outputCount && k < kMaxRenderChannels; ++k) {
        SOfflineChannel* output = OutputChannelRecord(k);
        SOfflineChannel* input = InputChannelRecord(k);
        if (!output)
            continue;
        if (input && input->samples && input->sampleCount == length)
            inputs[k] = input->samples;
        if (output->samples && output->sampleCount == 0)
            outputs[k] = output->samples;
    }
    SOfflineChannel* key = KeyInputIndex() != kNoKeyInput ? InputChannelRecord(KeyInputIndex()) : nullptr;
    if (key && key->samples && key->sampleCount == length) {
        // The key goes right behind the main inputs: with n = 2, entries 2 and 3 both read the one
        // key buffer.
        int32_t n = std::min(effect->countInputs(), kMaxChannels);
        for (int32_t k = n; k < 2 * n; ++k)
            inputs[k] = key->samples;
    }

    for (long remaining = length; remaining > 0;) {
        // A length of 5000 runs as chunks of 2048, 2048 and 904.
        int32_t chunk = static_cast<int32_t>(std::min<long>(remaining, kOfflineBlockFrames));
        if (effect->canProcessFrames(chunk))
            effect->processFrames(inputs, outputs, chunk);
        for (float*& entry : inputs)
            if (entry != silentInput)
                entry += chunk;
        for (float*& entry : outputs)
            if (entry != discardOutput)
                entry += chunk;
        remaining -= chunk;
    }

    // An output that already held samples is skipped, and its paired input keeps its count.
    for (long k = 0; k < outputCount; ++k) {
        SOfflineChannel* output = OutputChannelRecord(k);
        if (!output || output->sampleCount != 0)
            continue;
        if (SOfflineChannel* input = InputChannelRecord(k))
            input->sampleCount = 0;
        // The first pass drops the effect's latency from the start of each written output.
        if (firstPass && length > latency && output->samples && latency > 0)
            std::memmove(output->samples, output->samples + latency,
                         static_cast<size_t>(length - latency) * sizeof(float));
        // With length 1000 and latency 64 the first pass yields 936 samples; a latency above the
        // length yields 0, not a negative count.
        long produced = firstPass ? length - latency : length;
        output->sampleCount = produced > 0 ? produced : 0;
    }
    firstPass = false;
    if (key)
        key->sampleCount = 0;
    return length;
}

CEffectProcess* MakeASProcess()
{
    return new CPTAdapterProcessAS(kLayoutUnset);
}

CEffectProcess* MakeASProcessMono()
{
    return new CPTAdapterProcessAS(kLayoutMono);
}

CEffectProcess* MakeASProcessStereo()
{
    return new CPTAdapterProcessAS(kLayoutStereo);
}
