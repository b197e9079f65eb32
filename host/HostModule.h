// The host's side of a loaded plug-in module: load, open, identity, types, close.
#pragma once

#include <HostProtocol.h>
#include <windows.h>

#include <string>
#include <vector>

enum class ModuleStatus {
    Loaded,
    MissingFile,
    NotLoadable,
    NotAModule,
    OpenFailed
};

class HostModule {
public:
    HostModule() = default;
    ~HostModule();
    HostModule(const HostModule&) = delete;
    HostModule& operator=(const HostModule&) = delete;

    // Loads the module, opens it and reads its identity and types. On failure nothing stays
    // loaded and Error() says why.
    ModuleStatus Load(const std::string& path);
    // Closes and unloads; nothing happens when nothing is loaded.
    void Close();

    bool IsOpen() const;
    const std::string& Error() const;
    // The host error code of a failed open, or of the failed identity or type query.
    long OpenError() const;
    const KsHostProtocol& Protocol() const;
    const KsModuleIdentity& Identity() const;
    const std::vector<KsTypeInfo>& Types() const;
    // The index of the type with this ID, or -1.
    int FindType(OSType typeID) const;

private:
    ModuleStatus Fail(ModuleStatus status, const std::string& message);

    HMODULE library = nullptr;
    bool opened = false;
    WinPlugInCloseEntry closeEntry = nullptr;
    const KsHostProtocol* protocol = nullptr;
    KsModuleIdentity identity = {};
    std::vector<KsTypeInfo> types;
    std::string error;
    long openError = 0;
};

// A four-character code as text ("RTST").
std::string CodeText(OSType code);
