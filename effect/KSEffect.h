#pragma once

#include <cstdint>
#include <memory>

class KSEditor;

// The effect-to-host callback: true when the receiver handled the opcode. aux1 and aux2 are
// reserved: senders pass 0, receivers ignore them.
typedef bool (*KSHostCallback)(void* userData, int32_t opcode, int32_t index, float value, int32_t aux1, int32_t aux2);

enum KSHostOpcode : int32_t {
    kHostParameterFromEditor = 0, // index: parameter, value: the new normalised value
    kHostEditStart = 1,           // value: 1.0, or -1.0 when the edit comes from a text display
    kHostEditEnd = 2,
    kHostParameterUpdated = 3, // value: the value now stored
    kHostResizeEditor = 5,     // index: width << 16 | (height & 0xFFFF)
    kHostIdleRequest = 6
};

enum KSEffectEvent : int32_t {
    kEventPoweredOn = 0,
    kEventPoweredOff = 1,
    kEventParameterChanged = 2, // value: parameter index
    kEventEditStart = 3,        // value: parameter index
    kEventEditEnd = 4,          // value: parameter index
    kEventBypassChanged = 5,
    kEventChannelsChanged = 6,
    kEventMetersReset = 7,
    kEventClipsCleared = 8,
    kEventRunStarting = 9
};

enum KSEffectOption : int32_t {
    kOptionNoStereoRealtime = 0x01,
    kOptionMonoExtraSelector = 0x02,
    kOptionNoMasterBypass = 0x04,
    kOptionNoOffline = 0x08,
    kOptionSideChain = 0x10,
    kOptionUndoHistory = 0x40
};

// Bits handed on to the host's effect types; their meaning is the host's.
typedef int32_t KSTypeFlags;

enum KSParameterFlag : int32_t {
    kParameterShared = 0x1, // one value for all programs, kept in row 0
    kParameterNotAutomatable = 0x2
};

enum KSHostKind : int32_t {
    kHostKindDescription = 0,
    kHostKindRTAS = 3,
    kHostKindAudioSuite = 4
};

enum KSChannelLayout : int32_t {
    kLayoutUnset = 0,
    kLayoutMono = 1,
    kLayoutStereo = 2
};

// 0 is an ordinary meter; kinds 1 to 4 stand for the host's meter types.
enum KSMeterKind : int32_t {
    kMeterKindOrdinary = 0
};

constexpr float kDefaultSamplingRate = 44100.0f;
constexpr int32_t kDefaultMaxBlockSize = 2048;
constexpr int32_t kChangeCounterLimit = 1024;
constexpr int32_t kMaxChannels = 8;
constexpr uint32_t kUndoMergeInterval = 1000; // ms
constexpr int32_t kUndoDepth = 32;

// The maker's effect base. Its operations call each other virtually, so an override in a
// concrete effect takes effect in every base algorithm. The order of the virtual operations
// is part of the contract.
class KSEffect {
public:
    KSEffect(int32_t hostKind, int32_t channelLayout, int32_t programCount, int32_t parameterCount,
             int32_t hostMeterCount, int32_t clipIndicatorCount);
    KSEffect(const KSEffect&) = delete;
    KSEffect& operator=(const KSEffect&) = delete;

    virtual ~KSEffect();
    virtual void powerOn();
    virtual void powerOff();
    virtual void setHostCallback(void* userData, KSHostCallback callback);
    virtual bool callHost(int32_t opcode, int32_t index, float value, int32_t aux1, int32_t aux2);
    virtual int32_t getStateSize();
    virtual void writeState(uint8_t* buffer);
    virtual bool readState(const uint8_t* data, int32_t size, bool notify);
    virtual void pushUndoState();
    virtual void undo(bool notify);
    virtual void redo(bool notify);
    virtual KSEditor* makeEditor();
    virtual int32_t getChangeCounter();
    virtual void advanceChangeCounter();
    virtual bool requestHostIdle();
    virtual uint32_t getMillisecondTick();
    virtual int32_t getHostKind();
    virtual int32_t getChannelLayout();
    virtual int32_t getOptionFlags();
    virtual int32_t getTypeFlags();
    virtual float getSamplingRate();
    virtual int32_t getMaxBlockSize();
    virtual void setRateAndBlockSize(float rate, int32_t maxBlock);
    virtual bool getBypassState();
    virtual void setBypassState(bool bypassed);
    virtual int32_t getProcessingDelay();
    virtual int32_t countPrograms();
    virtual int32_t countParameters();
    virtual int32_t countHostMeters();
    virtual int32_t countClipIndicators();
    virtual bool handleEditorCommand(int32_t command, int32_t a, int32_t b, int32_t c);
    virtual bool acceptsChannelConfig(int32_t inputs, int32_t outputs);
    virtual bool applyChannelConfig(int32_t inputs, int32_t outputs);
    virtual int32_t countInputs();
    virtual int32_t countOutputs();
    virtual int32_t getProgramIndex();
    virtual void selectProgram(int32_t program, bool notify);
    virtual void storeReferenceProgram();
    virtual void recallReferenceProgram(bool notify);
    virtual void resetProgramToDefaults(bool notify);
    virtual void onEffectEvent(int32_t kind, int32_t value);
    virtual void beginParameterEdit(int32_t index);
    virtual void endParameterEdit(int32_t index);
    virtual float getParameterValue(int32_t index);
    virtual int32_t getParameterHostId(int32_t index);
    virtual int32_t findParameterByHostId(int32_t hostId);
    virtual float getParameterDefault(int32_t index);
    virtual float getProgramParameterDefault(int32_t index, int32_t program);
    virtual int32_t getParameterFlags(int32_t index);
    virtual int32_t countParameterSteps(int32_t index);
    virtual int32_t getParameterStep(int32_t index);
    virtual int32_t valueToStep(int32_t index, float value);
    virtual float stepToValue(int32_t index, int32_t step);
    virtual float parameterValueFromText(int32_t index, const char* text);
    virtual void setParameterValue(int32_t index, float value, bool notify, int32_t reserved);
    virtual void announceParameterChange(int32_t index);
    virtual void copyParameterName(int32_t index, char* buffer, int32_t max);
    virtual void copyParameterText(int32_t index, char* buffer, int32_t max);
    virtual bool formatParameterValue(int32_t index, char* buffer, int32_t max, float value);
    virtual void copyParameterUnit(int32_t index, char* buffer, int32_t max);
    virtual void copyParameterTextWithUnit(int32_t index, char* buffer, int32_t max);
    virtual bool formatParameterValueWithUnit(int32_t index, char* buffer, int32_t max, float value);
    virtual int32_t getPageLayout(int32_t pageType, int32_t slotCount, int32_t* entries);
    virtual float getMeterNormalized(int32_t meter);
    virtual float getMeterValue(int32_t meter);
    virtual int32_t getMeterKind(int32_t meter);
    virtual void copyMeterName(int32_t meter, char* buffer, int32_t max);
    virtual void copyMeterText(int32_t meter, char* buffer, int32_t max);
    virtual bool formatMeterValue(int32_t meter, char* buffer, int32_t max, float value);
    virtual void copyMeterUnit(int32_t meter, char* buffer, int32_t max);
    virtual void copyMeterTextWithUnit(int32_t meter, char* buffer, int32_t max);
    virtual bool formatMeterValueWithUnit(int32_t meter, char* buffer, int32_t max, float value);
    virtual void resetMeters();
    virtual int32_t getClipIndicatorState(int32_t indicator);
    virtual void copyClipIndicatorName(int32_t indicator, char* buffer, int32_t max);
    virtual void clearClipIndicators();
    virtual void startRun();
    virtual bool canProcessFrames(int32_t frames);
    virtual void processFrames(float** inputs, float** outputs, int32_t frames);
    virtual void processFramesVariant(float** inputs, float** outputs, int32_t frames);

protected:
    KSHostCallback hostCallback = nullptr;
    void* hostUserData = nullptr; // handed back to hostCallback, never dereferenced here
    int32_t hostKind;
    int32_t channelLayout;
    int32_t programCount;
    int32_t parameterCount;
    int32_t hostMeterCount;
    int32_t clipIndicatorCount;
    int32_t inputCount;
    int32_t outputCount;
    int32_t changeCounter = 0;
    float samplingRate = kDefaultSamplingRate;
    int32_t maxBlockSize = kDefaultMaxBlockSize;
    bool valuesReady = false;
    // (programCount + 1) rows of parameterCount values; the last row is the reference copy.
    std::unique_ptr<float[]> valueTable;
    int32_t programIndex = 0;
    bool referenceValid = false;
    bool bypassState = false;
    bool readyToProcess = false;
    // kUndoDepth history blocks, then one scratch block, each undoBlockSize bytes.
    std::unique_ptr<uint8_t[]> undoRing;
    int32_t undoBlockSize = 0;
    int32_t redoDepth = 0;
    int32_t undoWriteIndex = 0;
    int32_t undoCount = 0;
    int32_t lastEditParameter = -1;
    uint32_t lastEditTick = 0;

private:
    float* valuePosition(int32_t index);
    float* programRow(int32_t program);
    uint8_t* undoBlock(int32_t block);
    void copyUnitIfItFits(bool meter, int32_t index, char* buffer, int32_t max);
};
