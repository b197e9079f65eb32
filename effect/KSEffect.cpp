/*
 * Supplies the default behaviour of an audio effect: parameter values per program, their texts,
 * meters, channel setup and power cycle. Values live in one table, and programIndex picks the row
 * that reads and writes reach. A change is stored first, then announced through onEffectEvent,
 * then optionally reported to the host, and finally counted in changeCounter. The table gets its
 * defaults in the first powerOn; until then reads give 0.0 and program changes are ignored.
 */
#include "KSEffect.h"

#include "FittingText.h"
#include "UnitRange.h"

#include <chrono>
#include <cstring>

namespace {

// (n - 1) * value + 0.5 truncated toward zero. Outside the int32 range the conversion would be
// undefined, so it saturates; NaN gives INT32_MIN, the step an x86 conversion yields, which no
// parameter has.
int32_t truncateStep(double s)
{
    // The bound lies one below INT32_MIN because -2147483648.9 still truncates into range. The
    // test is negated so that NaN, which fails every ordered comparison, takes this branch too.
    if (!(s > -2147483649.0))
        return INT32_MIN;
    if (s >= 2147483648.0)
        return INT32_MAX;
    return static_cast<int32_t>(s);
}

double snapPosition(int32_t steps, float value)
{
    return static_cast<double>(steps - 1) * static_cast<double>(value) + 0.5;
}

void copyEmptyText(char* buffer, int32_t max)
{
    copyFittingText(buffer, "", static_cast<uint32_t>(max), 0);
}

} // namespace

KSEffect::KSEffect(int32_t hostKind, int32_t channelLayout, int32_t programCount, int32_t parameterCount,
                   int32_t hostMeterCount, int32_t clipIndicatorCount)
    : hostKind(hostKind),
      channelLayout(channelLayout),
      programCount(programCount),
      parameterCount(parameterCount),
      hostMeterCount(hostMeterCount),
      clipIndicatorCount(clipIndicatorCount)
{
    // Any other layout starts with 0 channels, which canProcessFrames refuses until
    // applyChannelConfig has set usable counts.
    const int32_t channels = channelLayout == kLayoutStereo ? 2 : channelLayout == kLayoutMono ? 1 : 0;
    inputCount = channels;
    outputCount = channels;
    // The first powerOn fills it with the defaults and readers answer 0.0 until then; it starts
    // zeroed only so that a copy made before that (a reference store) copies no stray bytes.
    valueTable.reset(new float[static_cast<size_t>(programCount + 1) * static_cast<size_t>(parameterCount)]());
}

KSEffect::~KSEffect()
{
    valueTable.reset();
    undoRing.reset();
}

float* KSEffect::programRow(int32_t program)
{
    return valueTable.get() + static_cast<size_t>(program) * static_cast<size_t>(parameterCount);
}

// Checks neither index nor valuesReady; getParameterValue and setParameterValue test both before
// they use the pointer. A shared parameter resolves to row 0 whatever the program, so one write is
// seen by all programs.
float* KSEffect::valuePosition(int32_t index)
{
    const bool shared = (getParameterFlags(index) & kParameterShared) != 0;
    return programRow(shared ? 0 : programIndex) + index;
}

// Lifecycle

void KSEffect::powerOn()
{
    // Runs once, so a later power cycle keeps edited values. It cannot move to the constructor:
    // virtual calls made there would not reach a derived class's options, state size or defaults.
    if (!valuesReady) {
        if ((getOptionFlags() & kOptionUndoHistory) != 0 && !undoRing) {
            undoBlockSize = getStateSize();
            undoRing.reset(new uint8_t[static_cast<size_t>(kUndoDepth + 1) * static_cast<size_t>(undoBlockSize)]());
        }
        for (int32_t p = 0; p < programCount; ++p) {
            float* row = programRow(p);
            for (int32_t i = 0; i < parameterCount; ++i)
                row[i] = getProgramParameterDefault(i, p);
        }
        // Must precede the announcements below, since getParameterValue answers 0.0 to an event
        // handler while this is false.
        valuesReady = true;
    }
    onEffectEvent(kEventPoweredOn, 0);
    for (int32_t i = 0; i < parameterCount; ++i)
        announceParameterChange(i);
    startRun();
}

void KSEffect::powerOff()
{
    onEffectEvent(kEventPoweredOff, 0);
}

// Changes the settings between a power-off and a power-on, so the power-on handler already sees
// the new ones. An argument that is not positive keeps the old setting: (48000, 0) changes only
// the rate. The cycle also resets the meters and clears the clip indicators, even if nothing
// changed.
void KSEffect::setRateAndBlockSize(float rate, int32_t maxBlock)
{
    powerOff();
    if (rate > 0.0f)
        samplingRate = rate;
    if (maxBlock > 0)
        maxBlockSize = maxBlock;
    powerOn();
}

void KSEffect::startRun()
{
    onEffectEvent(kEventRunStarting, 0);
    resetMeters();
    clearClipIndicators();
    readyToProcess = true;
}

// Host callback and change counter

void KSEffect::setHostCallback(void* userData, KSHostCallback callback)
{
    hostUserData = userData;
    hostCallback = callback;
}

// Without a callback the answer is false, the same as from a host that did not handle the opcode.
bool KSEffect::callHost(int32_t opcode, int32_t index, float value, int32_t aux1, int32_t aux2)
{
    if (hostCallback == nullptr)
        return false;
    return hostCallback(hostUserData, opcode, index, value, aux1, aux2);
}

bool KSEffect::requestHostIdle()
{
    return callHost(kHostIdleRequest, 0, 0.0f, 0, 0);
}

int32_t KSEffect::getChangeCounter()
{
    return changeCounter;
}

void KSEffect::advanceChangeCounter()
{
    // Counts 0 to 1023 and then wraps to 0, so two readings can be compared for difference but not
    // for order.
    const int32_t next = changeCounter + 1;
    changeCounter = next >= kChangeCounterLimit ? 0 : next;
}

uint32_t KSEffect::getMillisecondTick()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // Keeps the low 32 bits, which wrap after about 49.7 days. Differences must therefore be taken
    // in uint32_t, as beginParameterEdit does: from 0xFFFFFFFB to 5 is 10 ms.
    return static_cast<uint32_t>(ms);
}

KSEditor* KSEffect::makeEditor()
{
    return nullptr;
}

// Description

int32_t KSEffect::getHostKind()
{
    return hostKind;
}
int32_t KSEffect::getChannelLayout()
{
    return channelLayout;
}
int32_t KSEffect::getOptionFlags()
{
    return 0;
}
int32_t KSEffect::getTypeFlags()
{
    return 0;
}
float KSEffect::getSamplingRate()
{
    return samplingRate;
}
int32_t KSEffect::getMaxBlockSize()
{
    return maxBlockSize;
}
bool KSEffect::getBypassState()
{
    return bypassState;
}

void KSEffect::setBypassState(bool bypassed)
{
    bypassState = bypassed;
    onEffectEvent(kEventBypassChanged, 0);
}

int32_t KSEffect::getProcessingDelay()
{
    return 0;
}
int32_t KSEffect::countPrograms()
{
    return programCount;
}
int32_t KSEffect::countParameters()
{
    return parameterCount;
}
int32_t KSEffect::countHostMeters()
{
    return hostMeterCount;
}
int32_t KSEffect::countClipIndicators()
{
    return clipIndicatorCount;
}

bool KSEffect::handleEditorCommand(int32_t, int32_t, int32_t, int32_t)
{
    return false;
}

// Channels

bool KSEffect::acceptsChannelConfig(int32_t inputs, int32_t outputs)
{
    return inputs >= 1 && inputs <= kMaxChannels && outputs >= 1 && outputs <= kMaxChannels && inputs == outputs;
}

// The test is virtual, so an override decides here as well. A refused pair leaves the counts as
// they were; an accepted one is stored before the event, so the handler can read it.
bool KSEffect::applyChannelConfig(int32_t inputs, int32_t outputs)
{
    if (!acceptsChannelConfig(inputs, outputs))
        return false;
    inputCount = inputs;
    outputCount = outputs;
    onEffectEvent(kEventChannelsChanged, 0);
    return true;
}

int32_t KSEffect::countInputs()
{
    return inputCount;
}
int32_t KSEffect::countOutputs()
{
    return outputCount;
}

// Programs

int32_t KSEffect::getProgramIndex()
{
    return programIndex;
}

void KSEffect::selectProgram(int32_t program, bool notify)
{
    if (program < 0 || program >= programCount || !valuesReady)
        return;
    // Switching moves no values; it only redirects valuePosition to another row. That is why the
    // index changes first and every parameter is then announced, including those whose value
    // happens to be the same.
    programIndex = program;
    for (int32_t i = 0; i < parameterCount; ++i) {
        announceParameterChange(i);
        if (notify)
            callHost(kHostParameterUpdated, i, getParameterValue(i), 0, 0);
    }
    advanceChangeCounter();
}

// There is one reference row for all programs, so values stored from program 1 can be recalled
// into program 3.
void KSEffect::storeReferenceProgram()
{
    std::memcpy(programRow(programCount), programRow(programIndex),
                sizeof(float) * static_cast<size_t>(parameterCount));
    referenceValid = true;
}

void KSEffect::recallReferenceProgram(bool notify)
{
    if (!referenceValid)
        return;
    // Saved before the copy, because the undo block has to hold the values that are about to be
    // overwritten.
    pushUndoState();
    std::memcpy(programRow(programIndex), programRow(programCount),
                sizeof(float) * static_cast<size_t>(parameterCount));
    // Selecting the current program again is how the copied values get announced, reported and
    // counted.
    selectProgram(programIndex, notify);
}

// Shared parameters are left out because resetting them would alter the other programs as well.
// Each remaining one goes through setParameterValue, so it is snapped, announced and counted
// singly.
void KSEffect::resetProgramToDefaults(bool notify)
{
    for (int32_t i = 0; i < parameterCount; ++i) {
        if ((getParameterFlags(i) & kParameterShared) == 0)
            setParameterValue(i, getProgramParameterDefault(i, programIndex), notify, 0);
    }
}

void KSEffect::onEffectEvent(int32_t, int32_t) {}

// Edits

void KSEffect::beginParameterEdit(int32_t index)
{
    const uint32_t now = getMillisecondTick();
    // Saves the state before the edit. Quick repeats on one continuous parameter merge into a
    // single undo entry, and as the tick is renewed each time, the gap counts, not the total:
    // edits at 0, 800 and 1600 ms make one entry. A parameter with several steps gets an entry for
    // each edit.
    if (now - lastEditTick > kUndoMergeInterval || index != lastEditParameter || countParameterSteps(index) > 1)
        pushUndoState();
    lastEditParameter = index;
    lastEditTick = now;
    onEffectEvent(kEventEditStart, index);
}

void KSEffect::endParameterEdit(int32_t index)
{
    onEffectEvent(kEventEditEnd, index);
}

// Parameter values and steps

float KSEffect::getParameterValue(int32_t index)
{
    if (index < 0 || index >= parameterCount || !valuesReady)
        return 0.0f;
    return *valuePosition(index);
}

int32_t KSEffect::getParameterHostId(int32_t index)
{
    return index;
}

int32_t KSEffect::findParameterByHostId(int32_t hostId)
{
    // If ids repeat, the lowest index wins; -1 means no match.
    for (int32_t i = 0; i < parameterCount; ++i) {
        if (getParameterHostId(i) == hostId)
            return i;
    }
    return -1;
}

float KSEffect::getParameterDefault(int32_t)
{
    return 0.0f;
}

float KSEffect::getProgramParameterDefault(int32_t index, int32_t)
{
    return getParameterDefault(index);
}

int32_t KSEffect::getParameterFlags(int32_t)
{
    return 0;
}
// A count of 1 stands for a continuous parameter, whose values are not snapped.
int32_t KSEffect::countParameterSteps(int32_t)
{
    return 1;
}

int32_t KSEffect::getParameterStep(int32_t index)
{
    return valueToStep(index, getParameterValue(index));
}

int32_t KSEffect::valueToStep(int32_t index, float value)
{
    const int32_t n = countParameterSteps(index);
    if (n <= 1)
        return 0;
    // Truncation may land outside the steps for a value outside 0 to 1, so the result is limited:
    // with 5 steps, 1.5 gives 6 and becomes 4. NaN arrives as INT32_MIN and becomes 0.
    const int32_t s = truncateStep(snapPosition(n, value));
    if (s < 0)
        return 0;
    if (s >= n)
        return n - 1;
    return s;
}

float KSEffect::stepToValue(int32_t index, int32_t step)
{
    const int32_t n = countParameterSteps(index);
    // Requiring two steps also keeps the division by n - 1 away from zero. Step 2 of 5 gives 2 / 4
    // = 0.5.
    if (n < 2 || step < 0 || step >= n)
        return getParameterValue(index);
    return clampUnit(static_cast<float>(static_cast<double>(step) / static_cast<double>(n - 1)));
}

// Parses nothing by default; answering the current value means that storing the result leaves the
// parameter where it is.
float KSEffect::parameterValueFromText(int32_t index, const char*)
{
    return getParameterValue(index);
}

void KSEffect::setParameterValue(int32_t index, float value, bool notify, int32_t)
{
    const int32_t n = countParameterSteps(index);
    // The step is not range-checked here: stepToValue answers a step out of range with the
    // current value, which is then stored again.
    if (n > 1)
        value = stepToValue(index, truncateStep(snapPosition(n, value)));
    value = clampUnit(value);
    const bool inRange = index >= 0 && index < parameterCount;
    // Stored before the announcement, so a handler reads the new value. The host is sent the
    // snapped value, not the argument: with 3 steps, 0.7 becomes 0.5.
    if (inRange && valuesReady)
        *valuePosition(index) = value;
    announceParameterChange(index);
    if (notify && inRange)
        callHost(kHostParameterUpdated, index, value, 0, 0);
    advanceChangeCounter();
}

void KSEffect::announceParameterChange(int32_t index)
{
    onEffectEvent(kEventParameterChanged, index);
}

// Texts

void KSEffect::copyParameterName(int32_t, char* buffer, int32_t max)
{
    copyEmptyText(buffer, max);
}

void KSEffect::copyParameterText(int32_t index, char* buffer, int32_t max)
{
    // A formatter that returns false has no text to offer, and the buffer is then emptied so that
    // the caller does not read leftovers.
    if (!formatParameterValue(index, buffer, max, getParameterValue(index)))
        copyEmptyText(buffer, max);
}

bool KSEffect::formatParameterValue(int32_t, char*, int32_t, float)
{
    return false;
}

void KSEffect::copyParameterUnit(int32_t, char* buffer, int32_t max)
{
    copyEmptyText(buffer, max);
}

// Appends " " and the unit when both fit whole behind the text; the unit is never cut.
void KSEffect::copyUnitIfItFits(bool meter, int32_t index, char* buffer, int32_t max)
{
    char unit[64];
    if (meter)
        copyMeterUnit(index, unit, 63);
    else
        copyParameterUnit(index, unit, 63);
    if (unit[0] == '\0')
        return;
    // Measured beforehand because appendFittingText would cut a long unit. "-12.5" with "dB" needs
    // 5 + 1 + 2 = 8 characters; with max 7 the number stays alone.
    const uint64_t needed = std::strlen(buffer) + 1 + std::strlen(unit);
    if (needed <= static_cast<uint32_t>(max)) {
        appendFittingText(buffer, " ", static_cast<uint32_t>(max));
        appendFittingText(buffer, unit, static_cast<uint32_t>(max));
    }
}

void KSEffect::copyParameterTextWithUnit(int32_t index, char* buffer, int32_t max)
{
    copyParameterText(index, buffer, max);
    copyUnitIfItFits(false, index, buffer, max);
}

bool KSEffect::formatParameterValueWithUnit(int32_t index, char* buffer, int32_t max, float value)
{
    if (!formatParameterValue(index, buffer, max, value))
        return false;
    copyUnitIfItFits(false, index, buffer, max);
    return true;
}

int32_t KSEffect::getPageLayout(int32_t, int32_t, int32_t*)
{
    return 0;
}

// Meters and clip indicators

float KSEffect::getMeterNormalized(int32_t meter)
{
    return getMeterValue(meter);
}

float KSEffect::getMeterValue(int32_t)
{
    return 0.0f;
}
int32_t KSEffect::getMeterKind(int32_t)
{
    return kMeterKindOrdinary;
}

void KSEffect::copyMeterName(int32_t, char* buffer, int32_t max)
{
    copyEmptyText(buffer, max);
}

void KSEffect::copyMeterText(int32_t meter, char* buffer, int32_t max)
{
    // The formatter is handed the normalised reading, so an override of formatMeterValue must
    // expect that scale rather than the one of getMeterValue.
    if (!formatMeterValue(meter, buffer, max, getMeterNormalized(meter)))
        copyEmptyText(buffer, max);
}

bool KSEffect::formatMeterValue(int32_t, char*, int32_t, float)
{
    return false;
}

void KSEffect::copyMeterUnit(int32_t, char* buffer, int32_t max)
{
    copyEmptyText(buffer, max);
}

void KSEffect::copyMeterTextWithUnit(int32_t meter, char* buffer, int32_t max)
{
    copyMeterText(meter, buffer, max);
    copyUnitIfItFits(true, meter, buffer, max);
}

bool KSEffect::formatMeterValueWithUnit(int32_t meter, char* buffer, int32_t max, float value)
{
    if (!formatMeterValue(meter, buffer, max, value))
        return false;
    copyUnitIfItFits(true, meter, buffer, max);
    return true;
}

void KSEffect::resetMeters()
{
    onEffectEvent(kEventMetersReset, 0);
}

int32_t KSEffect::getClipIndicatorState(int32_t)
{
    return 0;
}

void KSEffect::copyClipIndicatorName(int32_t, char* buffer, int32_t max)
{
    copyEmptyText(buffer, max);
}

void KSEffect::clearClipIndicators()
{
    onEffectEvent(kEventClipsCleared, 0);
}

// Processing

bool KSEffect::canProcessFrames(int32_t frames)
{
    // Zero frames are accepted. Counts are read through the virtual calls, so an override is
    // honoured, and readyToProcess holds only once startRun has finished.
    if (frames < 0 || frames > maxBlockSize)
        return false;
    const int32_t inputs = countInputs();
    const int32_t outputs = countOutputs();
    return inputs >= 1 && inputs <= kMaxChannels && outputs >= 1 && outputs <= kMaxChannels && readyToProcess;
}

// Both defaults leave the output buffers untouched; a concrete effect has to override them to
// produce sound.
void KSEffect::processFrames(float**, float**, int32_t) {}
void KSEffect::processFramesVariant(float**, float**, int32_t) {}
