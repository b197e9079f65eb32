#include "HostFixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

struct HostRun {
    DWORD status = 0xFFFFFFFF;
    std::string output;  // standard output and standard error together
};

HostRun RunHost(const std::string& arguments) {
    HostRun run;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    std::string command = "\"" + ProgramFolder() + "kshost.exe\" " + arguments;
    BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, ProgramFolder().c_str(),
                                  &startup, &process);
    CloseHandle(writeEnd);
    if (started) {
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) run.output.append(buffer, read);
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(readEnd);
    return run;
}

TEST(ConsoleProgram, PrintsTheMakerTheProductAndTheTypes) {
    HostRun run = RunHost("TestModule.dpm");
    EXPECT_EQ(run.status, 0u) << run.output;
    for (const char* line : {"Manufacturer: Host Test Maker (htmk)", "Product:      Host Test Product (3)",
                             "Types:        2",
                             "RTST  \"Host Test Stereo\"  real-time, 2 in / 2 out, product htpr, plug-in htpi",
                             "ASGN  \"Host Test Offline\"  offline, 2 in / 2 out, product htpr, plug-in -"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

TEST(ConsoleProgram, FailsWithAClearMessageAndItsOwnStatusForEachWayAModuleCannotComeUp) {
    struct Case {
        std::string arguments;
        DWORD status;
        const char* says;
    };
    ModuleWithoutResources copy;
    const Case cases[] = {
        {"", 2, "usage: kshost MODULE.dpm"},
        {"NoSuchModule.dpm", 3, "kshost: no module file at 'NoSuchModule.dpm'"},
        {"DAE.dll", 4, "kshost: 'DAE.dll' is not a plug-in module"},
        {"\"" + copy.Path() + "\"", 5, "failed with host error -7405"},
    };
    for (const Case& c : cases) {
        HostRun run = RunHost(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

}  // namespace
