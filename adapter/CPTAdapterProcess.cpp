/*
 * Translates between the host's controls, numbered from 1 with signed 32-bit values, and the
 * effect's parameters, numbered from 0 with values in 0..1. A change from the editor or host
 * passes through RequestControlChange, which either asks the host or stores directly.
 * StoreControlValue sets the effect, whose callback returns through HandleEffectCallback to
 * CommitControlValue, and that updates the host's control. PrepareInstance has to install this
 * callback before parameter changes can reach the host. lastPositions links the steps: it holds
 * the stored position of each parameter, against which the next request is judged.
 */
#include "CPTAdapterProcess.h"

#include "CPTAdapterView.h"
#include "DynamicRangeMeter.h"
#include "FittingText.h"
#include "KSEditor.h"

#include <HostLibrary.h>

#include <cmath>
#include <cstring>

namespace {

// The host's meter types 0..3 and 5 stand for the effect's meter kinds 1..4 and 0.
bool MeterKindForType(long type, int32_t* kind)
{
    switch (type) {
    case 0:
        *kind = 1;
        return true;
    case 1:
        *kind = 2;
        return true;
    case 2:
        *kind = 3;
        return true;
    case 3:
        *kind = 4;
        return true;
    case 5:
        *kind = 0;
        return true;
    // Type 4 and unknown types leave kind unset, so a caller has to test the answer before reading
    // it.
    default:
        return false;
    }
}

int32_t HighlightCodeForColour(short colour)
{
    switch (colour) {
    case 0:
        return kHighlightRed;
    case 1:
        return kHighlightBlue;
    case 2:
        return kHighlightGreen;
    case 3:
        return kHighlightYellow;
    default:
        return kHighlightNone;
    }
}

bool IsAcceptedKey(short key)
{
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || key == '.' ||
           key == ',' || key == '+' || key == '-';
}

// The signed 16-bit halves of a packed 32-bit value.
int32_t HighHalf(int32_t packed)
{
    // The unsigned cast makes the shift bring in zeros, and the 16-bit cast then restores the
    // sign: 0xFFFF0005 gives -1 here and 5 from LowHalf.
    return static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16);
}
int32_t LowHalf(int32_t packed)
{
    return static_cast<int16_t>(static_cast<uint32_t>(packed) & 0xFFFF);
}

} // namespace

long ControlValueFromNormalized(float x)
{
    // A NaN (a loaded state may hold one) reads as the bottom of the range, as the processor's
    // own conversion gives it, instead of an undefined conversion.
    if (std::isnan(x))
        return kSwitchOffValue;
    // 0 gives -2147483648 and 1 gives 2147483647. 0.5 gives -0.5, which is cut to 0, so values
    // from 0 up are the upper half, matching the tests that read a switch as on at value >= 0.
    // Double is needed because a float cannot hold the span exactly.
    return static_cast<long>(static_cast<double>(x) * kControlValueSpan - kControlValueOffset);
}

float NormalizedFromControlValue(long value)
{
    return static_cast<float>((static_cast<double>(value) + kControlValueOffset) / kControlValueSpan);
}

// Both effects get the same kind and layout so that formatEffect words a value as the processing
// effect would. Neither has a callback yet; PrepareInstance gives one to the processing effect.
CPTAdapterProcess::CPTAdapterProcess(int32_t kind, int32_t layout)
{
    effect.reset(createEffect(kind, layout));
    formatEffect.reset(createEffect(kind, layout));
    // Serves both as the number of the bypass control and as the count of controls in front of the
    // parameters, so the index arithmetic can simply add or subtract it.
    bypassControl = (effect->getOptionFlags() & kOptionNoMasterBypass) ? 0 : 1;
    parameterCount = effect->countParameters();
    lastPositions.reset(new int32_t[parameterCount > 0 ? parameterCount : 0]);
    // Real positions start at 0, so -1 marks a parameter for which nothing has been stored or
    // committed yet.
    for (int32_t i = 0; i < parameterCount; ++i)
        lastPositions[i] = -1;
    moduleInstance = PlugInModuleInstance();
}

CPTAdapterProcess::~CPTAdapterProcess()
{
    // The UI goes first, while the effects still exist, so whatever its teardown asks of them can
    // be answered.
    adapterUI.reset();
    // A view the host still holds must not clear a field of a process that is gone.
    if (editorView)
        editorView->RememberIn(nullptr);
    editorView = nullptr;
    formatEffect.reset();
    effect.reset();
    compareBuffer.reset();
    lastPositions.reset();
}

KSEffect* CPTAdapterProcess::GetEffect()
{
    return effect.get();
}

HINSTANCE CPTAdapterProcess::GetModuleInstance()
{
    return moduleInstance;
}

// The answer has to be handed back to RestoreResourceFile once the resources have been used.
std::uint16_t CPTAdapterProcess::SelectResourceFile()
{
    return EnterResourceFile();
}

void CPTAdapterProcess::RestoreResourceFile(std::uint16_t previous)
{
    LeaveResourceFile(previous);
}

void CPTAdapterProcess::PollHook() {}

// The first test is needed because without a bypass control bypassControl is 0, and control 0
// would otherwise match it.
bool CPTAdapterProcess::IsBypassControl(long control) const
{
    return bypassControl != 0 && control == bypassControl;
}

// With a Master Bypass, control 2 is parameter 0; without one, control 1 is. The bypass control
// itself gives -1.
int32_t CPTAdapterProcess::ParameterIndex(long control) const
{
    return static_cast<int32_t>(control - bypassControl - 1);
}

bool CPTAdapterProcess::NamesParameter(long control) const
{
    return control > bypassControl && ParameterIndex(control) < parameterCount;
}

// Rounds to the nearest position. With 5 steps the scale is 4, so 0.3 becomes 1.2 + 0.5 and is cut
// to 1. A parameter without steps uses a scale of 2046, so 0.5 becomes position 1023.
int32_t CPTAdapterProcess::QuantisedPosition(int32_t parameter, float x)
{
    int32_t n = effect->countParameterSteps(parameter);
    int32_t m = n <= 1 ? kContinuousPositionScale : n - 1;
    return static_cast<int32_t>(static_cast<double>(x) * m + 0.5);
}

// A plain function pointer cannot carry an object, so the process travels as userData, the value
// PrepareInstance registered, and is cast back here.
bool CPTAdapterProcess::ForwardEffectCallback(void* userData, int32_t opcode, int32_t index, float value, int32_t aux1,
                                              int32_t aux2)
{
    if (!userData)
        return false;
    return static_cast<CPTAdapterProcess*>(userData)->HandleEffectCallback(opcode, index, value, aux1, aux2);
}

// The answer says whether the opcode is known, not whether it had an effect: a known one with an
// index outside the parameters does nothing and still gives true.
bool CPTAdapterProcess::HandleEffectCallback(int32_t opcode, int32_t index, float value, int32_t, int32_t)
{
    bool isParameter = index >= 0 && index < parameterCount;
    long control = isParameter ? bypassControl + index + 1 : 0;
    switch (static_cast<uint32_t>(opcode)) {
    case kHostParameterFromEditor:
        // The editor's value has yet to be stored, so it goes the way of a request and the host
        // can take part.
        if (isParameter)
            RequestControlChange(control, ControlValueFromNormalized(value));
        return true;
    case kHostEditStart:
        // Calls the base class directly, so the touch is reported without passing through an
        // override in a derived process.
        if (isParameter)
            CProcess::StartTouch(control);
        return true;
    case kHostEditEnd:
        if (isParameter)
            CProcess::EndTouch(control);
        return true;
    case kHostParameterUpdated:
        // The effect already holds this value, so it is just committed. Storing it would set the
        // effect again, which would call back with this same opcode.
        if (isParameter)
            CommitControlValue(control, ControlValueFromNormalized(value));
        return true;
    case kHostResizeEditor:
        // The size comes packed in index, width in the high half: 0x0190012C is 400 by 300.
        ResizeView(HighHalf(index), LowHalf(index));
        return true;
    case kHostIdleRequest:
        RequestIdle(0);
        if (gProcessGroup)
            gProcessGroup->YieldToHost();
        return true;
    default:
        return false;
    }
}

bool CPTAdapterProcess::IsValidControl(long control)
{
    return control >= 1 && control <= parameterCount + bypassControl;
}

// Does not touch the effect. An invalid control skips the notification and the recorded position
// but is still passed to the base class, whose result is returned.
long CPTAdapterProcess::CommitControlValue(long control, long value)
{
    if (IsValidControl(control))
        OnControlStored(control);
    // The host now holds this value, whoever changed it (a chunk load, the effect itself): a
    // later request is measured against it.
    if (NamesParameter(control)) {
        int32_t i = ParameterIndex(control);
        lastPositions[i] = QuantisedPosition(i, NormalizedFromControlValue(value));
    }
    return CProcess::StoreControlValue(control, value);
}

// The callback is installed even when the channel counts are refused; the refusal shows in the
// answer alone.
long CPTAdapterProcess::PrepareInstance()
{
    bool accepted = effect->applyChannelConfig(InputChannelCount(), OutputChannelCount());
    effect->setHostCallback(this, ForwardEffectCallback);
    return accepted ? kHostNoError : kHostErrBadArgument;
}

// No extra byte is needed: the last character moves onto the terminator, so "abc" becomes 3, a, b,
// c and is no longer NUL-terminated. The ranges overlap, hence memmove. Beyond 255 characters the
// length byte stays at 255.
char* CPTAdapterProcess::MakeLengthPrefixed(char* text)
{
    size_t n = std::strlen(text);
    std::memmove(text + 1, text, n);
    text[0] = static_cast<char>(n > 255 ? 255 : n);
    return text;
}

// Goes through StoreControlValue so that the host's control follows the effect's state. Without a
// bypass control the request is ignored and still succeeds.
long CPTAdapterProcess::ApplyBypass(long, bool on)
{
    if (!bypassControl)
        return 0;
    return StoreControlValue(bypassControl, on ? kSwitchOnValue : kSwitchOffValue);
}

long CPTAdapterProcess::CountControls(short* out)
{
    *out = static_cast<short>(parameterCount + bypassControl);
    return 0;
}

long CPTAdapterProcess::BypassControlIndex(long* out)
{
    *out = bypassControl;
    return 0;
}

long CPTAdapterProcess::AllowsAutomation(long control, short* out)
{
    if (IsBypassControl(control))
        *out = 1;
    else
        *out = (effect->getParameterFlags(ParameterIndex(control)) & kParameterNotAutomatable) ? 0 : 1;
    return 0;
}

// Effects may report 0 or 1 steps for a continuous parameter; both become the fixed step count, by
// the same threshold QueryContinuous uses.
long CPTAdapterProcess::ControlStepCount(long control, long* out)
{
    if (IsBypassControl(control)) {
        *out = 2;
        return 0;
    }
    int32_t steps = effect->countParameterSteps(ParameterIndex(control));
    *out = steps > 1 ? steps : kContinuousStepCount;
    return 0;
}

long CPTAdapterProcess::QueryContinuous(long control, long* out)
{
    if (IsBypassControl(control))
        *out = 0;
    else
        *out = effect->countParameterSteps(ParameterIndex(control)) <= 1 ? 1 : 0;
    return 0;
}

long CPTAdapterProcess::ValueFromText(long control, long* out, const char* text)
{
    if (IsBypassControl(control))
        *out = 0;
    else
        *out = ControlValueFromNormalized(effect->parameterValueFromText(ParameterIndex(control), text));
    return 0;
}

long CPTAdapterProcess::AcceptsKey(long, short key, char* out)
{
    *out = IsAcceptedKey(key) ? 1 : 0;
    return 0;
}

// The value need not be the current one, so the effect is first asked to format it directly. If it
// cannot, formatEffect is set to the value, without notification, and its text is read. The result
// is length-prefixed, unlike the names copied below.
long CPTAdapterProcess::CopyValueText(long control, long value, char* out, long max)
{
    if (IsBypassControl(control)) {
        copyFittingText(out, value >= 0 ? "On" : "Off", static_cast<uint32_t>(max), 0);
    } else {
        int32_t i = ParameterIndex(control);
        float x = NormalizedFromControlValue(value);
        if (!effect->formatParameterValueWithUnit(i, out, max, x)) {
            // The processing effect's values are never touched to format a value.
            formatEffect->setParameterValue(i, x, false, 0);
            formatEffect->copyParameterTextWithUnit(i, out, max);
        }
    }
    MakeLengthPrefixed(out);
    return 0;
}

long CPTAdapterProcess::CopyControlName(long control, char* out)
{
    if (IsBypassControl(control))
        copyFittingText(out, kMasterBypassName, kMaxHostNameLength, 0);
    else
        effect->copyParameterName(ParameterIndex(control), out, kMaxHostNameLength);
    return 0;
}

long CPTAdapterProcess::CopyShortenedName(long control, char* out, long max, long, short* status)
{
    *status = 0;
    if (IsBypassControl(control))
        copyFittingText(out, kMasterBypassName, static_cast<uint32_t>(max), 0);
    else
        effect->copyParameterName(ParameterIndex(control), out, max);
    return 0;
}

// Reads from the effect rather than from the host's stored copy, so the answer is right even
// before a change has been committed.
long CPTAdapterProcess::ReadControlValue(long control, long* out)
{
    if (IsBypassControl(control))
        *out = effect->getBypassState() ? kSwitchOnValue : kSwitchOffValue;
    else
        *out = ControlValueFromNormalized(effect->getParameterValue(ParameterIndex(control)));
    return 0;
}

long CPTAdapterProcess::ReadControlDefault(long control, long* out)
{
    if (IsBypassControl(control))
        *out = kSwitchOffValue;
    else
        *out = ControlValueFromNormalized(effect->getParameterDefault(ParameterIndex(control)));
    return 0;
}

// Defaults belong to the effect, so an attempt to set one is accepted and ignored.
long CPTAdapterProcess::StoreControlDefault(long, long)
{
    return 0;
}

long CPTAdapterProcess::RequestControlChange(long control, long value)
{
    // A number that names no control changes nothing.
    if (!IsValidControl(control))
        return kHostErrBadArgument;
    // This choice stands for the bypass and for parameters with no recorded position; a recorded
    // one overrides it below.
    bool via = gSDSServer != nullptr;
    if (NamesParameter(control)) {
        int32_t i = ParameterIndex(control);
        // A recorded position decides: an unchanged position is stored directly.
        if (lastPositions[i] >= 0)
            via = QuantisedPosition(i, NormalizedFromControlValue(value)) != lastPositions[i];
    }
    if (via)
        return CProcess::RequestControlChange(control, value);
    StoreControlValue(control, value);
    RefreshControlView(control, value);
    return 0;
}

// Applies a value to the effect. The two kinds of control reach the host differently: the bypass
// is committed here, while a parameter relies on the effect's callback.
long CPTAdapterProcess::StoreControlValue(long control, long value)
{
    if (IsBypassControl(control)) {
        effect->setBypassState(value >= 0);
        return CommitControlValue(control, value);
    }
    // A number that names no parameter changes nothing.
    if (!NamesParameter(control))
        return kHostErrBadArgument;
    int32_t i = ParameterIndex(control);
    float x = NormalizedFromControlValue(value);
    // The effect calls back with the value it stored, which commits it to the host's control.
    effect->setParameterValue(i, x, true, 1);
    // Replaces the position the callback may have recorded, so the one kept belongs to the
    // requested value.
    lastPositions[i] = QuantisedPosition(i, x);
    return 0;
}

long CPTAdapterProcess::RefreshControlView(long control, long value)
{
    if (adapterUI)
        adapterUI->RefreshEditor();
    return CProcess::RefreshControlView(control, value);
}

// The opposite direction to the edit opcodes: a touch made on the host's side is passed on to the
// effect. The bypass is no parameter, so it is skipped.
long CPTAdapterProcess::OnHostTouch(long control, bool touched)
{
    if (control <= bypassControl)
        return 0;
    if (touched)
        effect->beginParameterEdit(ParameterIndex(control));
    else
        effect->endParameterEdit(ParameterIndex(control));
    return 0;
}

long CPTAdapterProcess::StartTouch(long control)
{
    return CProcess::StartTouch(control);
}

long CPTAdapterProcess::EndTouch(long control)
{
    return CProcess::EndTouch(control);
}

// The base class handles the bypass and the UI handles parameters. Without a UI the request is
// dropped and still succeeds, and nothing is kept for a UI made later.
long CPTAdapterProcess::HighlightControl(long control, short on, short colour)
{
    if (IsBypassControl(control))
        return CProcess::HighlightControl(control, on, colour);
    if (adapterUI)
        adapterUI->SetControlHighlight(ParameterIndex(control), on ? HighlightCodeForColour(colour) : kHighlightNone);
    return 0;
}

long CPTAdapterProcess::ControlAtPoint(long point, long* out)
{
    *out = 0;
    if (!adapterUI)
        return 0;
    int32_t tag = adapterUI->ControlTagAt(HighHalf(point), LowHalf(point));
    // Tags outside the parameters leave the answer at 0, which means no control. With a Master
    // Bypass, tag 3 becomes control 5.
    if (tag >= 0 && tag < parameterCount)
        *out = bypassControl + tag + 1;
    return 0;
}

long CPTAdapterProcess::QueryBypassed(long, bool* out)
{
    if (!bypassControl) {
        *out = false;
        return 0;
    }
    long v = kSwitchOffValue;
    long result = ReadControlValue(bypassControl, &v);
    *out = v >= 0;
    return result;
}

long CPTAdapterProcess::LatencySamples(long* out)
{
    *out = effect->getProcessingDelay();
    return 0;
}

long CPTAdapterProcess::CountMeters(long* out)
{
    *out = effect->countHostMeters();
    return 0;
}

// Meters are numbered from 1 for the host and from 0 in the effect. A level of 0.5 gives
// 0x40000000 and 1.0 gives 0x80000000; anything above 1.0 jumps to all bits set, so an over stays
// distinct from full scale.
long CPTAdapterProcess::ReadMeterLevel(long meter, long* out)
{
    float x = effect->getMeterValue(static_cast<int32_t>(meter - 1));
    uint32_t level;
    if (x > 1.0f)
        level = 0xFFFFFFFFu;
    else if (x < 0.0f)
        level = 0;
    else
        level = static_cast<uint32_t>(static_cast<double>(x) * kMeterFullScale);
    *out = static_cast<long>(level);
    return 0;
}

long CPTAdapterProcess::ReadMeterOrientation(long meter, long* out)
{
    *out = effect->getMeterKind(static_cast<int32_t>(meter - 1)) == 3 ? 1 : 0;
    return 0;
}

// An unknown type counts as no meters, not as an error.
long CPTAdapterProcess::CountMetersOfKind(long type, long* out)
{
    *out = 0;
    int32_t kind;
    if (!MeterKindForType(type, &kind))
        return 0;
    for (int32_t k = 0; k < effect->countHostMeters(); ++k)
        if (effect->getMeterKind(k) == kind)
            ++*out;
    return 0;
}

long CPTAdapterProcess::FindMeterOfKind(long type, long n, long* out)
{
    *out = 0;
    int32_t kind;
    if (!MeterKindForType(type, &kind))
        return 0;
    long seen = 0;
    for (int32_t k = 0; k < effect->countHostMeters(); ++k) {
        // The count rises just on a matching kind, and n starts at 1. With kinds 1, 2, 1, type 0
        // and n = 2, the match is k = 2 and the answer is meter 3. An n that is 0 or too large
        // leaves the answer at 0.
        if (effect->getMeterKind(k) == kind && ++seen == n) {
            *out = k + 1;
            break;
        }
    }
    return 0;
}

long CPTAdapterProcess::QueryClipped(bool* out)
{
    // Runs before the indicators are read, so a derived process can override the hook to act
    // first.
    PollHook();
    *out = false;
    for (int32_t k = 0; k < effect->countClipIndicators(); ++k)
        if (effect->getClipIndicatorState(k) != 0)
            *out = true;
    return 0;
}

long CPTAdapterProcess::ResetClip()
{
    effect->clearClipIndicators();
    return 0;
}
