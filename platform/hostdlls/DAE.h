// DAE.dll, the host's audio engine library, imported by name.
#pragma once

#include <cstdint>

extern "C" {

typedef long (*PlugInOpenProc)();
typedef long (*PlugInCloseProc)();

// The host's message service: a handle that exists only while the host offers the service.
typedef struct SFicSDSServer* FicSDSServerRef;

// The header of a message-service token: numbers in the machine's byte order, four-character
// codes as 32-bit integers. A token is this header, then `length` - 38 bytes of payload.
#pragma pack(push, 2)
struct SFicSDSToken {
    std::int32_t nameID;
    std::uint32_t type;
    std::uint32_t subtype;
    std::uint32_t manufacturer;
    std::uint32_t protocol;
    std::int32_t targetNameID;
    std::int32_t zero1;
    std::int32_t zero2;
    std::int32_t reserved;
    std::uint16_t length;
};
#pragma pack(pop)
static_assert(sizeof(SFicSDSToken) == 38, "a token header is 38 bytes");

// The token the host library sends for a control: type "SETV", subtype "CTRL" (a value),
// "TUCH" (touch) or "RELS" (release), with the control number and its value as payload.
#pragma pack(push, 2)
struct SFicControlToken {
    SFicSDSToken header;
    std::int32_t control;
    std::int32_t value;
};
#pragma pack(pop)
static_assert(sizeof(SFicControlToken) == 46, "a control token is 46 bytes");

constexpr std::uint32_t kFicTokenSetValue = 0x53455456; // "SETV"
constexpr std::uint32_t kFicTokenControl = 0x4354524C;  // "CTRL"
constexpr std::uint32_t kFicTokenTouch = 0x54554348;    // "TUCH"
constexpr std::uint32_t kFicTokenRelease = 0x52454C53;  // "RELS"
constexpr long kFicTokenHeaderSize = 38;

// A module hands the engine its open and close procedures; the engine calls them for the host.
long SetPlugInOpenAndCloseProcs(PlugInOpenProc open, PlugInCloseProc close);
// The message service, or null when the host has none.
FicSDSServerRef FicSDSServer();
// A fresh name ID in the message service, one per plug-in instance.
long FicSDSReserveNameID();
// Sends a token (a header of at least 38 bytes whose last two give the total length) to the host.
long FicSDSDispatchToken(const void* token);
// Takes the oldest token that the host posted to a name ID; false when there is none. At most
// size bytes are copied.
bool FicSDSReceiveToken(long nameID, void* token, long size);
// The host's largest real-time block in samples; 0 when the host gives none.
long FicMaxRealTimeBlock();
// Lets the host run its own pending work in the middle of a long plug-in call.
void FicYieldToHost();

// What the host application uses to drive the engine.
typedef void (*DAEYieldProc)(void* user);
void DAESetMaxRealTimeBlock(long frames);
// With the service on, every control-value token a module sends is posted back to its name ID,
// the way the host answers a control request by storing the value.
void DAESetMessageService(bool on);
long DAECountTokens();
// Copies token index (0 = oldest sent) into buffer, at most size bytes; returns its length or -1.
long DAECopyToken(long index, void* buffer, long size);
void DAEClearTokens();
long DAEPostToken(const void* token);
void DAESetYieldProc(DAEYieldProc proc, void* user);
// The procedures handed over by SetPlugInOpenAndCloseProcs, most recent first; null past the end.
PlugInOpenProc DAEOpenProcAt(long index);
PlugInCloseProc DAECloseProcAt(long index);
long DAECountOpenAndCloseProcs();
void DAEForgetOpenAndCloseProcs();
}
