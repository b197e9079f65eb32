/*
 * Tests how views are made from text descriptions, painted and disposed of, and how the current
 * resource file is switched. A description names a registered factory; the container calls it,
 * places the new view and keeps it as a subview. The later view tests go through the host
 * protocol, where a view belongs to an instance and goes away with it. The resource tests play a
 * host that has its own file current while the plug-in enters and leaves its file.
 */
#include "TestPlugIn.h"

#include <gtest/gtest.h>

namespace {

class Views : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLibrary();
        // Registered by hand, because only the last two Views tests attach a module.
        AddViewFactory("PTAdapterView", MakeTestView);
    }
    void TearDown() override { ResetLibrary(); }
};

TEST_F(Views, TheAdapterDescriptionMakesTheRegisteredViewInsideTheContainer)
{
    CNoResourceView container;
    // The extent is width, then height, while Rect holds top, left, bottom, right; 211 therefore
    // ends up in right and 776 in bottom.
    container.AssignExtent(211, 776);
    Rect bounds;
    container.CopyBounds(&bounds);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.bottom, 776);
    EXPECT_EQ(bounds.right, 211);

    // A description is "!", the factory name and an optional four-character ID in [('....')]. The
    // numbers after it are left, top, right and bottom. The ID NoID stands for none and gives a
    // view ID of 0.
    CPlugInView* view = container.AddDescribedView("!PTAdapterView[('NoID')]", 0, 0, 211, 776, 0);
    TestView* made = dynamic_cast<TestView*>(view);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ViewID(), 0u);
    EXPECT_EQ(container.CountSubviews(), 1);
    EXPECT_EQ(container.SubviewAt(0), view);
    made->CopyBounds(&bounds);
    EXPECT_EQ(bounds.bottom, 776);
    EXPECT_EQ(bounds.right, 211);

    TestView* named = dynamic_cast<TestView*>(container.AddDescribedView("!PTAdapterView[('ABCD')]", 1, 2, 3, 4, 0));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->ViewID(), MakeOSType("ABCD"));
    EXPECT_NE(container.AddDescribedView("!PTAdapterView", 0, 0, 1, 1, 0), nullptr) << "the ID is optional";
}

TEST_F(Views, MalformedOrUnknownDescriptionsMakeNoView)
{
    CNoResourceView container;
    // Each entry breaks one rule: nothing at all, no name after the mark, no mark, no name before
    // the ID, an unclosed bracket, an unquoted ID, an ID of five characters, a name not
    // registered, and a name in the wrong case.
    for (const char* description :
         {"", "!", "PTAdapterView[('NoID')]", "![('NoID')]", "!PTAdapterView[('NoID')", "!PTAdapterView[NoID]",
          "!PTAdapterView[('NoIDs')]", "!Unknown[('NoID')]", "!ptadapterview[('NoID')]"}) {
        EXPECT_EQ(container.AddDescribedView(description, 0, 0, 10, 10, 0), nullptr) << description;
    }
    EXPECT_EQ(container.AddDescribedView(nullptr, 0, 0, 10, 10, 0), nullptr);
    // A refused description must leave no half-made subview behind.
    EXPECT_EQ(container.CountSubviews(), 0);
}

TEST_F(Views, TheRegistryReplacesANameAndForgetsEverythingAtClose)
{
    AddViewFactory("Other", MakeTestView);
    EXPECT_EQ(FindViewFactory("Other"), MakeTestView);
    // A lambda without captures converts to a plain function pointer, which the registry can store
    // and the test can compare.
    CPlugInView* (*plain)() = [] { return new CPlugInView(); };
    AddViewFactory("Other", plain);
    EXPECT_EQ(FindViewFactory("Other"), plain);
    RemoveViewFactories();
    EXPECT_EQ(FindViewFactory("Other"), nullptr);
    // The name registered by the fixture is gone too, not just the one added here.
    EXPECT_EQ(FindViewFactory("PTAdapterView"), nullptr);
}

TEST_F(Views, TheContainerPaintsOnlyShownSubviewsThatMeetTheArea)
{
    CNoResourceView container;
    TestView* top = static_cast<TestView*>(container.AddDescribedView("!PTAdapterView", 0, 0, 100, 50, 0));
    TestView* bottom = static_cast<TestView*>(container.AddDescribedView("!PTAdapterView", 0, 50, 100, 100, 0));
    // The area covers rows 0 to 20. The top view spans 0 to 50 and meets it; the other starts at
    // 50 and is left out. The top view is given a bottom of 20, not its own 50.
    container.PaintArea(Rect{0, 0, 20, 100});
    EXPECT_EQ(top->paintCount, 1);
    EXPECT_EQ(bottom->paintCount, 0);
    EXPECT_EQ(top->painted.bottom, 20);
    top->SetShown(false);
    // This area covers both views, so the top view's count stays at 1 only because it is hidden.
    container.PaintArea(Rect{0, 0, 100, 100});
    EXPECT_EQ(top->paintCount, 1);
    EXPECT_EQ(bottom->paintCount, 1);
}

TEST_F(Views, TheProtocolMakesPaintsAndDisposesTheEditorViewAndAttachesPorts)
{
    WriteResourceFile("KSRSRC1\n");
    ASSERT_EQ(AttachPlugInModule(GetModuleHandleA(nullptr), nullptr), kHostNoError);
    const KsHostProtocol* host = PlugInProtocol();
    KsInstance handle = nullptr;
    ASSERT_EQ(host->newInstance(1, &handle), kHostNoError);
    TestRealTimeProcess* process = dynamic_cast<TestRealTimeProcess*>(reinterpret_cast<CEffectProcess*>(handle));

    KsView view = nullptr;
    ASSERT_EQ(host->makeView(handle, &view), kHostNoError);
    // The view handle is the container, and the plug-in's own view is its first subview.
    CNoResourceView* container = reinterpret_cast<CNoResourceView*>(view);
    TestView* inner = static_cast<TestView*>(container->SubviewAt(0));
    Rect area = {0, 0, 776, 211};
    EXPECT_EQ(host->paintView(view, &area), kHostNoError);
    EXPECT_EQ(inner->paintCount, 1);
    EXPECT_EQ(host->disposeView(view), kHostNoError);
    // A disposed handle is refused by both calls, so the library must check a handle before it
    // follows it.
    EXPECT_EQ(host->disposeView(view), kHostErrBadArgument);
    EXPECT_EQ(host->paintView(view, &area), kHostErrBadArgument);

    // Starts at 1 so that the 0 read below proves the call wrote the rectangle.
    Rect bounds = {1, 1, 1, 1};
    EXPECT_EQ(host->getViewBounds(handle, &bounds), kHostNoError);
    EXPECT_EQ(bounds.bottom, 0) << "the library's process has no editor rectangle";

    HostPort port = NewHostPort(nullptr, -20, -30);
    EXPECT_EQ(host->attachPort(handle, port), kHostNoError);
    EXPECT_EQ(process->AttachedPort(), port);
    // A null port detaches the current one.
    EXPECT_EQ(host->attachPort(handle, nullptr), kHostNoError);
    EXPECT_EQ(process->AttachedPort(), nullptr);
    // Makes AttachViewPort throw. The exception must end at the protocol and reach the host as an
    // error code.
    process->portThrows = true;
    EXPECT_EQ(host->attachPort(handle, port), kHostErrUnexpected);
    DisposeHostPort(port);
    RemoveResourceFile();
}

TEST_F(Views, RemovingAnInstanceTakesItsPortAwayAndDisposesOfItsViewsFirst)
{
    WriteResourceFile("KSRSRC1\n");
    ASSERT_EQ(AttachPlugInModule(GetModuleHandleA(nullptr), nullptr), kHostNoError);
    const KsHostProtocol* host = PlugInProtocol();
    KsInstance handle = nullptr, other = nullptr;
    ASSERT_EQ(host->newInstance(1, &handle), kHostNoError);
    ASSERT_EQ(host->newInstance(1, &other), kHostNoError);
    KsView view = nullptr, otherView = nullptr;
    ASSERT_EQ(host->makeView(handle, &view), kHostNoError);
    ASSERT_EQ(host->makeView(other, &otherView), kHostNoError);
    HostPort port = NewHostPort(nullptr, 0, 0);
    ASSERT_EQ(host->attachPort(handle, port), kHostNoError);

    // Drops the events of the steps above, so the comparison sees only what the deletion causes.
    gEvents.clear();
    EXPECT_EQ(host->deleteInstance(handle), kHostNoError);
    // The port and the views have to go while their process still exists, so the process comes
    // last.
    const std::vector<std::string> expected = {"detach", "view gone", "process gone"};
    EXPECT_EQ(gEvents, expected);
    EXPECT_EQ(host->disposeView(view), kHostErrBadArgument) << "already gone with its instance";
    Rect area = {0, 0, 776, 211};
    EXPECT_EQ(host->paintView(otherView, &area), kHostNoError) << "another instance's view stays";
    DisposeHostPort(port);
    RemoveResourceFile();
}

class ResourceBracket : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLibrary();
        WriteResourceFile("KSRSRC1\n");
        // Opened and made current to play the host's own file, which the plug-in has to give back
        // after use.
        hostFile = OpenResourceFile(ResourceFilePathOfTest().c_str());
        ASSERT_NE(hostFile, 0);
        UseResourceFile(hostFile);
    }
    void TearDown() override
    {
        // The library is reset before the host's file is closed and the file on disk is removed.
        ResetLibrary();
        CloseResourceFile(hostFile);
        RemoveResourceFile();
    }
    std::uint16_t hostFile = 0;
};

TEST_F(ResourceBracket, NestedBracketsKeepThePlugInsFileCurrentUntilTheOutermostLeaves)
{
    ASSERT_EQ(AttachPlugInModule(GetModuleHandleA(nullptr), nullptr), kHostNoError);
    const std::uint16_t plugInFile = PlugInResourceFile();
    ASSERT_NE(plugInFile, 0);
    // Each opening has its own reference number, so the two files can be told apart.
    ASSERT_NE(plugInFile, hostFile);
    EXPECT_EQ(CurrentResourceFile(), hostFile) << "opening leaves the host's file current";

    // Entering returns the file that was current, and leaving takes that value to restore it.
    // Brackets must therefore be left in reverse order, each with its own value.
    std::uint16_t outer = EnterResourceFile();
    EXPECT_EQ(outer, hostFile);
    EXPECT_EQ(CurrentResourceFile(), plugInFile);
    std::uint16_t inner = EnterResourceFile();
    // The nested bracket finds the plug-in's file already current, so leaving it changes the depth
    // from 2 to 1 but not the file.
    EXPECT_EQ(inner, plugInFile);
    EXPECT_EQ(ResourceFileDepth(), 2);

    LeaveResourceFile(inner);
    EXPECT_EQ(CurrentResourceFile(), plugInFile);
    EXPECT_EQ(ResourceFileDepth(), 1);
    LeaveResourceFile(outer);
    EXPECT_EQ(CurrentResourceFile(), hostFile);
    EXPECT_EQ(ResourceFileDepth(), 0);
}

TEST_F(ResourceBracket, ClosingTheFileThatIsCurrentLeavesNoneCurrentAndUnknownFilesAreIgnored)
{
    std::uint16_t second = OpenResourceFile(ResourceFilePathOfTest().c_str());
    ASSERT_NE(second, 0);
    UseResourceFile(second);
    // A number that belongs to no open file changes nothing.
    UseResourceFile(0xFFFF);
    EXPECT_EQ(CurrentResourceFile(), second);
    CloseResourceFile(second);
    // 0 means no current file. The host's file is still open, but closing does not fall back to
    // it.
    EXPECT_EQ(CurrentResourceFile(), 0);
    EXPECT_EQ(OpenResourceFile("no such file.rsr"), 0);
    EXPECT_EQ(OpenResourceFile(nullptr), 0);
}

} // namespace
