#include "HostFixture.h"

#include <windows.h>

std::string TestModulePath()
{
    return ProgramFolder() + "TestModule.dpm";
}

ModuleWithoutResources::ModuleWithoutResources()
    : path(ProgramFolder() + "NoResources-" + std::to_string(GetCurrentProcessId()) + ".dpm")
{
    CopyFileA(TestModulePath().c_str(), path.c_str(), FALSE);
}

ModuleWithoutResources::~ModuleWithoutResources()
{
    DeleteFileA(path.c_str());
}

const std::string& ModuleWithoutResources::Path() const
{
    return path;
}
