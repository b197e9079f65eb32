#include "HostFixture.h"
#include "HostInstance.h"

#include <DAE.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HostModule, LoadsAModuleAndReadsItsIdentityAndTypes)
{
    HostModule module;
    ASSERT_EQ(module.Load(TestModulePath()), ModuleStatus::Loaded) << module.Error();
    EXPECT_TRUE(module.IsOpen());
    EXPECT_STREQ(module.Identity().manufacturer, "Host Test Maker");
    EXPECT_EQ(CodeText(module.Identity().manufacturerCode), "htmk");
    EXPECT_STREQ(module.Identity().product, "Host Test Product");
    EXPECT_EQ(module.Identity().productNumber, 3);
    ASSERT_EQ(module.Types().size(), 2u);
    EXPECT_EQ(CodeText(module.Types()[0].typeID), "RTST");
    EXPECT_STREQ(module.Types()[0].name, "Host Test Stereo");
    EXPECT_EQ(CodeText(module.Types()[0].plugInID), "htpi");
    EXPECT_EQ(module.Types()[1].offline, 1);
    EXPECT_EQ(module.FindType(MakeOSType("ASGN")), 1);
    EXPECT_EQ(module.FindType(MakeOSType("RTMN")), -1);
    module.Close();
    EXPECT_FALSE(module.IsOpen());
}

TEST(HostModule, AModuleThatCannotComeUpIsReportedAndLeftUnloaded)
{
    struct Case {
        std::string path;
        ModuleStatus status;
        const char* says;
    };
    ModuleWithoutResources copy;
    const Case cases[] = {
        {ProgramFolder() + "NoSuchModule.dpm", ModuleStatus::MissingFile, "no module file"},
        {ProgramFolder() + "DAE.dll", ModuleStatus::NotAModule, "is not a plug-in module"},
        {copy.Path(), ModuleStatus::OpenFailed, "failed with host error -7405"},
    };
    for (const Case& c : cases) {
        HostModule module;
        EXPECT_EQ(module.Load(c.path), c.status) << c.path;
        EXPECT_NE(module.Error().find(c.says), std::string::npos) << module.Error();
        EXPECT_FALSE(module.IsOpen());
    }
}

class HostInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(module.Load(TestModulePath()), ModuleStatus::Loaded) << module.Error();
        ASSERT_EQ(instance.Insert(module.FindType(MakeOSType("RTST"))), 0);
        ASSERT_EQ(instance.Prepare(48000, 256), 0);
    }
    HostModule module;
    HostInstance instance{module};
};

TEST_F(HostInstanceTest, PreparesWithTheRateAndLargestBlockAndRendersBlocks)
{
    EXPECT_EQ(instance.Control(3), 256);
    EXPECT_EQ(instance.Control(4), 48000);
    EXPECT_EQ(instance.Prepare(44100, 64), kHostErrWrongState) << "an instance is set up once";

    std::vector<float> left(256), right(256), outLeft(256), outRight(256);
    for (int i = 0; i < 256; ++i) {
        left[i] = 0.001f * i;
        right[i] = -0.002f * i;
    }
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    ASSERT_EQ(instance.Render(inputs, 2, outputs, 2, 256), 0);
    EXPECT_EQ(outLeft, left);
    EXPECT_EQ(outRight, right);

    ASSERT_EQ(instance.SetControl(1, 0x7FFFFFFF), 0);
    ASSERT_EQ(instance.Render(inputs, 2, outputs, 2, 100), 0);
    EXPECT_EQ(outLeft[99], -left[99]) << "the render follows the control";
    EXPECT_EQ(outLeft[100], left[100]) << "only the frames asked for are written";
    EXPECT_EQ(instance.Render(inputs, 1, outputs, 2, 100), kHostErrBadArgument);
}

TEST_F(HostInstanceTest, SetsReadsAndFormatsControls)
{
    ASSERT_EQ(instance.CountControls(), 4);
    EXPECT_EQ(instance.ControlName(1), "Invert");
    EXPECT_EQ(instance.ControlName(4), "Sample Rate");
    EXPECT_EQ(instance.ControlName(5), "");
    EXPECT_EQ(instance.SetControl(1, 0x7FFFFFFF), 0);
    EXPECT_EQ(instance.Control(1), 0x7FFFFFFF);
    EXPECT_EQ(instance.StoredControl(1), 0x7FFFFFFF);
    EXPECT_EQ(instance.SetControl(5, 1), kHostErrBadArgument);
    EXPECT_EQ(instance.ValueText(1, 0), "On");
    EXPECT_EQ(instance.ValueText(1, -1), "Off");
}

TEST_F(HostInstanceTest, SavesComparesAndLoadsChunks)
{
    ASSERT_EQ(instance.CountChunks(), 1);
    const OSType id = instance.ChunkID(1);
    EXPECT_EQ(CodeText(id), "elck");
    EXPECT_EQ(instance.ChunkName(id), "Complete Controls State");
    instance.SetControl(1, 0x7FFFFFFF);
    std::vector<unsigned char> saved;
    ASSERT_EQ(instance.SaveChunk(id, &saved), 0);
    EXPECT_EQ(saved.size(), 56u + 4 + 4 * 4);
    bool equal = false;
    ASSERT_EQ(instance.CompareChunk(saved, &equal), 0);
    EXPECT_TRUE(equal);

    instance.SetControl(1, -5);
    ASSERT_EQ(instance.CompareChunk(saved, &equal), 0);
    EXPECT_FALSE(equal);
    ASSERT_EQ(instance.LoadChunk(id, saved), 0);
    EXPECT_EQ(instance.StoredControl(1), 0x7FFFFFFF);
    ASSERT_EQ(instance.CompareChunk(saved, &equal), 0);
    EXPECT_TRUE(equal);
    EXPECT_EQ(instance.LoadChunk(id, std::vector<unsigned char>(10)), kHostErrBadArgument);
}

TEST_F(HostInstanceTest, AttachesTheEditorToAWindowOfItsOwnAndGivesIdleTime)
{
    HostWindow window;
    ASSERT_TRUE(window.Create("Host test", 200, 120, false));
    Rect bounds = {};
    ASSERT_EQ(instance.ViewBounds(&bounds), 0);
    EXPECT_EQ(bounds.bottom, 120);
    EXPECT_EQ(bounds.right, 200);

    ASSERT_EQ(instance.OpenView(window), 0);
    EXPECT_TRUE(instance.HasView());
    EXPECT_NE(FindWindowExA(window.Handle(), nullptr, "HostTestEditor", nullptr), nullptr);
    EXPECT_EQ(instance.CloseView(), 0);
    EXPECT_EQ(FindWindowExA(window.Handle(), nullptr, "HostTestEditor", nullptr), nullptr);

    const std::int32_t before = instance.Control(2);
    EXPECT_EQ(instance.Idle(), 0);
    EXPECT_EQ(instance.Idle(), 0);
    EXPECT_EQ(instance.Control(2), before + 2);
    HostWindow::PumpMessages();
}

TEST(HostInstanceResize, AResizeRequestThroughTheMessageServiceFitsTheWindowToTheView)
{
    for (bool service : {false, true}) {
        SCOPED_TRACE(service ? "with the message service" : "without it");
        DAESetMessageService(service); // looked up when the module opens
        HostModule module;
        ASSERT_EQ(module.Load(TestModulePath()), ModuleStatus::Loaded);
        HostInstance instance(module);
        ASSERT_EQ(instance.Insert(0), 0);
        ASSERT_EQ(instance.Prepare(48000, 64), 0);
        HostWindow window;
        ASSERT_TRUE(window.Create("Host test", 200, 120, false));
        ASSERT_EQ(instance.OpenView(window), 0);

        instance.SetControl(1, 0x7FFFFFFF);
        instance.Idle();
        RECT client = {};
        GetClientRect(window.Handle(), &client);
        EXPECT_EQ(client.right, service ? 300 : 200);
        EXPECT_EQ(client.bottom, service ? 160 : 120);
        instance.Remove();
    }
    DAESetMessageService(false);
    DAEClearTokens();
}

TEST(HostInstanceResize, AnotherInstancesResizeRequestLeavesThisWindowAsItIs)
{
    DAESetMessageService(true);
    {
        HostModule module;
        ASSERT_EQ(module.Load(TestModulePath()), ModuleStatus::Loaded);
        HostInstance growing(module), other(module);
        ASSERT_EQ(growing.Insert(0), 0);
        ASSERT_EQ(other.Insert(0), 0);
        HostWindow growingWindow, otherWindow;
        ASSERT_TRUE(growingWindow.Create("Host test", 200, 120, false));
        // Not the view's size: a re-fit would show.
        ASSERT_TRUE(otherWindow.Create("Host test", 250, 150, false));
        ASSERT_EQ(growing.OpenView(growingWindow), 0);
        ASSERT_EQ(other.OpenView(otherWindow), 0);

        growing.SetControl(1, 0x7FFFFFFF);
        other.Idle();
        growing.Idle();
        RECT client = {};
        GetClientRect(otherWindow.Handle(), &client);
        EXPECT_EQ(client.right, 250);
        EXPECT_EQ(client.bottom, 150);
        GetClientRect(growingWindow.Handle(), &client);
        EXPECT_EQ(client.right, 300);
        EXPECT_EQ(client.bottom, 160);
    }
    DAESetMessageService(false);
    DAEClearTokens();
}

} // namespace
