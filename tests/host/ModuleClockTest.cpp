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

TEST_F(ModuleClockTest, PicturesCloserTogetherThanAnUpdateNeverTurnTheModulesTickCountBack)
{
    // As the meter command plays a file with pictures at close times: before each picture the
    // editor's clock runs on without audio until its next update is due, more than 20 ms after
    // its last pass, and the audio that follows keeps that lead.
    ModuleClock clock;
    ASSERT_TRUE(clock.Install(module));
    clock.Set(0);
    const DWORD kUpdateAfterMs = 20;
    DWORD lastRead = readTicks();
    DWORD lastPass = lastRead;
    for (std::int64_t audioMs : {20, 100, 105, 105, 110, 111, 125, 126, 140, 200}) {
        SCOPED_TRACE(audioMs);
        clock.FollowAudio(audioMs);
        const DWORD playing = readTicks();
        EXPECT_GE(playing, lastRead) << "back with the audio";
        EXPECT_GE(playing, static_cast<DWORD>(audioMs));
        if (audioMs % 20 == 0)
            lastPass = playing; // an idle pass of its own, every 20 ms of audio
        clock.RunOnTo(lastPass + kUpdateAfterMs + 1);
        lastRead = readTicks();
        EXPECT_GT(lastRead - lastPass, kUpdateAfterMs) << "its update is due for the picture";
        EXPECT_GE(lastRead, playing) << "back before the picture";
        lastPass = lastRead; // the picture's pass
    }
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
