// The library's effect processes: the common effect process and its real-time and offline kinds.
// A plug-in's process derives from CEffectProcess (virtually) and from one of the two kinds.
#pragma once

#include "CProcess.h"
#include "HostProtocol.h"

// KeyInputIndex when no side-chain (key) input is connected.
constexpr long kNoKeyInput = -42;
// MaxQuantum when the host gives no largest real-time block, or one below 1.
constexpr long kDefaultQuantum = 32;
// The most channels a real-time instance renders, and the number of offline connection records.
constexpr long kMaxRenderChannels = 8;
constexpr long kOfflineChannelRecords = 48;

class CEffectProcess : public CProcess {
public:
    CEffectProcess();
    ~CEffectProcess() override;

    // The hook the instance set-up calls once the sample rate and channel counts are known.
    // An error answer (channel counts the process cannot render) refuses the set-up.
    virtual long PrepareInstance();

    // The host's set-up of the instance: rate in hertz and the channel counts; then
    // PrepareInstance, whose error it answers, leaving the instance not set up. Only the first
    // successful call sets up; a later one answers kHostErrWrongState.
    long SetUpInstance(long sampleRate, long inputs, long outputs);
    bool IsSetUp() const;

    long SampleRate() const;
    long InputChannelCount() const;
    long OutputChannelCount() const;

private:
    long sampleRate;
    long inputCount;
    long outputCount;
    bool setUp;
};

class CEffectProcessRTAS : public virtual CEffectProcess {
public:
    CEffectProcessRTAS();
    ~CEffectProcessRTAS() override;

    // One block: InputChannelCount inputs (then the key input at KeyInputIndex, when connected),
    // OutputChannelCount outputs.
    virtual void RenderBlock(float** inputs, float** outputs, long frames) = 0;

    // The host's largest real-time block, or kDefaultQuantum when it gives none or less than 1.
    long MaxQuantum() const;
    // The 0-based index of the key input in the inputs handed to RenderBlock, or kNoKeyInput.
    long KeyInputIndex() const;

    // The render callback: gathers the host's buffer pointers and frame count into the
    // process's own lists and calls RenderBlock. Allocates nothing.
    static long RTASRenderCallback(CEffectProcessRTAS* process, const KsRenderBuffers* buffers);

private:
    float* inputList[kMaxRenderChannels + 1];
    float* outputList[kMaxRenderChannels];
    long keyInput;
};

class CEffectProcessAS : public virtual CEffectProcess {
public:
    CEffectProcessAS();
    ~CEffectProcessAS() override;

    // Connections: input and output numbers from 1 to 48 (record index = number - 1).
    long AttachInput(long input, long connection) override;
    long AttachOutput(long output, long connection) override;
    long DetachInput(long input) override;
    long DetachOutput(long output) override;
    long BeginPass(long value) override;

    // One render of the current pass; answers the samples it processed.
    virtual long RenderOffline(bool bypassed) = 0;

    // Runs RenderOffline with the library's bypass flag and adds its count to ProcessedSamples.
    long OfflinePass();
    long ProcessedSamples() const;
    void SetOfflineBypass(bool on);

    // Records 0..47; null outside.
    SOfflineChannel* InputChannelRecord(long index);
    SOfflineChannel* OutputChannelRecord(long index);
    bool QueryInputConnected(long input) const;
    bool QueryOutputConnected(long output) const;
    // The 0-based record index of the key input, or kNoKeyInput.
    long KeyInputIndex() const;
    void SetKeyInput(long index);

private:
    SOfflineChannel inputRecords[kOfflineChannelRecords];
    SOfflineChannel outputRecords[kOfflineChannelRecords];
    bool inputConnected[kOfflineChannelRecords];
    bool outputConnected[kOfflineChannelRecords];
    long keyInput;
    long processedSamples;
    bool bypassed;
};
