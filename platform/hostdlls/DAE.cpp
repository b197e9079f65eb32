// The stand-in audio engine: it keeps what the host sets (largest block, message service, yield
// procedure) and what modules hand it (open and close procedures, tokens) for the host to see.
#include "DAE.h"

#include <cstring>
#include <deque>
#include <vector>

struct SFicSDSServer {
    int unused;
};

namespace {

struct OpenAndClose {
    PlugInOpenProc open;
    PlugInCloseProc close;
};

struct PostedToken {
    long nameID;
    std::vector<unsigned char> bytes;
};

std::vector<OpenAndClose> gOpenAndClose;
long gMaxBlock = 0;
bool gServiceOn = false;
SFicSDSServer gServer = {0};
long gNextNameID = 1;
std::vector<std::vector<unsigned char>> gSent;
std::deque<PostedToken> gPosted;
DAEYieldProc gYieldProc = nullptr;
void* gYieldUser = nullptr;

// The token's length, or 0 when it is no token.
long TokenLength(const void* token)
{
    if (!token)
        return 0;
    std::uint16_t length = 0;
    std::memcpy(&length, static_cast<const unsigned char*>(token) + 36, sizeof length);
    return length < kFicTokenHeaderSize ? 0 : length;
}

std::vector<unsigned char> CopyOf(const void* token, long length)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(token);
    return std::vector<unsigned char>(bytes, bytes + length);
}

bool IsControlValue(const void* token)
{
    SFicSDSToken header;
    std::memcpy(&header, token, sizeof header);
    return header.type == kFicTokenSetValue && header.subtype == kFicTokenControl;
}

} // namespace

extern "C" {

long SetPlugInOpenAndCloseProcs(PlugInOpenProc open, PlugInCloseProc close)
{
    if (!open || !close)
        return -1;
    gOpenAndClose.insert(gOpenAndClose.begin(), OpenAndClose{open, close});
    return 0;
}

FicSDSServerRef FicSDSServer()
{
    return gServiceOn ? &gServer : nullptr;
}

long FicSDSReserveNameID()
{
    return gServiceOn ? gNextNameID++ : 0;
}

long FicSDSDispatchToken(const void* token)
{
    long length = TokenLength(token);
    if (length == 0)
        return -1;
    gSent.push_back(CopyOf(token, length));
    // The engine answers a control request by storing the value: the token goes back to the
    // instance, which takes it at its next idle pass.
    if (gServiceOn && length >= static_cast<long>(sizeof(SFicControlToken)) && IsControlValue(token)) {
        SFicSDSToken header;
        std::memcpy(&header, token, sizeof header);
        gPosted.push_back(PostedToken{header.nameID, CopyOf(token, length)});
    }
    return 0;
}

bool FicSDSReceiveToken(long nameID, void* token, long size)
{
    for (auto it = gPosted.begin(); it != gPosted.end(); ++it) {
        if (it->nameID != nameID)
            continue;
        if (token && size > 0) {
            long n = static_cast<long>(it->bytes.size()) < size ? static_cast<long>(it->bytes.size()) : size;
            std::memcpy(token, it->bytes.data(), n);
        }
        gPosted.erase(it);
        return true;
    }
    return false;
}

long FicMaxRealTimeBlock()
{
    return gMaxBlock;
}

void FicYieldToHost()
{
    if (gYieldProc)
        gYieldProc(gYieldUser);
}

void DAESetMaxRealTimeBlock(long frames)
{
    gMaxBlock = frames;
}

void DAESetMessageService(bool on)
{
    gServiceOn = on;
}

long DAECountTokens()
{
    return static_cast<long>(gSent.size());
}

long DAECopyToken(long index, void* buffer, long size)
{
    if (index < 0 || index >= DAECountTokens())
        return -1;
    const std::vector<unsigned char>& token = gSent[index];
    if (buffer && size > 0)
        std::memcpy(buffer, token.data(), token.size() < static_cast<size_t>(size) ? token.size() : size);
    return static_cast<long>(token.size());
}

void DAEClearTokens()
{
    gSent.clear();
    gPosted.clear();
}

long DAEPostToken(const void* token)
{
    long length = TokenLength(token);
    if (length == 0)
        return -1;
    SFicSDSToken header;
    std::memcpy(&header, token, sizeof header);
    gPosted.push_back(PostedToken{header.nameID, CopyOf(token, length)});
    return 0;
}

void DAESetYieldProc(DAEYieldProc proc, void* user)
{
    gYieldProc = proc;
    gYieldUser = user;
}

PlugInOpenProc DAEOpenProcAt(long index)
{
    return index >= 0 && index < DAECountOpenAndCloseProcs() ? gOpenAndClose[index].open : nullptr;
}

PlugInCloseProc DAECloseProcAt(long index)
{
    return index >= 0 && index < DAECountOpenAndCloseProcs() ? gOpenAndClose[index].close : nullptr;
}

long DAECountOpenAndCloseProcs()
{
    return static_cast<long>(gOpenAndClose.size());
}

void DAEForgetOpenAndCloseProcs()
{
    gOpenAndClose.clear();
}
}
