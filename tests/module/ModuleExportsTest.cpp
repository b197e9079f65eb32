/*
 * Loads the built module from KS_MODULE_FILE as a host would and checks its exported names and the
 * resource file beside it.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

namespace {

struct LoadedModule {
    HMODULE handle = LoadLibraryA(KS_MODULE_FILE);
    ~LoadedModule()
    {
        if (handle)
            FreeLibrary(handle);
    }
};

TEST(ModuleExports, LoadsAndExportsTheFourHostEntries)
{
    LoadedModule module;
    ASSERT_NE(module.handle, nullptr) << "LoadLibrary failed with " << GetLastError();
    // GetProcAddress matches names exactly, including case, so a decorated export would not be
    // found.
    for (const char* name : {"NewPlugIn", "WinPlugInOpen", "WinPlugInClose", "_PI_GetRoutineDescriptor"})
        EXPECT_NE(GetProcAddress(module.handle, name), nullptr) << name;
}

TEST(ModuleExports, ResourceFileLiesBesideTheModule)
{
    std::ifstream rsr(std::string(KS_MODULE_FILE) + ".rsr", std::ios::binary);
    EXPECT_TRUE(rsr.good());
}

} // namespace
