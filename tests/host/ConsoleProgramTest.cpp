#include "HostFixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

using HostRun = ProcessRun;

HostRun RunHost(const std::string& arguments)
{
    return RunProgram("\"" + ProgramFolder() + "kshost.exe\" " + arguments, ProgramFolder().c_str());
}

TEST(ConsoleProgram, PrintsTheMakerTheProductAndTheTypes)
{
    HostRun run = RunHost("TestModule.dpm");
    EXPECT_EQ(run.status, 0u) << run.output;
    for (const char* line :
         {"Manufacturer: Host Test Maker (htmk)", "Product:      Host Test Product (3)", "Types:        2",
          "RTST  \"Host Test Stereo\"  real-time, 2 in / 2 out, product htpr, plug-in htpi",
          "ASGN  \"Host Test Offline\"  offline, 2 in / 2 out, product htpr, plug-in -"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

TEST(ConsoleProgram, FailsWithAClearMessageAndItsOwnStatusForEachWayAModuleCannotComeUp)
{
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

} // namespace
