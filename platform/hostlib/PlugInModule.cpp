// The module-wide part of the library: the open and close procedures, NewPlugIn and the exports.
#include "HostLibrary.h"
#include "HostLibraryInternal.h"

#include <new>

// Null while the module has no group, which the protocol table reports as kHostErrNotOpen.
CEffectGroup* gProcessGroup = nullptr;
FicSDSServerRef gSDSServer = nullptr;

namespace {

HINSTANCE gModule = nullptr;
// Opens not yet matched by a close. Only the first open and the last close do real work.
long gUseCount = 0;
// True only when AttachPlugInModule did the opening, so that DetachPlugInModule gives back just
// that one use.
bool gOpenedAtOnce = false;

std::string ResourceFilePath()
{
    char path[MAX_PATH + 1] = {0};
    DWORD length = GetModuleFileNameA(gModule, path, MAX_PATH);
    // GetModuleFileNameA returns the full buffer size when it cuts the path short, so a length of
    // MAX_PATH counts as a failure too.
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    return std::string(path, length) + ".rsr";
}

void DestroyGroup()
{
    delete gProcessGroup;
    gProcessGroup = nullptr;
    RemoveViewFactories();
}

} // namespace

HINSTANCE PlugInModuleInstance()
{
    return gModule;
}

// Leaves an existing group alone. If SetUpGroup throws, the half-built group is destroyed, so
// gProcessGroup is null after a failure.
long MakePlugInGroup()
{
    if (gProcessGroup)
        return kHostNoError;
    try {
        gProcessGroup = MakeAdapterGroup();
        if (!gProcessGroup)
            return kHostErrNotOpen;
        gProcessGroup->SetUpGroup();
        return kHostNoError;
    } catch (const std::bad_alloc&) {
        DestroyGroup();
        return kHostErrOutOfMemory;
    } catch (...) {
        DestroyGroup();
        return kHostErrUnexpected;
    }
}

long PlugInOpen()
{
    if (gUseCount > 0) {
        ++gUseCount;
        return kHostNoError;
    }
    gSDSServer = FicSDSServer();
    if (!OpenPlugInResourceFile(ResourceFilePath()))
        return kHostErrNoResourceFile;
    // NewPlugIn turns exceptions into error codes, so the previous file is put back on failure as
    // well.
    std::uint16_t previous = EnterResourceFile();
    long result = NewPlugIn(nullptr);
    LeaveResourceFile(previous);
    // The use count is still 0 here, so a later open runs the whole sequence again.
    if (result != kHostNoError) {
        ClosePlugInResourceFile();
        return result;
    }
    gUseCount = 1;
    return kHostNoError;
}

long PlugInClose()
{
    if (gUseCount == 0)
        return kHostErrNotOpen;
    if (--gUseCount > 0)
        return kHostNoError;
    // Instances go first: they hold pointers to types obtained from the group that DestroyGroup
    // deletes.
    DeleteAllInstances();
    DestroyGroup();
    ClosePlugInResourceFile();
    gSDSServer = nullptr;
    return kHostNoError;
}

long PlugInUseCount()
{
    return gUseCount;
}

OpenCloseRegistrar FindOpenCloseRegistrar()
{
    HMODULE engine = GetModuleHandleA("DAE.DLL");
    if (!engine)
        return nullptr;
    FARPROC entry = GetProcAddress(engine, "SetPlugInOpenAndCloseProcs");
    return reinterpret_cast<OpenCloseRegistrar>(reinterpret_cast<void*>(entry));
}

long AttachPlugInModule(HINSTANCE module, OpenCloseRegistrar registrar)
{
    gModule = module;
    // A zero answer means the registrar took both procedures, and nothing is opened here. Without
    // a registrar, or on any other answer, the module opens at once.
    if (registrar && registrar(PlugInOpen, PlugInClose) == 0)
        return kHostNoError;
    long result = PlugInOpen();
    gOpenedAtOnce = result == kHostNoError;
    return result;
}

void DetachPlugInModule()
{
    if (gOpenedAtOnce)
        PlugInClose();
    gOpenedAtOnce = false;
}

extern "C" {

std::int32_t NewPlugIn(void*)
{
    return MakePlugInGroup();
}

// The library speaks one open protocol, 73; any other version is refused with -1.
std::int32_t WinPlugInOpen(std::int32_t version)
{
    if (version != kPlugInOpenVersion)
        return -1;
    return PlugInOpen();
}

std::int32_t WinPlugInClose()
{
    return PlugInClose();
}

const KsHostProtocol* _PI_GetRoutineDescriptor(std::int32_t version, void*)
{
    return version == kHostProtocolVersion ? PlugInProtocol() : nullptr;
}
}
