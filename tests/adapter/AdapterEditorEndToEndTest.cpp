// The built module's editor in the stand-in host: it opens in the host's window at the port's
// offset, its meters follow the audio, it closes cleanly, a thousand opens leave nothing behind,
// and editors open in two host processes at once leave no mouse hook behind.
#include "HostInstance.h"
#include "HostModule.h"
#include "HostWindow.h"
#include "../support/ProcessRun.h"
#include "ResourceCounts.h"
#include "TopDownDib.h"

#include <DAE.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kMono = 1;
constexpr int kLink = 2;
constexpr std::int32_t kOn = 0x7FFFFFFF;
constexpr std::int32_t kOff = INT32_MIN;
constexpr double kTwoPi = 6.283185307179586;
constexpr const char* kModuleFile = "DynamicRangeMeter.dpm";

std::string FrameClassName()
{
    char name[32];
    std::snprintf(name, sizeof name, "Plugin%p", static_cast<void*>(GetModuleHandleA(kModuleFile)));
    return name;
}

bool ClassRegistered(const char* name)
{
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    return GetClassInfoExA(GetModuleHandleA(kModuleFile), name, &info) != 0;
}

BOOL CALLBACK CountWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<long*>(count);
    return TRUE;
}

// Every window of this thread, top-level or child.
long ThreadWindowCount()
{
    struct Counter {
        static BOOL CALLBACK TopLevel(HWND window, LPARAM count)
        {
            ++*reinterpret_cast<long*>(count);
            EnumChildWindows(window, CountWindow, count);
            return TRUE;
        }
    };
    long count = 0;
    EnumThreadWindows(GetCurrentThreadId(), Counter::TopLevel, reinterpret_cast<LPARAM>(&count));
    return count;
}

long DifferentPixels(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    long count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            ++count;
    return count;
}

class EditorEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(module.Load(ProgramFolder() + kModuleFile), ModuleStatus::Loaded) << module.Error();
        instance.reset(new HostInstance(module));
        ASSERT_EQ(instance->Insert(module.FindType(MakeOSType("RTST"))), 0);
        ASSERT_EQ(instance->Prepare(44100, 512), 0);
    }
    void TearDown() override
    {
        instance.reset();
        module.Close();
    }

    // Blocks of a 1 kHz sine of the amplitude on both channels, with an idle pass after each.
    void RenderWithIdle(double seconds, double amplitude)
    {
        std::vector<float> left(512), right(512), outLeft(512), outRight(512);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        const long total = static_cast<long>(seconds * 44100);
        for (long done = 0; done < total; done += 512) {
            for (int k = 0; k < 512; ++k) {
                left[k] = right[k] = static_cast<float>(amplitude * std::sin(kTwoPi * 1000.0 * (sample + k) / 44100.0));
            }
            sample += 512;
            ASSERT_EQ(instance->Render(inputs, 2, outputs, 2, 512), 0);
            ASSERT_EQ(instance->Idle(), 0);
            HostWindow::PumpMessages();
        }
    }

    // The host stores a control: the editor refreshes at once, whatever the clock says, and the
    // next idle pass draws what changed.
    void RefreshEditor()
    {
        ASSERT_EQ(instance->SetControl(kMono, kOff), 0);
        ASSERT_EQ(instance->Idle(), 0);
        HostWindow::PumpMessages();
    }

    HostModule module;
    std::unique_ptr<HostInstance> instance;
    long sample = 0;
};

TEST_F(EditorEndToEnd, OpensAtThePortOffsetShowsLiveMetersAndClosesCleanly)
{
    HostWindow window;
    ASSERT_TRUE(window.Create("host", 400, 900, true, -20, -30));
    ASSERT_EQ(instance->OpenView(window), 0);
    HWND child = FindWindowExA(window.Handle(), nullptr, "TemplateLocal", "Plug-In Window");
    ASSERT_NE(child, nullptr);
    RECT bounds;
    GetWindowRect(child, &bounds);
    MapWindowPoints(HWND_DESKTOP, window.Handle(), reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_EQ(bounds.left, 30);
    EXPECT_EQ(bounds.top, 20);
    EXPECT_EQ(bounds.right - bounds.left, 211);
    EXPECT_EQ(bounds.bottom - bounds.top, 776);
    const std::string frameClass = FrameClassName();
    HWND frameWindow = FindWindowExA(child, nullptr, frameClass.c_str(), "Window");
    ASSERT_NE(frameWindow, nullptr);

    RenderWithIdle(0.5, 0.0);
    RefreshEditor();
    const std::vector<DWORD> silent = windowPixels(frameWindow, 211, 776);
    RenderWithIdle(0.5, 0.5);
    RefreshEditor();
    const std::vector<DWORD> loud = windowPixels(frameWindow, 211, 776);
    EXPECT_GT(DifferentPixels(silent, loud), 1000) << "the meters did not move with the audio";
    RenderWithIdle(0.1, 0.5);
    RefreshEditor();
    EXPECT_LT(DifferentPixels(loud, windowPixels(frameWindow, 211, 776)), DifferentPixels(silent, loud));

    ASSERT_EQ(instance->CloseView(), 0);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(frameWindow));
    EXPECT_FALSE(ClassRegistered(frameClass.c_str()));
    EXPECT_TRUE(ClassRegistered("TemplateLocal")) << "the instance's UI keeps its class";
    ASSERT_EQ(instance->Remove(), 0);
    EXPECT_FALSE(ClassRegistered("TemplateLocal"));
}

// What a cycle could leave behind: this thread's windows, this process's GDI objects and heap.
struct Leftovers {
    long windows;
    long gdiObjects;
    long long heapBytes;
};

Leftovers CountLeftovers()
{
    return Leftovers{ThreadWindowCount(), gdiObjectCount(), static_cast<long long>(heapBytesInUse())};
}

TEST_F(EditorEndToEnd, AThousandOpensAndClosesLeaveNoWindowGdiObjectOrMemoryBehind)
{
    HostWindow window;
    ASSERT_TRUE(window.Create("host", 400, 900, true));
    auto cycle = [&] {
        ASSERT_EQ(instance->OpenView(window), 0);
        ASSERT_EQ(instance->Idle(), 0);
        HostWindow::PumpMessages();
        ASSERT_EQ(instance->CloseView(), 0);
        HostWindow::PumpMessages();
    };
    cycle();
    // The thousand cycles in four runs; each count is judged by the run in which it grew least.
    // A leak in every cycle grows every run by 250 at least. What Wine makes once per process
    // falls into one run, at a moment that programs beside this one on the same desktop choose:
    // it makes each system-colour brush the first time something is painted in that colour
    // (after the first cycle 23 of the 31 are still to come), and their windows coming and
    // going have the host window repainted.
    Leftovers before = CountLeftovers();
    Leftovers least = {LONG_MAX, LONG_MAX, LLONG_MAX};
    for (int run = 0; run < 4; ++run) {
        for (int i = 0; i < 250 && !HasFatalFailure(); ++i)
            cycle();
        const Leftovers after = CountLeftovers();
        least.windows = std::min(least.windows, after.windows - before.windows);
        least.gdiObjects = std::min(least.gdiObjects, after.gdiObjects - before.gdiObjects);
        least.heapBytes = std::min(least.heapBytes, after.heapBytes - before.heapBytes);
        before = after;
    }
    EXPECT_LE(least.windows, 0);
    EXPECT_LE(least.gdiObjects, 0);
    // Below the 2000 bytes that the smallest heap block left in every cycle would add.
    EXPECT_LE(least.heapBytes, 512);
}

// What the host's message service was sent for one control: "touch", "value <v>", "release".
std::vector<std::string> TokensFor(int control, long from)
{
    std::vector<std::string> seen;
    for (long k = from; k < DAECountTokens(); ++k) {
        SFicControlToken token = {};
        if (DAECopyToken(k, &token, sizeof token) < static_cast<long>(sizeof token) || token.control != control)
            continue;
        if (token.header.subtype == kFicTokenTouch)
            seen.push_back("touch");
        else if (token.header.subtype == kFicTokenRelease)
            seen.push_back("release");
        else if (token.header.subtype == kFicTokenControl)
            seen.push_back("value " + std::to_string(token.value));
    }
    return seen;
}

// Dispatches this thread's messages until done() holds or a few seconds have gone by.
template <typename Done>
bool PumpUntil(Done done)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > 5000)
            return false;
        HostWindow::PumpMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// A left click through the system's input at a point of a window, so the editor reads the
// button held as under a real mouse: pressed, then released once the press is handled.
bool ClickAt(HWND window, int x, int y, int control)
{
    POINT where = {x, y};
    ClientToScreen(window, &where);
    if (!SetCursorPos(where.x, where.y))
        return false;
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    const long before = DAECountTokens();
    if (SendInput(1, &input, sizeof input) != 1)
        return false;
    // The switch flips on the press and ends its edit at once: a release closes it.
    const bool handled = PumpUntil([&] {
        const std::vector<std::string> tokens = TokensFor(control, before);
        return !tokens.empty() && tokens.back() == "release";
    });
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof input);
    PumpUntil([] { return GetAsyncKeyState(VK_LBUTTON) >= 0; });
    return handled;
}

// The host's message service on and the module loaded with it, the editor open in a host
// window: Link stored on, then a chunk saved with Link off loaded, then a click on Link. The
// host must be sent the click's value, as without the load.
struct LinkClickAfterLoad {
    bool ran = false;
    std::vector<std::string> tokens; // for Link, from the click on
    std::int32_t storedAfterIdle = 0;

    void Run()
    {
        DAESetMessageService(true);
        DAEClearTokens();
        {
            HostModule module;
            if (module.Load(ProgramFolder() + kModuleFile) != ModuleStatus::Loaded)
                return;
            HostInstance instance(module);
            HostWindow window;
            if (instance.Insert(module.FindType(MakeOSType("RTST"))) != 0 || instance.Prepare(44100, 512) != 0 ||
                !window.Create("host", 211, 776, true) || instance.OpenView(window) != 0)
                return;
            SetWindowPos(window.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            const OSType chunkID = MakeOSType("ksck");
            std::vector<unsigned char> linkOff;
            if (instance.SaveChunk(chunkID, &linkOff) != 0 || instance.SetControl(kLink, kOn) != 0 ||
                instance.LoadChunk(chunkID, linkOff) != 0 || instance.Control(kLink) != kOff)
                return;
            // The host storing another control refreshes the editor at once: it shows Link off.
            if (instance.SetControl(kMono, kOff) != 0)
                return;
            instance.Idle();
            HostWindow::PumpMessages();
            HWND plugInWindow = FindWindowExA(window.Handle(), nullptr, "TemplateLocal", "Plug-In Window");
            HWND frame = plugInWindow ? GetWindow(plugInWindow, GW_CHILD) : nullptr;
            const long before = DAECountTokens();
            // Inside the Link switch, at (138, 686) in the editor.
            if (!frame || !ClickAt(frame, 142, 690, kLink))
                return;
            tokens = TokensFor(kLink, before);
            instance.Idle();
            storedAfterIdle = instance.StoredControl(kLink);
            ran = true;
        }
        DAESetMessageService(false);
        DAEClearTokens();
    }
};

TEST(EditorClicks, AClickOnASwitchALoadedChunkChangedSendsTheHostItsValue)
{
    LinkClickAfterLoad click;
    // A desktop of its own: the pointer and the button state belong to this test alone, and no
    // window of a program running beside it is in the way.
    std::thread clicking([&] {
        HDESK desktop = CreateDesktopA(("ks-clicks-" + std::to_string(GetCurrentProcessId())).c_str(), nullptr, nullptr,
                                       0, GENERIC_ALL, nullptr);
        if (desktop && SetThreadDesktop(desktop))
            click.Run();
        if (desktop)
            CloseDesktop(desktop);
    });
    clicking.join();
    ASSERT_TRUE(click.ran);
    EXPECT_EQ(click.tokens,
              (std::vector<std::string>{"touch", "touch", "value " + std::to_string(kOn), "release", "release"}));
    EXPECT_EQ(click.storedAfterIdle, kOn);
}

// A copy of the module with its resource file that only this test's processes load: every
// process that loads one module file shares its hook value.
class PrivateModuleCopy {
public:
    PrivateModuleCopy() : path(ProgramFolder() + "EditorHooks-" + std::to_string(GetCurrentProcessId()) + ".dpm")
    {
        const std::string original = ProgramFolder() + kModuleFile;
        copied = CopyFileA(original.c_str(), path.c_str(), FALSE) &&
                 CopyFileA((original + ".rsr").c_str(), (path + ".rsr").c_str(), FALSE);
    }
    ~PrivateModuleCopy()
    {
        DeleteFileA(path.c_str());
        DeleteFileA((path + ".rsr").c_str());
    }
    PrivateModuleCopy(const PrivateModuleCopy&) = delete;
    PrivateModuleCopy& operator=(const PrivateModuleCopy&) = delete;

    const std::string path;
    bool copied = false;
};

// A host process of its own beside the test, driven one command at a time.
class HostProcess {
public:
    explicit HostProcess(const std::string& modulePath)
    {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE childInput = nullptr, childOutput = nullptr;
        CreatePipe(&childInput, &toChild, &inherit, 0);
        CreatePipe(&fromChild, &childOutput, &inherit, 0);
        SetHandleInformation(toChild, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(fromChild, HANDLE_FLAG_INHERIT, 0);
        const std::string command = "\"" + ProgramFolder() + "adapter_EditorHostProcess.exe\" \"" + modulePath + "\"";
        started = StartProcess(command, childInput, childOutput, GetStdHandle(STD_ERROR_HANDLE), nullptr, &process);
        CloseHandle(childInput);
        CloseHandle(childOutput);
    }
    ~HostProcess()
    {
        if (started) {
            Send("quit");
            WaitForSingleObject(process.hProcess, 30000);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        CloseHandle(toChild);
        CloseHandle(fromChild);
    }
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // The answer line; empty when the process is gone.
    std::string Ask(const std::string& command)
    {
        Send(command);
        std::string line;
        char c = 0;
        DWORD read = 0;
        while (ReadFile(fromChild, &c, 1, &read, nullptr) && read == 1 && c != '\n')
            if (c != '\r')
                line += c;
        return line;
    }

    bool started = false;

private:
    void Send(const std::string& command)
    {
        const std::string line = command + "\n";
        DWORD written = 0;
        WriteFile(toChild, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }

    HANDLE toChild = nullptr;
    HANDLE fromChild = nullptr;
    PROCESS_INFORMATION process = {};
};

std::string NoHook()
{
    char line[32];
    std::snprintf(line, sizeof line, "hook %p", static_cast<void*>(nullptr));
    return line;
}

TEST(EditorsInTwoHostProcesses, ClosedInEitherOrderLeaveNoHookBehind)
{
    PrivateModuleCopy module;
    ASSERT_TRUE(module.copied);
    for (bool firstClosesFirst : {true, false}) {
        HostProcess first(module.path), second(module.path);
        ASSERT_TRUE(first.started && second.started);
        const std::string firstHook = first.Ask("open");
        const std::string secondHook = second.Ask("open");
        ASSERT_NE(firstHook, "");
        ASSERT_NE(secondHook, "");
        EXPECT_NE(firstHook, NoHook());
        EXPECT_NE(secondHook, NoHook());
        EXPECT_NE(firstHook, secondHook);
        EXPECT_EQ(first.Ask("shared"), secondHook) << "one value for every process";

        HostProcess& early = firstClosesFirst ? first : second;
        HostProcess& late = firstClosesFirst ? second : first;
        EXPECT_EQ(early.Ask("close"), "removed") << firstClosesFirst;
        // The shared value never names a removed hook.
        EXPECT_EQ(late.Ask("shared"), firstClosesFirst ? secondHook : NoHook()) << firstClosesFirst;
        EXPECT_EQ(late.Ask("close"), "removed") << firstClosesFirst;
        EXPECT_EQ(early.Ask("shared"), NoHook()) << firstClosesFirst;
    }
}

} // namespace
