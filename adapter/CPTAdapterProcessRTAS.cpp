#include "CPTAdapterProcessRTAS.h"

#include <algorithm>

CPTAdapterProcessRTAS::CPTAdapterProcessRTAS(int32_t layout) : CPTAdapterProcess(kHostKindRTAS, layout) {}

CPTAdapterProcessRTAS::~CPTAdapterProcessRTAS()
{
    silentBuffer.reset();
}

long CPTAdapterProcessRTAS::PrepareInstance()
{
    long block = MaxQuantum();
    effect->setRateAndBlockSize(static_cast<float>(SampleRate()), static_cast<int32_t>(block));
    silentBuffer.reset(new float[block]());
    // Channel counts the effect refused would reach it with buffers missing or left unwritten:
    // the set-up is refused and the instance never renders.
    return CPTAdapterProcess::PrepareInstance();
}

void CPTAdapterProcessRTAS::RenderBlock(float** inputs, float** outputs, long frames)
{
    // Main inputs, then as many side-chain entries: the key input, or silence without one.
    float* withKey[2 * kMaxRenderChannels];
    if (effect->getOptionFlags() & kOptionSideChain) {
        long n = std::min(InputChannelCount(), kMaxRenderChannels);
        float* key = KeyInputIndex() != kNoKeyInput ? inputs[KeyInputIndex()] : silentBuffer.get();
        for (long k = 0; k < n; ++k) {
            withKey[k] = inputs[k];
            withKey[n + k] = key;
        }
        inputs = withKey;
    }
    int32_t count = static_cast<int32_t>(frames);
    if (effect->canProcessFrames(count))
        effect->processFrames(inputs, outputs, count);
}

CEffectProcess* MakeRTASProcessMono()
{
    return new CPTAdapterProcessRTAS(kLayoutMono);
}

CEffectProcess* MakeRTASProcessStereo()
{
    return new CPTAdapterProcessRTAS(kLayoutStereo);
}
