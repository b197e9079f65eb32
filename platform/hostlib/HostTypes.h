// Types the host library shares with the module's code and with the host application.
#pragma once

#include <cstddef>
#include <cstdint>

// A four-character code: a 32-bit integer written most significant byte first ("RTST").
typedef std::uint32_t OSType;

constexpr OSType MakeOSType(const char* code)
{
    return (static_cast<OSType>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<OSType>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<OSType>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<OSType>(static_cast<unsigned char>(code[3]));
}

// Host error codes: 0 is success, every failure is negative.
enum HostError : long {
    kHostNoError = 0,
    kHostErrUnexpected = -7401,     // an exception that no one expected reached the library
    kHostErrOutOfMemory = -7402,    // an allocation failed
    kHostErrBadArgument = -7403,    // an index, handle or record the library does not know
    kHostErrNotOpen = -7404,        // the module is not open, or has no group
    kHostErrNoResourceFile = -7405, // the resource file beside the module is missing or not one
    kHostErrWrongState = -7406,     // the call does not fit the instance's state (not set up, wrong kind)
    kErrNoData = -9013,             // nothing to hand out (no page-table document)
};

#pragma pack(push, 2)

// The host's rectangle.
struct Rect {
    short top;
    short left;
    short bottom;
    short right;
};

// A settings chunk as the host hands it over: a 56-byte header, then the payload.
struct SFicPlugInChunk {
    std::int32_t totalSize;     // header and payload in bytes, machine byte order
    std::int32_t hostFields[4]; // the host's; the library neither reads nor writes them
    OSType chunkId;
    std::int32_t moreHostFields[8];
    unsigned char payload[1]; // totalSize - 56 bytes
};

// One offline connection record: the connection's buffer and its sample count.
struct SOfflineChannel {
    float* samples;
    long sampleCount;
};

#pragma pack(pop)

constexpr long kPlugInChunkHeaderSize = 56;
static_assert(sizeof(Rect) == 8, "the host rectangle is four 16-bit values");
static_assert(offsetof(SFicPlugInChunk, chunkId) == 20, "chunk ID at offset 20");
static_assert(offsetof(SFicPlugInChunk, payload) == kPlugInChunkHeaderSize, "payload after 56 bytes");
