#pragma once

#include "IPTAdapterProcess.h"
#include "IPTAdapterUI.h"
#include "KSEffect.h"

#include <CEffectProcess.h>
#include <HostTypes.h>

#include <windows.h>

#include <cstdint>
#include <memory>

class CPTAdapterView;

// Host control values: the normalised range spread over the whole signed 32-bit range.
constexpr double kControlValueSpan = 4294967295.0;
constexpr double kControlValueOffset = 2147483648.0;
constexpr long kSwitchOnValue = 0x7FFFFFFF;
constexpr long kSwitchOffValue = static_cast<long>(-2147483647L - 1);
// A parameter with at most one step has 2047 quantised positions and is shown with 255 steps.
constexpr int32_t kContinuousPositions = 2047;
constexpr int32_t kContinuousPositionScale = kContinuousPositions - 1;
constexpr long kContinuousStepCount = 255;
constexpr int32_t kMaxHostNameLength = 31;
constexpr const char* kMasterBypassName = "Master Bypass\nBypass\nByp";
constexpr double kMeterFullScale = 2147483648.0;

// The settings chunk this process serves.
constexpr OSType kParameterChunkID = MakeOSType("ksck");
constexpr const char* kParameterChunkName = "Parameter Chunk";

// Value to the host: x in 0..1 spread over the signed 32-bit range.
long ControlValueFromNormalized(float x);
// Value from the host: every 32-bit value maps into 0..1.
float NormalizedFromControlValue(long value);

// What every adapter process shares: the instance's two effects, the host control numbering
// (an optional "Master Bypass" control 1 in front of the parameters), value conversions, the
// effect-to-host callback, meters, clip indicators, bypass, latency and the settings chunk.
class CPTAdapterProcess : public virtual CEffectProcess, public IPTAdapterProcess {
public:
    CPTAdapterProcess(int32_t kind, int32_t layout);
    ~CPTAdapterProcess() override;

    KSEffect* GetEffect() override;
    HINSTANCE GetModuleInstance() override;
    std::uint16_t SelectResourceFile() override;
    void RestoreResourceFile(std::uint16_t previous) override;
    virtual bool HandleEffectCallback(int32_t opcode, int32_t index, float value, int32_t aux1, int32_t aux2);
    virtual bool IsValidControl(long control);
    // Keeps the host's control in step with a value the effect has stored.
    virtual long CommitControlValue(long control, long value);
    virtual void PollHook();
    virtual long ResizeView(int32_t width, int32_t height);

    // The callback installed in the processing effect; userData is the process.
    static bool ForwardEffectCallback(void* userData, int32_t opcode, int32_t index, float value, int32_t aux1,
                                      int32_t aux2);
    // Turns a NUL-terminated text into a length-prefixed one in place (length at most 255).
    static char* MakeLengthPrefixed(char* text);

    // The editor hosting.
    long IdlePass() override;
    Rect* ViewBounds(Rect* out) override;
    long AttachViewPort(HostPort port) override;
    CPlugInView* MakeEditorView() override;

    long ApplyBypass(long unused, bool on) override;
    long CountControls(short* out) override;
    long BypassControlIndex(long* out) override;
    long AllowsAutomation(long control, short* out) override;
    long ControlStepCount(long control, long* out) override;
    long ValueFromText(long control, long* out, const char* text) override;
    long AcceptsKey(long control, short key, char* out) override;
    long CopyValueText(long control, long value, char* out, long max) override;
    long CopyControlName(long control, char* out) override;
    long CopyShortenedName(long control, char* out, long max, long surface, short* status) override;
    long ReadControlValue(long control, long* out) override;
    long RequestControlChange(long control, long value) override;
    long ReadControlDefault(long control, long* out) override;
    long StoreControlDefault(long control, long value) override;
    long QueryBypassed(long unused, bool* out) override;
    long CountMeters(long* out) override;
    long ReadMeterLevel(long meter, long* out) override;
    long ReadMeterOrientation(long meter, long* out) override;
    long CountMetersOfKind(long type, long* out) override;
    long FindMeterOfKind(long type, long n, long* out) override;
    long QueryClipped(bool* out) override;
    long ResetClip() override;

    long CountChunks(long* out) override;
    long ChunkIDAt(long index, OSType* out) override;
    long CopyChunkName(OSType id, char* out) override;
    long MeasureChunk(OSType id, long* out) override;
    long FillChunk(OSType id, SFicPlugInChunk* chunk) override;
    long LoadChunk(OSType id, SFicPlugInChunk* chunk) override;
    long MatchesChunk(SFicPlugInChunk* chunk, bool* equal) override;

    long LatencySamples(long* out) override;
    long RefreshControlView(long control, long value) override;
    long StoreControlValue(long control, long value) override;
    long OnHostTouch(long control, bool touched) override;
    long QueryContinuous(long control, long* out) override;
    long HighlightControl(long control, short on, short colour) override;
    long StartTouch(long control) override;
    long EndTouch(long control) override;
    long ControlAtPoint(long point, long* out) override;

protected:
    // Answers kHostErrBadArgument when the effect refused the instance's channel counts.
    long PrepareInstance() override;

    bool IsBypassControl(long control) const;
    // The parameter a control number names; out of range when it names none.
    int32_t ParameterIndex(long control) const;
    bool NamesParameter(long control) const;
    int32_t QuantisedPosition(int32_t parameter, float x);
    // The payload size a chunk record claims, or -1 when its totalSize cannot be right.
    static long ChunkPayloadSize(const SFicPlugInChunk* chunk);

    HostPort hostPort = nullptr;
    std::unique_ptr<IPTAdapterUI> adapterUI;
    Rect editorRect = {0, 0, 0, 0};
    CPTAdapterView* editorView = nullptr; // the host's view tree owns it
    HINSTANCE moduleInstance = nullptr;
    std::unique_ptr<KSEffect> effect;       // processes, holds the values, has the callback
    std::unique_ptr<KSEffect> formatEffect; // only formats arbitrary values as text
    int32_t bypassControl = 0;              // 1 when control 1 is "Master Bypass"
    int32_t parameterCount = 0;
    std::unique_ptr<int32_t[]> lastPositions; // -1: no position stored yet
    std::unique_ptr<uint8_t[]> compareBuffer;
};
