#include "HostFixture.h"

#include <windows.h>

std::string ProgramFolder() {
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

std::string TestModulePath() { return ProgramFolder() + "TestModule.dpm"; }

std::string ModuleWithoutResourcesPath() {
    // One copy per test program, so programs running side by side do not share it.
    char program[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string name(program);
    name = name.substr(name.find_last_of("\\/") + 1);
    std::string copy = ProgramFolder() + "NoResources-" + name + ".dpm";
    CopyFileA(TestModulePath().c_str(), copy.c_str(), FALSE);
    DeleteFileA((copy + ".rsr").c_str());
    return copy;
}
