// Editor hosting under Wine with real windows: the UI's child window at the port's offset, the
// editor made, opened, closed and deleted inside the resource-file bracket, the window class
// shared by instances, the view, its bounds, its port, and the resize token.
#include "AdapterProcessFixture.h"
#include "CPTAdapterGroup.h"
#include "CPTAdapterUI.h"
#include "CPTAdapterView.h"
#include "DynamicRangeMeter.h"
#include "DynamicRangeMeterEditor.h"
#include "FrameWindowLayer.h"
#include "ResourceCounts.h"
#include "TopDownDib.h"

#include <DAE.h>
#include <DigiExt.h>
#include <HostLibrary.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

bool adapterClassRegistered()
{
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    return GetClassInfoExA(GetModuleHandleA(nullptr), kAdapterWindowClassName, &info) != 0;
}

HWND adapterWindowIn(HWND host)
{
    return FindWindowExA(host, nullptr, kAdapterWindowClassName, kAdapterWindowTitle);
}

// The editor of the frame window that the layer lists first.
KSEditor* listedEditor()
{
    if (gFrameWindows.empty())
        return nullptr;
    auto* frame = reinterpret_cast<CFrame*>(GetWindowLongA(gFrameWindows.front(), GWL_USERDATA));
    return frame ? dynamic_cast<KSEditor*>(frame->getEditor()) : nullptr;
}

// The plug-in's real-time process with the test program as its module; it counts the
// resource-file brackets it opens.
class HostedProcess : public CPTAdapterProcessRTAS {
public:
    HostedProcess() : CPTAdapterProcessRTAS(kLayoutStereo)
    {
        moduleInstance = GetModuleHandleA(nullptr);
        SetUpInstance(44100, 2, 2);
    }

    std::uint16_t SelectResourceFile() override
    {
        ++brackets;
        ++depth;
        return CPTAdapterProcessRTAS::SelectResourceFile();
    }
    void RestoreResourceFile(std::uint16_t previous) override
    {
        --depth;
        CPTAdapterProcessRTAS::RestoreResourceFile(previous);
    }

    IPTAdapterUI* ui() const { return adapterUI.get(); }
    CPTAdapterView* view() const { return editorView; }
    Rect storedRect() const { return editorRect; }

    int brackets = 0;
    int depth = 0;
};

// A host window with room for the editor, and the view type registered as the group does.
class EditorHosting : public ::testing::Test {
protected:
    EditorHosting()
    {
        AddViewFactory("PTAdapterView", MakeAdapterViewForLibrary);
        host = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 50, 40, 400, 900, nullptr, nullptr, nullptr,
                               nullptr);
    }
    ~EditorHosting() override
    {
        for (HostPort port : ports)
            DisposeHostPort(port);
        DestroyWindow(host);
        RemoveViewFactories();
    }

    HostPort port(short v, short h, HWND window = nullptr)
    {
        ports.push_back(NewHostPort(window ? window : host, v, h));
        return ports.back();
    }

    // The host's view tree owns the container that MakeEditorView hands out.
    CPlugInView* makeView(HostedProcess& process)
    {
        containers.emplace_back(process.MakeEditorView());
        return containers.back().get();
    }

    HWND host = nullptr;
    std::vector<HostPort> ports;
    std::vector<std::unique_ptr<CPlugInView>> containers;
};

TEST_F(EditorHosting, PortOriginAboveAndLeftOfTheWindowSetsTheEditorThatFarIn)
{
    HostedProcess process;
    makeView(process);
    const struct {
        short v, h;
        int x, y;
    } cases[] = {{-20, -30, 30, 20}, {10, -5, 0, 0}, {-5, 10, 0, 0}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        process.AttachViewPort(port(c.v, c.h));
        HWND child = adapterWindowIn(host);
        ASSERT_NE(child, nullptr) << c.v << "," << c.h;
        RECT bounds;
        GetWindowRect(child, &bounds);
        MapWindowPoints(HWND_DESKTOP, host, reinterpret_cast<POINT*>(&bounds), 2);
        EXPECT_EQ(bounds.left, c.x) << c.v << "," << c.h;
        EXPECT_EQ(bounds.top, c.y) << c.v << "," << c.h;
        EXPECT_EQ(bounds.right - bounds.left, 211);
        EXPECT_EQ(bounds.bottom - bounds.top, 776);
        // The editor's frame window lies in the child window.
        ASSERT_EQ(gFrameWindows.size(), 1u);
        EXPECT_EQ(GetParent(gFrameWindows[0]), child);
        EXPECT_TRUE(process.view()->IsShown());
    }
    process.AttachViewPort(nullptr);
    EXPECT_EQ(process.depth, 0);
}

TEST_F(EditorHosting, DetachingThePortClosesTheEditorAndItsWindowOnceAndHidesTheView)
{
    HostedProcess process;
    makeView(process);
    process.AttachViewPort(port(0, 0));
    HWND child = adapterWindowIn(host);
    KSEditor* editor = listedEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isOpen());

    const int bracketsBefore = process.brackets;
    process.AttachViewPort(nullptr);
    EXPECT_EQ(process.brackets - bracketsBefore, 1) << "one close of the editor";
    EXPECT_FALSE(editor->isOpen());
    EXPECT_FALSE(IsWindow(child));
    EXPECT_TRUE(gFrameWindows.empty());
    EXPECT_EQ(gWindowClassUses, 0);
    EXPECT_FALSE(process.view()->IsShown());
    EXPECT_FALSE(process.ui()->CloseWindow()) << "nothing left to close";
}

// The host's paint area is (top, left, bottom, right): the editor redraws that part and no more.
TEST_F(EditorHosting, AHostPaintOfPartOfTheEditorRepaintsThatPart)
{
    HostedProcess process;
    makeView(process);
    process.AttachViewPort(port(0, 0));
    ASSERT_EQ(gFrameWindows.size(), 1u);
    HWND frame = gFrameWindows[0];
    const int width = DynamicRangeMeterEditor::kWidth, height = DynamicRangeMeterEditor::kHeight;
    const std::vector<DWORD> drawn = windowPixels(frame, width, height);

    HDC dc = GetDC(frame);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(frame, dc);
    const Rect area = {650, 10, 770, 200};
    process.view()->PaintArea(area);
    const std::vector<DWORD> after = windowPixels(frame, width, height);

    long shown = 0, wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y * width + x);
            const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
            if (inside && (after[i] & 0xFFFFFF) != 0)
                ++shown;
            if ((after[i] & 0xFFFFFF) != (inside ? drawn[i] & 0xFFFFFF : 0))
                ++wrong;
        }
    }
    EXPECT_GT(shown, 1000) << "the area was not repainted";
    EXPECT_EQ(wrong, 0);
    process.AttachViewPort(nullptr);
}

TEST_F(EditorHosting, EveryPortReopensTheSameEditorInANewWindow)
{
    HostedProcess process;
    makeView(process);
    process.AttachViewPort(port(0, 0));
    KSEditor* editor = listedEditor();
    HWND first = adapterWindowIn(host);
    process.AttachViewPort(port(-4, -4));
    HWND second = adapterWindowIn(host);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(listedEditor(), editor);
    EXPECT_EQ(gFrameWindows.size(), 1u);
    process.AttachViewPort(nullptr);
}

TEST_F(EditorHosting, TwoInstancesShareTheWindowClassAndTheLastUnregistersIt)
{
    auto first = std::make_unique<HostedProcess>();
    auto second = std::make_unique<HostedProcess>();
    makeView(*first);
    makeView(*second);
    EXPECT_EQ(gAdapterUICount, 2);
    EXPECT_TRUE(adapterClassRegistered());
    first->AttachViewPort(port(0, 0));
    second->AttachViewPort(port(0, -220));
    EXPECT_EQ(gFrameWindows.size(), 2u);
    first->AttachViewPort(nullptr);
    second->AttachViewPort(nullptr);

    first.reset();
    EXPECT_EQ(gAdapterUICount, 1);
    EXPECT_TRUE(adapterClassRegistered());
    second.reset();
    EXPECT_EQ(gAdapterUICount, 0);
    EXPECT_FALSE(adapterClassRegistered());
}

TEST_F(EditorHosting, InstanceDeletedWithItsEditorOpenClosesTheEditorAndDestroysItsWindowsFirst)
{
    auto process = std::make_unique<HostedProcess>();
    makeView(*process);
    process->AttachViewPort(port(0, 0));
    HWND child = adapterWindowIn(host);
    ASSERT_NE(child, nullptr);
    process.reset();
    EXPECT_FALSE(IsWindow(child));
    EXPECT_TRUE(gFrameWindows.empty());
    EXPECT_EQ(gWindowClassUses, 0);
    EXPECT_EQ(gAdapterUICount, 0);
    EXPECT_FALSE(adapterClassRegistered());
}

TEST_F(EditorHosting, ViewBoundsBeforeAnyViewMakesTheUIAndAnswersTheEditorRectangle)
{
    HostedProcess process;
    EXPECT_EQ(process.ui(), nullptr);
    Rect bounds = {-1, -1, -1, -1};
    EXPECT_EQ(process.ViewBounds(&bounds), &bounds);
    EXPECT_NE(process.ui(), nullptr);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.bottom, 776);
    EXPECT_EQ(bounds.right, 211);
}

TEST_F(EditorHosting, SecondEditorViewReusesTheUIAndTheStoredRectangle)
{
    HostedProcess process;
    makeView(process);
    IPTAdapterUI* ui = process.ui();
    ui->SetEditorRect(0, 0, 300, 400);
    CPlugInView* container = makeView(process);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(process.ui(), ui);
    Rect bounds;
    container->CopyBounds(&bounds);
    EXPECT_EQ(bounds.right, 211);
    EXPECT_EQ(bounds.bottom, 776);
    process.view()->CopyBounds(&bounds);
    EXPECT_EQ(bounds.right, 211);
    EXPECT_EQ(bounds.bottom, 776);
}

TEST_F(EditorHosting, ViewTheHostDisposesOfIsNoLongerUsedByTheProcess)
{
    HostedProcess process;
    makeView(process);
    makeView(process);
    CPTAdapterView* newest = process.view();
    containers[0].reset();
    EXPECT_EQ(process.view(), newest) << "an earlier view leaves the newest one remembered";
    containers[1].reset();
    EXPECT_EQ(process.view(), nullptr);

    process.AttachViewPort(port(0, 0));
    process.AttachViewPort(nullptr);
    EXPECT_EQ(process.ResizeView(211, 776), 0);
}

TEST_F(EditorHosting, FailingViewMachineryGivesNoViewAndDeletesTheUI)
{
    HostedProcess process;
    AddViewFactory("PTAdapterView", []() -> CPlugInView* { throw std::bad_alloc(); });
    EXPECT_EQ(process.MakeEditorView(), nullptr);
    EXPECT_EQ(process.ui(), nullptr);
    EXPECT_EQ(gAdapterUICount, 0);
    EXPECT_EQ(process.depth, 0);
}

TEST_F(EditorHosting, FailedLaterViewKeepsTheUIThatTheEarlierViewPaintsThrough)
{
    HostedProcess process;
    makeView(process);
    IPTAdapterUI* ui = process.ui();
    CPTAdapterView* first = process.view();
    AddViewFactory("PTAdapterView", []() -> CPlugInView* { throw std::bad_alloc(); });
    EXPECT_EQ(process.MakeEditorView(), nullptr);
    EXPECT_EQ(process.ui(), ui);
    EXPECT_EQ(process.view(), first);
    EXPECT_EQ(gAdapterUICount, 1);
    process.AttachViewPort(port(0, 0));
    process.AttachViewPort(nullptr);
}

TEST_F(EditorHosting, FailingWindowCreationIsThrownAsTheWindowsError)
{
    HostedProcess process;
    makeView(process);
    HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_THROW(process.AttachViewPort(port(0, 0, gone)), std::uint32_t);
    EXPECT_EQ(process.depth, 0);
    EXPECT_TRUE(gFrameWindows.empty());
}

TEST_F(EditorHosting, ResizeSetsTheViewAndSendsOneTokenOnlyWithTheMessageService)
{
    for (bool service : {false, true}) {
        MessageService messages(service);
        HostedProcess process;
        makeView(process);
        process.view()->AssignBounds(Rect{5, 7, 10, 10});
        EXPECT_EQ(process.ResizeView(211, 776), 0);
        Rect bounds;
        process.view()->CopyBounds(&bounds);
        EXPECT_EQ(bounds.top, 5);
        EXPECT_EQ(bounds.left, 7);
        EXPECT_EQ(bounds.bottom, 5 + 776);
        EXPECT_EQ(bounds.right, 7 + 211);
        ASSERT_EQ(DAECountTokens(), service ? 1 : 0) << service;
        if (!service)
            continue;
        SFicSDSToken token = {};
        ASSERT_EQ(DAECopyToken(0, &token, sizeof token), 38);
        EXPECT_NE(process.SDSNameID(), 0);
        EXPECT_EQ(token.nameID, process.SDSNameID());
        EXPECT_EQ(token.type, MakeOSType("SETV"));
        EXPECT_EQ(token.subtype, MakeOSType("WNRS"));
        EXPECT_EQ(token.manufacturer, MakeOSType("VEVE"));
        EXPECT_EQ(token.protocol, MakeOSType("Proc"));
        EXPECT_EQ(token.targetNameID, process.SDSNameID());
        EXPECT_EQ(token.zero1, 0);
        EXPECT_EQ(token.zero2, 0);
        EXPECT_EQ(token.reserved, 0) << "no stack bytes reach the host";
        EXPECT_EQ(token.length, 38);
    }
}

TEST_F(EditorHosting, ResizeWithoutAViewStillSendsTheToken)
{
    MessageService messages(true);
    HostedProcess process;
    EXPECT_EQ(process.ResizeView(100, 50), 0);
    EXPECT_EQ(DAECountTokens(), 1);
}

// A UI that records what its view asks of it.
class DrawRecordingUI : public FakeAdapterUI {
public:
    void DrawEditor(short left, short top, short right, short bottom) override
    {
        draws.push_back({left, top, right, bottom});
    }
    std::vector<std::vector<short>> draws;
};

TEST(AdapterView, PaintsThroughItsUIOnlyOnceOneIsSet)
{
    std::unique_ptr<CPTAdapterView> view(MakeAdapterView());
    view->PaintArea(Rect{1, 2, 3, 4});
    DrawRecordingUI ui;
    view->SetAdapterUI(&ui);
    view->PaintArea(Rect{1, 2, 3, 4});
    EXPECT_EQ(ui.draws, (std::vector<std::vector<short>>{{2, 1, 4, 3}}));
}

// The UI on a process of its own that logs every resource-file bracket, and an effect whose
// editor logs its calls with the bracket depth at the time.
std::vector<std::string> hostingLog;
int bracketDepth = 0;

void note(const std::string& what)
{
    hostingLog.push_back(what + (bracketDepth > 0 ? " in" : " out"));
}

class LoggingEditor : public DynamicRangeMeterEditor {
public:
    explicit LoggingEditor(DynamicRangeMeter* effect) : DynamicRangeMeterEditor(effect) { note("make"); }
    ~LoggingEditor() override { note("delete"); }
    bool open(void* window) override
    {
        note("open");
        return DynamicRangeMeterEditor::open(window);
    }
    void close() override
    {
        note("close");
        DynamicRangeMeterEditor::close();
    }
    void idle() override
    {
        note("idle");
        DynamicRangeMeterEditor::idle();
    }
    void draw(ERect* rect) override
    {
        note("draw");
        DynamicRangeMeterEditor::draw(rect);
    }
};

class EditorEffect : public DynamicRangeMeter {
public:
    explicit EditorEffect(bool withEditor) : DynamicRangeMeter(kHostKindRTAS, kLayoutStereo), withEditor(withEditor) {}
    KSEditor* makeEditor() override { return withEditor ? new LoggingEditor(this) : nullptr; }
    bool withEditor;
};

class BracketProcess : public IPTAdapterProcess {
public:
    explicit BracketProcess(bool withEditor) : effect(withEditor) {}
    KSEffect* GetEffect() override { return &effect; }
    HINSTANCE GetModuleInstance() override { return GetModuleHandleA(nullptr); }
    std::uint16_t SelectResourceFile() override
    {
        ++bracketDepth;
        return 0x1234;
    }
    void RestoreResourceFile(std::uint16_t previous) override
    {
        EXPECT_EQ(previous, 0x1234);
        --bracketDepth;
    }
    EditorEffect effect;
};

class AdapterUI : public ::testing::Test {
protected:
    AdapterUI()
    {
        hostingLog.clear();
        bracketDepth = 0;
        host = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 900, nullptr, nullptr, nullptr,
                               nullptr);
    }
    ~AdapterUI() override { DestroyWindow(host); }
    HWND host = nullptr;
};

TEST_F(AdapterUI, OnlyMakingOpeningClosingAndDeletingTheEditorAreInsideTheResourceFileBracket)
{
    BracketProcess process(true);
    {
        std::unique_ptr<CPTAdapterUI> ui(MakeAdapterUI(&process));
        EXPECT_EQ(gAdapterModuleInstance, GetModuleHandleA(nullptr));
        EXPECT_TRUE(ui->OpenWindow(host, 0, 0));
        ui->IdleEditor();
        ui->DrawEditor(0, 0, 211, 776);
        EXPECT_TRUE(ui->CloseWindow());
    }
    EXPECT_EQ(hostingLog,
              (std::vector<std::string>{"make in", "open in", "idle out", "draw out", "close in", "delete in"}));
    EXPECT_EQ(bracketDepth, 0);
}

TEST_F(AdapterUI, EffectWithoutAnEditorOpensAnEmptyWindowAndFindsNoControl)
{
    BracketProcess process(false);
    std::unique_ptr<CPTAdapterUI> ui(MakeAdapterUI(&process));
    EXPECT_TRUE(ui->OpenWindow(host, 3, 4));
    HWND child = adapterWindowIn(host);
    ASSERT_NE(child, nullptr);
    RECT bounds;
    GetWindowRect(child, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 0);
    EXPECT_EQ(bounds.bottom - bounds.top, 0);
    short left = -1, top = -1, right = -1, bottom = -1;
    ui->GetEditorRect(&left, &top, &right, &bottom);
    EXPECT_EQ(right, -1) << "no rectangle leaves the outputs as they were";
    EXPECT_EQ(ui->ControlTagAt(10, 10), -1);
    ui->IdleEditor();
    ui->RefreshEditor();
    EXPECT_TRUE(ui->CloseWindow());
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(AdapterUI, NullParentOpensNothing)
{
    BracketProcess process(true);
    std::unique_ptr<CPTAdapterUI> ui(MakeAdapterUI(&process));
    EXPECT_FALSE(ui->OpenWindow(nullptr, 0, 0));
    EXPECT_FALSE(ui->CloseWindow());
    EXPECT_EQ(hostingLog, (std::vector<std::string>{"make in"}));
}

TEST_F(AdapterUI, CreatingAndDestroyingUIsLeavesNoGdiObjectBehind)
{
    BracketProcess process(true);
    auto cycle = [&] {
        std::unique_ptr<CPTAdapterUI> first(MakeAdapterUI(&process));
        std::unique_ptr<CPTAdapterUI> second(MakeAdapterUI(&process));
        first->OpenWindow(host, 0, 0);
        first->CloseWindow();
    };
    cycle();
    const long before = gdiObjectCount();
    for (int i = 0; i < 100; ++i)
        cycle();
    EXPECT_EQ(gdiObjectCount(), before);
}

} // namespace
