// The stand-in host's console program: loads a plug-in module and tells what it offers.
#include "HostModule.h"

#include <cstdio>

namespace {

// Exit statuses, one per way the module can fail to come up.
enum ExitStatus {
    // The process returns these numbers to its caller. 1 is not used, and a usage mistake gets a
    // status of its own, apart from the three load failures.
    kExitListed = 0,
    kExitUsage = 2,
    kExitMissing = 3,
    kExitNotAModule = 4,
    kExitOpenFailed = 5
};

void PrintModule(const std::string& path, const HostModule& module)
{
    const KsModuleIdentity& identity = module.Identity();
    std::printf("Module:       %s\n", path.c_str());
    std::printf("Manufacturer: %s (%s)\n", identity.manufacturer, CodeText(identity.manufacturerCode).c_str());
    std::printf("Product:      %s (%d)\n", identity.product, static_cast<int>(identity.productNumber));
    std::printf("Types:        %d\n", static_cast<int>(module.Types().size()));
    for (const KsTypeInfo& type : module.Types()) {
        // A plugInID of zero is printed as "-" instead of going through CodeText. The flags are
        // padded to at least three hex digits, so a value of 5 appears as 0x005.
        std::printf("  %s  \"%s\"  %s, %d in / %d out, product %s, plug-in %s, flags 0x%03X\n",
                    CodeText(type.typeID).c_str(), type.name, type.offline ? "offline" : "real-time",
                    static_cast<int>(type.inputs), static_cast<int>(type.outputs), CodeText(type.productID).c_str(),
                    type.plugInID ? CodeText(type.plugInID).c_str() : "-", static_cast<unsigned>(type.hostTypeFlags));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // argv[0] counts towards argc, so 2 means exactly one module path.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kshost MODULE.dpm\n");
        return kExitUsage;
    }
    const std::string path = argv[1];
    HostModule module;
    switch (module.Load(path)) {
    case ModuleStatus::Loaded:
        // PrintModule works through references into module, which lives until main returns.
        PrintModule(path, module);
        return kExitListed;
    case ModuleStatus::MissingFile:
        std::fprintf(stderr, "kshost: %s\n", module.Error().c_str());
        return kExitMissing;
    // Both cases end in the same exit status; only the text from Error() can tell them apart.
    case ModuleStatus::NotLoadable:
    case ModuleStatus::NotAModule:
        std::fprintf(stderr, "kshost: %s\n", module.Error().c_str());
        return kExitNotAModule;
    case ModuleStatus::OpenFailed:
        std::fprintf(stderr, "kshost: %s\n", module.Error().c_str());
        return kExitOpenFailed;
    }
    // Reached only if Load returns a value that no case above names; it still counts as a failure.
    return kExitOpenFailed;
}
