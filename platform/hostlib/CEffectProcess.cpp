#include "CEffectProcess.h"

#include <DAE.h>

CEffectProcess::CEffectProcess() : sampleRate(0), inputCount(0), outputCount(0), setUp(false) {}

CEffectProcess::~CEffectProcess() = default;

long CEffectProcess::PrepareInstance()
{
    return kHostNoError;
}

long CEffectProcess::SetUpInstance(long rate, long inputs, long outputs)
{
    if (setUp)
        return kHostErrWrongState;
    if (rate <= 0 || inputs < 0 || outputs < 0)
        return kHostErrBadArgument;
    sampleRate = rate;
    inputCount = inputs;
    outputCount = outputs;
    SetUpControls();
    long prepared = PrepareInstance();
    if (prepared != kHostNoError)
        return prepared;
    setUp = true;
    return kHostNoError;
}

bool CEffectProcess::IsSetUp() const
{
    return setUp;
}
long CEffectProcess::SampleRate() const
{
    return sampleRate;
}
long CEffectProcess::InputChannelCount() const
{
    return inputCount;
}
long CEffectProcess::OutputChannelCount() const
{
    return outputCount;
}

CEffectProcessRTAS::CEffectProcessRTAS() : inputList(), outputList(), keyInput(kNoKeyInput) {}

CEffectProcessRTAS::~CEffectProcessRTAS() = default;

long CEffectProcessRTAS::MaxQuantum() const
{
    long quantum = FicMaxRealTimeBlock();
    return quantum < 1 ? kDefaultQuantum : quantum;
}

long CEffectProcessRTAS::KeyInputIndex() const
{
    return keyInput;
}

long CEffectProcessRTAS::RTASRenderCallback(CEffectProcessRTAS* process, const KsRenderBuffers* buffers)
{
    if (!process || !buffers || buffers->frames < 0)
        return kHostErrBadArgument;
    long inputs = process->InputChannelCount();
    long outputs = process->OutputChannelCount();
    if (inputs > kMaxRenderChannels || outputs > kMaxRenderChannels)
        return kHostErrWrongState;
    if (buffers->inputCount < inputs || buffers->outputCount < outputs)
        return kHostErrBadArgument;
    if ((inputs > 0 && !buffers->inputs) || (outputs > 0 && !buffers->outputs))
        return kHostErrBadArgument;
    for (long k = 0; k < inputs; ++k) {
        if (!buffers->inputs[k])
            return kHostErrBadArgument;
        process->inputList[k] = buffers->inputs[k];
    }
    for (long k = 0; k < outputs; ++k) {
        if (!buffers->outputs[k])
            return kHostErrBadArgument;
        process->outputList[k] = buffers->outputs[k];
    }
    // The key input follows the main inputs.
    process->inputList[inputs] = buffers->keyInput;
    process->keyInput = buffers->keyInput ? inputs : kNoKeyInput;
    process->RenderBlock(process->inputList, process->outputList, buffers->frames);
    return kHostNoError;
}

CEffectProcessAS::CEffectProcessAS()
    : inputRecords(),
      outputRecords(),
      inputConnected(),
      outputConnected(),
      keyInput(kNoKeyInput),
      processedSamples(0),
      bypassed(false)
{
}

CEffectProcessAS::~CEffectProcessAS() = default;

namespace {

bool IsConnectionNumber(long number)
{
    return number >= 1 && number <= kOfflineChannelRecords;
}

} // namespace

long CEffectProcessAS::AttachInput(long input, long)
{
    if (!IsConnectionNumber(input))
        return kHostErrBadArgument;
    inputConnected[input - 1] = true;
    return kHostNoError;
}

long CEffectProcessAS::AttachOutput(long output, long)
{
    if (!IsConnectionNumber(output))
        return kHostErrBadArgument;
    outputConnected[output - 1] = true;
    return kHostNoError;
}

long CEffectProcessAS::DetachInput(long input)
{
    if (!IsConnectionNumber(input))
        return kHostErrBadArgument;
    inputConnected[input - 1] = false;
    inputRecords[input - 1] = SOfflineChannel{nullptr, 0};
    return kHostNoError;
}

long CEffectProcessAS::DetachOutput(long output)
{
    if (!IsConnectionNumber(output))
        return kHostErrBadArgument;
    outputConnected[output - 1] = false;
    outputRecords[output - 1] = SOfflineChannel{nullptr, 0};
    return kHostNoError;
}

long CEffectProcessAS::BeginPass(long)
{
    processedSamples = 0;
    return kHostNoError;
}

long CEffectProcessAS::OfflinePass()
{
    long processed = RenderOffline(bypassed);
    processedSamples += processed;
    return processed;
}

long CEffectProcessAS::ProcessedSamples() const
{
    return processedSamples;
}

void CEffectProcessAS::SetOfflineBypass(bool on)
{
    bypassed = on;
}

SOfflineChannel* CEffectProcessAS::InputChannelRecord(long index)
{
    return index >= 0 && index < kOfflineChannelRecords ? &inputRecords[index] : nullptr;
}

SOfflineChannel* CEffectProcessAS::OutputChannelRecord(long index)
{
    return index >= 0 && index < kOfflineChannelRecords ? &outputRecords[index] : nullptr;
}

bool CEffectProcessAS::QueryInputConnected(long input) const
{
    return IsConnectionNumber(input) && inputConnected[input - 1];
}

bool CEffectProcessAS::QueryOutputConnected(long output) const
{
    return IsConnectionNumber(output) && outputConnected[output - 1];
}

long CEffectProcessAS::KeyInputIndex() const
{
    return keyInput;
}

void CEffectProcessAS::SetKeyInput(long index)
{
    keyInput = index >= 0 && index < kOfflineChannelRecords ? index : kNoKeyInput;
}
