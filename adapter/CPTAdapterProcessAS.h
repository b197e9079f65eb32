#pragma once

#include "CPTAdapterProcess.h"

#include <CEffectProcess.h>

// The process of the offline type: passes over a selection, rendered in chunks of at most
// kOfflineBlockFrames from the host's connection records, with the effect's latency dropped
// from the start of the first pass.
constexpr int32_t kOfflineBlockFrames = 2048;

class CPTAdapterProcessAS : public CPTAdapterProcess, public CEffectProcessAS {
public:
    explicit CPTAdapterProcessAS(int32_t layout);
    ~CPTAdapterProcessAS() override;

    // The effect's channel configuration from the consecutively connected inputs and outputs.
    virtual long UpdateChannelCounts();

    long AttachInput(long input, long connection) override;
    long AttachOutput(long output, long connection) override;
    long DetachInput(long input) override;
    long DetachOutput(long output) override;
    long BeginPass(long value) override;
    long PassLength(short unused, long count, long* out) override;
    long RenderOffline(bool bypassed) override;

protected:
    long PrepareInstance() override;

    float silentInput[kOfflineBlockFrames] = {};   // read for an input that takes no part
    float discardOutput[kOfflineBlockFrames] = {}; // written for an output that takes no part
    bool firstPass = false;
};

CEffectProcess* MakeASProcess();
CEffectProcess* MakeASProcessMono();
CEffectProcess* MakeASProcessStereo();
