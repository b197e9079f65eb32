/*
 * Takes a plug-in DLL from a path to an opened module whose identity and types are known, and back
 * again. Load goes through stages, and the first one that fails ends in Fail, which undoes through
 * Close whatever had been reached. The protocol pointer, identity and type list hold good only
 * while the library stays loaded, so Close resets them with it.
 */
#include "HostModule.h"

namespace {

FARPROC Entry(HMODULE library, const char* name)
{
    return GetProcAddress(library, name);
}

template <typename Function>
Function EntryAs(HMODULE library, const char* name)
{
    // The step through void* avoids compiler warnings about casting between unrelated function
    // types. A missing export stays null, which Load checks for.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(Entry(library, name)));
}

bool FileExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A folder has attributes too, so it is ruled out separately.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

std::string CodeText(OSType code)
{
    std::string text;
    // Takes the highest byte first and puts '?' for anything outside printable ASCII, so the text
    // always has four characters: 0x52540054 gives "RT?T".
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((code >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

HostModule::~HostModule()
{
    Close();
}

ModuleStatus HostModule::Fail(ModuleStatus status, const std::string& message)
{
    // Close leaves error and openError alone, so Load can set openError before it calls Fail.
    Close();
    error = message;
    return status;
}

ModuleStatus HostModule::Load(const std::string& path)
{
    Close();
    error.clear();
    openError = 0;
    if (!FileExists(path))
        return Fail(ModuleStatus::MissingFile, "no module file at '" + path + "'");
    library = LoadLibraryA(path.c_str());
    if (!library)
        return Fail(ModuleStatus::NotLoadable,
                    "'" + path + "' could not be loaded (Windows error " + std::to_string(GetLastError()) + ")");

    auto openEntry = EntryAs<WinPlugInOpenEntry>(library, "WinPlugInOpen");
    closeEntry = EntryAs<WinPlugInCloseEntry>(library, "WinPlugInClose");
    auto describe = EntryAs<GetRoutineDescriptorEntry>(library, "_PI_GetRoutineDescriptor");
    // NewPlugIn only has to be exported; its address is not kept.
    if (!openEntry || !closeEntry || !describe || !Entry(library, "NewPlugIn"))
        return Fail(ModuleStatus::NotAModule, "'" + path + "' is not a plug-in module (its entry points are missing)");
    protocol = describe(kHostProtocolVersion, nullptr);
    // The exact size is required as well as the version, so a table laid out differently is
    // refused before a function pointer in it is called.
    if (!protocol || protocol->version != kHostProtocolVersion ||
        protocol->size != static_cast<std::int32_t>(sizeof(KsHostProtocol)))
        return Fail(ModuleStatus::NotAModule, "'" + path + "' does not speak this host's protocol");

    long result = openEntry(kPlugInOpenVersion);
    if (result != 0) {
        openError = result;
        return Fail(ModuleStatus::OpenFailed,
                    "opening '" + path + "' failed with host error " + std::to_string(result));
    }
    // Set only after a successful open, so Close calls the module's close entry only for an open
    // that worked, including when a query below fails.
    opened = true;

    std::int32_t count = 0;
    result = protocol->getIdentity(&identity);
    if (result == 0)
        result = protocol->countTypes(&count);
    // Stops at the first error; the entry added by the failed query is dropped when Fail closes. A
    // type's place in the list is its index in the module.
    for (std::int32_t k = 0; result == 0 && k < count; ++k) {
        KsTypeInfo info = {};
        result = protocol->getTypeInfo(k, &info);
        types.push_back(info);
    }
    if (result != 0) {
        openError = result;
        return Fail(ModuleStatus::OpenFailed,
                    "'" + path + "' opened but could not describe itself (host error " + std::to_string(result) + ")");
    }
    return ModuleStatus::Loaded;
}

void HostModule::Close()
{
    // The close entry is code inside the library, so it has to run before FreeLibrary.
    if (opened && closeEntry)
        closeEntry();
    opened = false;
    if (library)
        FreeLibrary(library);
    library = nullptr;
    closeEntry = nullptr;
    protocol = nullptr;
    identity = KsModuleIdentity{};
    types.clear();
}

bool HostModule::IsOpen() const
{
    return opened;
}
const std::string& HostModule::Error() const
{
    return error;
}
long HostModule::OpenError() const
{
    return openError;
}
const KsHostProtocol& HostModule::Protocol() const
{
    // Needs a loaded module: the pointer is null before Load and after Close.
    return *protocol;
}
const KsModuleIdentity& HostModule::Identity() const
{
    return identity;
}
const std::vector<KsTypeInfo>& HostModule::Types() const
{
    return types;
}

int HostModule::FindType(OSType typeID) const
{
    // With duplicate IDs the first type wins.
    for (size_t k = 0; k < types.size(); ++k)
        if (types[k].typeID == typeID)
            return static_cast<int>(k);
    return -1;
}
