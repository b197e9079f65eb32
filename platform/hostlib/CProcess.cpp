#include "CProcess.h"

#include "HostLibrary.h"
#include "HostLibraryInternal.h"

#include <DAE.h>

#include <cstring>

namespace {

const OSType kControlsChunkID = MakeOSType("elck");
const char kControlsChunkName[] = "Complete Controls State";
// The library's tokens carry the message service's plug-in manufacturer and protocol codes.
const OSType kTokenManufacturer = MakeOSType("VEVE");
const OSType kTokenProtocol = MakeOSType("Proc");

template <typename T>
void Put(T* out, T value)
{
    if (out)
        *out = value;
}

} // namespace

void WriteBigEndian32(unsigned char* out, std::uint32_t value)
{
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

std::uint32_t ReadBigEndian32(const unsigned char* in)
{
    return (static_cast<std::uint32_t>(in[0]) << 24) | (static_cast<std::uint32_t>(in[1]) << 16) |
           (static_cast<std::uint32_t>(in[2]) << 8) | static_cast<std::uint32_t>(in[3]);
}

void CopyLengthPrefixed(const char* text, char* out)
{
    size_t length = std::strlen(text);
    if (length > 31)
        length = 31;
    std::memset(out, 0, 32);
    out[0] = static_cast<char>(length);
    std::memcpy(out + 1, text, length);
}

CProcess::CProcess() : port(nullptr), nameID(gSDSServer ? FicSDSReserveNameID() : 0) {}

CProcess::~CProcess() = default;

long CProcess::IdlePass()
{
    // Control values the host posted to this instance: it stores them now. A token too short to
    // carry a control and its value is passed over.
    while (nameID != 0) {
        SFicControlToken token = {};
        if (!FicSDSReceiveToken(nameID, &token, sizeof token))
            break;
        if (token.header.length < sizeof token || token.header.type != kFicTokenSetValue ||
            token.header.subtype != kFicTokenControl)
            continue;
        StoreControlValue(token.control, token.value);
        RefreshControlView(token.control, token.value);
    }
    return kHostNoError;
}

Rect* CProcess::ViewBounds(Rect* out)
{
    if (out)
        *out = Rect{0, 0, 0, 0};
    return out;
}

long CProcess::AttachViewPort(HostPort newPort)
{
    port = newPort;
    return kHostNoError;
}

long CProcess::ApplyBypass(long, bool)
{
    return kHostNoError;
}
long CProcess::CountControls(short* out)
{
    Put<short>(out, 0);
    return kHostNoError;
}
long CProcess::BypassControlIndex(long* out)
{
    Put<long>(out, 0);
    return kHostNoError;
}
long CProcess::AllowsAutomation(long, short* out)
{
    Put<short>(out, 0);
    return kHostNoError;
}
long CProcess::ControlStepCount(long, long* out)
{
    Put<long>(out, 0);
    return kHostNoError;
}
long CProcess::ValueFromText(long, long* out, const char*)
{
    Put<long>(out, 0);
    return kHostNoError;
}
long CProcess::AcceptsKey(long, short, char* out)
{
    Put<char>(out, 0);
    return kHostNoError;
}

long CProcess::CopyValueText(long, long, char* out, long max)
{
    if (out && max >= 0)
        out[0] = 0;
    return kHostNoError;
}

long CProcess::CopyControlName(long, char* out)
{
    if (out)
        out[0] = 0;
    return kHostNoError;
}

long CProcess::CopyShortenedName(long, char* out, long max, long, short* status)
{
    if (out && max >= 0)
        out[0] = 0;
    Put<short>(status, 0);
    return kHostNoError;
}

long CProcess::ReadControlValue(long control, long* out)
{
    Put<long>(out, StoredControlValue(control));
    return kHostNoError;
}

long CProcess::RequestControlChange(long control, long value)
{
    if (gSDSServer && nameID != 0) {
        if (!FindControl(control))
            return kHostErrBadArgument;
        StartTouch(control);
        long result = SendControlToken(kFicTokenControl, control, value);
        EndTouch(control);
        return result;
    }
    long result = StoreControlValue(control, value);
    RefreshControlView(control, value);
    return result;
}

long CProcess::ReadControlDefault(long, long* out)
{
    Put<long>(out, 0);
    return kHostNoError;
}
long CProcess::StoreControlDefault(long, long)
{
    return kHostNoError;
}
long CProcess::QueryBypassed(long, bool* out)
{
    Put<bool>(out, false);
    return kHostNoError;
}
long CProcess::CountMeters(long* out)
{
    Put<long>(out, 0);
    return kHostNoError;
}
long CProcess::ReadMeterLevel(long, long* out)
{
    Put<long>(out, 0);
    return kHostNoError;
}
long CProcess::ReadMeterOrientation(long, long* out)
{
    Put<long>(out, 0);
    return kHostNoError;
}
long CProcess::CountMetersOfKind(long, long* out)
{
    Put<long>(out, 0);
    return kHostNoError;
}
long CProcess::FindMeterOfKind(long, long, long* out)
{
    Put<long>(out, 0);
    return kHostNoError;
}
long CProcess::QueryClipped(bool* out)
{
    Put<bool>(out, false);
    return kHostNoError;
}
long CProcess::ResetClip()
{
    return kHostNoError;
}

long CProcess::CountChunks(long* out)
{
    Put<long>(out, 1);
    return kHostNoError;
}

long CProcess::ChunkIDAt(long index, OSType* out)
{
    if (index != 1)
        return kHostErrBadArgument;
    Put<OSType>(out, kControlsChunkID);
    return kHostNoError;
}

long CProcess::CopyChunkName(OSType id, char* out)
{
    if (!out)
        return kHostErrBadArgument;
    if (id != kControlsChunkID) {
        out[0] = 0;
        return kHostErrBadArgument;
    }
    CopyLengthPrefixed(kControlsChunkName, out);
    return kHostNoError;
}

long CProcess::ControlsStateSize() const
{
    return kPlugInChunkHeaderSize + 4 + 4 * static_cast<long>(controls.size());
}

long CProcess::MeasureChunk(OSType id, long* out)
{
    if (id != kControlsChunkID) {
        Put<long>(out, 0);
        return kHostErrBadArgument;
    }
    Put<long>(out, ControlsStateSize());
    return kHostNoError;
}

// "elck": the number of controls, then each stored value, big-endian like every host chunk.
long CProcess::FillChunk(OSType id, SFicPlugInChunk* chunk)
{
    if (id != kControlsChunkID || !chunk)
        return kHostErrBadArgument;
    WriteBigEndian32(chunk->payload, static_cast<std::uint32_t>(controls.size()));
    for (size_t k = 0; k < controls.size(); ++k)
        WriteBigEndian32(chunk->payload + 4 + 4 * k, static_cast<std::uint32_t>(controls[k].value));
    chunk->totalSize = ControlsStateSize();
    return kHostNoError;
}

long CProcess::LoadChunk(OSType id, SFicPlugInChunk* chunk)
{
    if (id != kControlsChunkID)
        return kHostNoError;
    if (!chunk || chunk->totalSize < kPlugInChunkHeaderSize + 4)
        return kHostErrBadArgument;
    long count = static_cast<long>(ReadBigEndian32(chunk->payload));
    if (count < 0 || count > (chunk->totalSize - kPlugInChunkHeaderSize - 4) / 4)
        return kHostErrBadArgument;
    long known = static_cast<long>(controls.size());
    for (long k = 0; k < count && k < known; ++k) {
        long value = static_cast<long>(ReadBigEndian32(chunk->payload + 4 + 4 * k));
        StoreControlValue(k + 1, value);
        RefreshControlView(k + 1, value);
    }
    return kHostNoError;
}

long CProcess::MatchesChunk(SFicPlugInChunk* chunk, bool* equal)
{
    bool same = true;
    if (chunk && chunk->chunkId == kControlsChunkID) {
        same = chunk->totalSize == ControlsStateSize() &&
               ReadBigEndian32(chunk->payload) == static_cast<std::uint32_t>(controls.size());
        for (size_t k = 0; same && k < controls.size(); ++k)
            same = ReadBigEndian32(chunk->payload + 4 + 4 * k) == static_cast<std::uint32_t>(controls[k].value);
    }
    Put<bool>(equal, same);
    return kHostNoError;
}

long CProcess::LatencySamples(long* out)
{
    Put<long>(out, 0);
    return kHostNoError;
}

long CProcess::RefreshControlView(long, long)
{
    return kHostNoError;
}

long CProcess::StoreControlValue(long control, long value)
{
    ControlState* state = FindControl(control);
    if (!state)
        return kHostErrBadArgument;
    state->value = value;
    return kHostNoError;
}

long CProcess::OnHostTouch(long, bool)
{
    return kHostNoError;
}
long CProcess::QueryContinuous(long, long* out)
{
    Put<long>(out, 0);
    return kHostNoError;
}

long CProcess::HighlightControl(long control, short on, short colour)
{
    ControlState* state = FindControl(control);
    if (!state)
        return kHostErrBadArgument;
    state->highlightOn = on;
    state->highlightColour = colour;
    return kHostNoError;
}

long CProcess::StartTouch(long control)
{
    ControlState* state = FindControl(control);
    if (!state)
        return kHostErrBadArgument;
    state->touched = true;
    return gSDSServer ? SendControlToken(kFicTokenTouch, control, state->value) : kHostNoError;
}

long CProcess::EndTouch(long control)
{
    ControlState* state = FindControl(control);
    if (!state)
        return kHostErrBadArgument;
    state->touched = false;
    return gSDSServer ? SendControlToken(kFicTokenRelease, control, state->value) : kHostNoError;
}

long CProcess::ControlAtPoint(long, long* out)
{
    Put<long>(out, 0);
    return kHostNoError;
}

// Connections belong to offline processes only.
long CProcess::AttachInput(long, long)
{
    return kHostErrWrongState;
}
long CProcess::AttachOutput(long, long)
{
    return kHostErrWrongState;
}
long CProcess::DetachInput(long)
{
    return kHostErrWrongState;
}
long CProcess::DetachOutput(long)
{
    return kHostErrWrongState;
}
long CProcess::BeginPass(long)
{
    return kHostNoError;
}

long CProcess::PassLength(short, long count, long* out)
{
    Put<long>(out, count);
    return kHostNoError;
}

CPlugInView* CProcess::MakeEditorView()
{
    return nullptr;
}

void CProcess::OnControlStored(long control)
{
    ControlState* state = FindControl(control);
    if (state)
        ++state->storedCount;
}

void CProcess::RequestIdle(long)
{
    IdlePass();
}

long CProcess::SDSNameID() const
{
    return nameID;
}

long CProcess::StoredControlValue(long control) const
{
    const ControlState* state = FindControl(control);
    return state ? state->value : 0;
}

long CProcess::StoredCount(long control) const
{
    const ControlState* state = FindControl(control);
    return state ? state->storedCount : 0;
}

bool CProcess::IsTouched(long control) const
{
    const ControlState* state = FindControl(control);
    return state && state->touched;
}

void CProcess::ReadHighlight(long control, short* on, short* colour) const
{
    const ControlState* state = FindControl(control);
    Put<short>(on, state ? state->highlightOn : 0);
    Put<short>(colour, state ? state->highlightColour : 0);
}

HostPort CProcess::AttachedPort() const
{
    return port;
}

void CProcess::SetUpControls()
{
    short count = 0;
    CountControls(&count);
    controls.assign(count > 0 ? count : 0, ControlState());
    // The stored values start as the instance's own, so a controls chunk saved before any store
    // loads back without moving a control.
    for (size_t k = 0; k < controls.size(); ++k) {
        long value = 0;
        if (ReadControlValue(static_cast<long>(k) + 1, &value) == kHostNoError)
            controls[k].value = value;
    }
}

CProcess::ControlState* CProcess::FindControl(long control)
{
    return control >= 1 && control <= static_cast<long>(controls.size()) ? &controls[control - 1] : nullptr;
}

const CProcess::ControlState* CProcess::FindControl(long control) const
{
    return control >= 1 && control <= static_cast<long>(controls.size()) ? &controls[control - 1] : nullptr;
}

long CProcess::SendControlToken(OSType subtype, long control, long value) const
{
    SFicControlToken token;
    std::memset(&token, 0, sizeof token);
    token.header.nameID = nameID;
    token.header.type = kFicTokenSetValue;
    token.header.subtype = subtype;
    token.header.manufacturer = kTokenManufacturer;
    token.header.protocol = kTokenProtocol;
    token.header.targetNameID = nameID;
    token.header.length = sizeof token;
    token.control = control;
    token.value = value;
    return FicSDSDispatchToken(&token) == 0 ? kHostNoError : kHostErrUnexpected;
}
