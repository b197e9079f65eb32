#include "HostFixture.h"
#include "ModuleClock.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

typedef DWORD (*ReadTicksEntry)();

class ModuleClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = LoadLibraryA((ProgramFolder() + "ClockModule.dll").c_str());
        ASSERT_NE(module, nullptr);
        readTicks = reinterpret_cast<ReadTicksEntry>(reinterpret_cast<void*>(GetProcAddress(module, "ReadTicks")));
        ASSERT_NE(readTicks, nullptr);
    }
    void TearDown() override { FreeLibrary(module); }

    HMODULE module = nullptr;
    ReadTicksEntry readTicks = nullptr;
};

TEST_F(ModuleClockTest, TheModuleReadsTheHostsClockWhileItIsInstalledAndItsOwnAfterwards)
{
    {
        ModuleClock clock;
        ASSERT_TRUE(clock.Install(module));
        for (unsigned long ms : {0ul, 20ul, 1234ul, 0xFFFFFFF0ul}) {
            clock.Set(ms);
            EXPECT_EQ(readTicks(), ms);
            EXPECT_EQ(clock.Now(), ms);
        }
    }
    // The system's tick count again: between two readings of this program's own.
    const DWORD before = GetTickCount();
    const DWORD read = readTicks();
    const DWORD after = GetTickCount();
    EXPECT_LE(static_cast<DWORD>(read - before), static_cast<DWORD>(after - before));
}

TEST_F(ModuleClockTest, AModuleWithoutTheImportIsLeftAsItIs)
{
    ModuleClock clock;
    EXPECT_FALSE(clock.Install(GetModuleHandleA("DigiExt.dll"))) << "it reads no tick count";
    EXPECT_FALSE(clock.Install(nullptr));
    clock.Set(5);
    EXPECT_NE(readTicks(), 5u);
}

} // namespace
