#pragma once

#include "CPTAdapterProcess.h"

#include <CEffectProcess.h>

#include <memory>

// The process of a real-time type: the effect gets the instance's rate and the host's largest
// block, and every block the host renders goes to the effect, with a side-chain when it asks.
class CPTAdapterProcessRTAS : public CPTAdapterProcess, public CEffectProcessRTAS {
public:
    explicit CPTAdapterProcessRTAS(int32_t layout);
    ~CPTAdapterProcessRTAS() override;

    void RenderBlock(float** inputs, float** outputs, long frames) override;

protected:
    long PrepareInstance() override;

    // Stands in for a side-chain input that is not connected; MaxQuantum samples of silence.
    std::unique_ptr<float[]> silentBuffer;
};

CEffectProcess* MakeRTASProcessMono();
CEffectProcess* MakeRTASProcessStereo();
