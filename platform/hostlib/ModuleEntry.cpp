// The module's DLL entry: hands the engine the open and close procedures, or opens at once.
#include "HostLibrary.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        // A failed open leaves the module loaded but closed; WinPlugInOpen then reports why.
        AttachPlugInModule(instance, FindOpenCloseRegistrar());
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        // Only on FreeLibrary: at process exit the engine DLLs may already be gone.
        DetachPlugInModule();
    }
    return TRUE;
}
