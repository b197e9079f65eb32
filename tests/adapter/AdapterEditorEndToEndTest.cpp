// The built module's editor in the stand-in host: it opens in the host's window at the port's
// offset, its meters follow the audio, it closes cleanly, a thousand opens leave nothing behind,
// and editors open in two host processes at once leave no mouse hook behind.
#include "HostInstance.h"
#include "HostModule.h"
#include "HostWindow.h"
#include "../support/ProcessRun.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMono = 1;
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

long LiveGdiObjects()
{
    // Wine answers GetGuiResources with 0: count the live handles by their table index.
    long live = 0;
    for (ULONG_PTR index = 1; index < 0x10000; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0)
            ++live;
    return live;
}

// The bytes in use on every heap of the process.
unsigned long long HeapBytesInUse()
{
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    unsigned long long total = 0;
    for (DWORD i = 0; i < count && i < 64; ++i) {
        PROCESS_HEAP_ENTRY entry = {};
        HeapLock(heaps[i]);
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                total += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return total;
}

// The pixels a window shows.
std::vector<DWORD> Capture(HWND window, int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC screen = GetDC(window);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ReleaseDC(window, screen);
    const auto* first = static_cast<const DWORD*>(bits);
    std::vector<DWORD> pixels(first, first + width * height);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return pixels;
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
                left[k] = right[k] =
                    static_cast<float>(amplitude * std::sin(kTwoPi * 1000.0 * (sample + k) / 44100.0));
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
    const std::vector<DWORD> silent = Capture(frameWindow, 211, 776);
    RenderWithIdle(0.5, 0.5);
    RefreshEditor();
    const std::vector<DWORD> loud = Capture(frameWindow, 211, 776);
    EXPECT_GT(DifferentPixels(silent, loud), 1000) << "the meters did not move with the audio";
    RenderWithIdle(0.1, 0.5);
    RefreshEditor();
    EXPECT_LT(DifferentPixels(loud, Capture(frameWindow, 211, 776)), DifferentPixels(silent, loud));

    ASSERT_EQ(instance->CloseView(), 0);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(frameWindow));
    EXPECT_FALSE(ClassRegistered(frameClass.c_str()));
    EXPECT_TRUE(ClassRegistered("TemplateLocal")) << "the instance's UI keeps its class";
    ASSERT_EQ(instance->Remove(), 0);
    EXPECT_FALSE(ClassRegistered("TemplateLocal"));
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
    const long windows = ThreadWindowCount();
    const long gdiObjects = LiveGdiObjects();
    const unsigned long long heapBytes = HeapBytesInUse();
    for (int i = 0; i < 1000 && !HasFatalFailure(); ++i)
        cycle();
    // A leak in every cycle would show a thousandfold; the slack only takes in what the system
    // allocates once for its own reasons while other programs run beside this one.
    EXPECT_EQ(ThreadWindowCount(), windows);
    EXPECT_LE(LiveGdiObjects(), gdiObjects + 10);
    EXPECT_LE(HeapBytesInUse(), heapBytes + 4096);
}

// A copy of the module with its resource file that only this test's processes load: every
// process that loads one module file shares its hook value.
class PrivateModuleCopy {
public:
    PrivateModuleCopy()
        : path(ProgramFolder() + "EditorHooks-" + std::to_string(GetCurrentProcessId()) + ".dpm")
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
        const std::string command =
            "\"" + ProgramFolder() + "adapter_EditorHostProcess.exe\" \"" + modulePath + "\"";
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
