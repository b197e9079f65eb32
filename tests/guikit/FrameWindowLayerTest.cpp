// The frame window layer as the host sees it: the class and the wheel hook follow the frame
// windows of the process, the hook hands wheel events to the frame window under the pointer,
// presses with the host's Command and Control keys go to the host's window, and owner-drawn
// item messages reach the host's window first.
#include "FrameWindowLayer.h"
#include "KitFixtures.h"

#include <DigiExt.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The host's window: records the presses and item messages it gets; answers item messages
// with hostAnswer.
struct HostRecord {
    // For item messages lParam points to the sender's struct, so tests compare the value rather
    // than follow it.
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
// Global because a window procedure has no fixture to write to; the fixture's constructor resets
// both variables.
std::vector<HostRecord> hostMessages;
LRESULT hostAnswer = 0;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        hostMessages.push_back({message, wParam, lParam});
        // Presses get 0, the usual answer for a handled mouse message. Item messages get
        // hostAnswer, which settles whether the frame window goes on to its own menu.
        return message == WM_MEASUREITEM || message == WM_DRAWITEM ? hostAnswer : 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// A view that records where its wheel events land and how far they turn.
class WheelView : public CView {
public:
    explicit WheelView(const CRect& size) : CView(size) {}
    bool onWheel(CDrawContext*, const CPoint& where, float distance) override
    {
        if (throwOnWheel)
            throw std::runtime_error("wheel");
        points.push_back(where);
        distances.push_back(distance);
        return true;
    }
    void mouse(CDrawContext*, CPoint& where, long) override { clicks.push_back(where); }

    // Lets a test start an exception inside the view, beneath the window procedure and the hook.
    bool throwOnWheel = false;
    std::vector<CPoint> points;
    std::vector<float> distances;
    std::vector<CPoint> clicks;
};

// A scheme that gives every item the same size and counts its calls.
class FixedSizeScheme : public COptionMenuScheme {
public:
    void getItemSize(const char*, CDrawContext*, CPoint& size) override
    {
        ++measured;
        // The size that must turn up as itemWidth and itemHeight when the menu does the measuring.
        size = CPoint(77, 11);
    }
    int measured = 0;
};

// The cases of this program run as processes side by side, and they share the desktop, the
// pointer and the program's shared hook value: each process holds the desktop for itself.
class DesktopLock : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The name makes it one mutex for the processes side by side. It is created unowned, so
        // the first process takes it through the wait just like the later ones.
        mutex = CreateMutexA(nullptr, FALSE, "FrameWindowLayerTest-desktop");
        // Blocks until the holder releases the mutex; the wait also ends when the holding process
        // dies without doing so.
        WaitForSingleObject(mutex, INFINITE);
    }
    void TearDown() override
    {
        // A mutex can be released only by the thread that waited for it, and SetUp and TearDown
        // run on the same one.
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }

private:
    HANDLE mutex = nullptr;
};
// Registered during static initialisation, before main starts the tests. GoogleTest owns the
// environment and deletes it.
const ::testing::Environment* const desktopLock = ::testing::AddGlobalTestEnvironment(new DesktopLock);

// One bit per key code, lowest bit first, in 16 bytes, so codes run from 0 to 127: 55 sets bit 7
// of byte 6 and 59 sets bit 3 of byte 7. The whole map is replaced, so an empty list lets go of
// every key.
void setHostKeys(std::initializer_list<int> codes)
{
    unsigned char map[16] = {};
    for (int code : codes)
        map[code / 8] |= static_cast<unsigned char>(1 << (code % 8));
    SetHostKeyMap(map);
}

// The window family of an editor: the host's window at (200, 150) on the screen, the adapter's
// child window at (5, 30) in it, the frame's window at (0, 0) in that.
class FrameWindowLayer : public ::testing::Test {
protected:
    FrameWindowLayer()
    {
        gAdapterModuleInstance = GetModuleHandleA(nullptr);
        hostMessages.clear();
        hostAnswer = 0;
        // The key map outlives a test, so keys held in an earlier one have to be let go before
        // this one begins.
        setHostKeys({});
        WNDCLASSA hostClass = {};
        hostClass.lpfnWndProc = HostProc;
        hostClass.hInstance = GetModuleHandleA(nullptr);
        hostClass.lpszClassName = "LayerTestHost";
        RegisterClassA(&hostClass);
        // Above the windows of the other programs running beside this one.
        host = CreateWindowExA(WS_EX_TOPMOST, "LayerTestHost", "host", WS_POPUP | WS_VISIBLE, 200, 150, 300, 300,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        system =
            CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 5, 30, 200, 200, host, nullptr, nullptr, nullptr);
    }
    ~FrameWindowLayer() override
    {
        setHostKeys({});
        // Takes the child windows with it. It has to come before UnregisterClassA, which fails
        // while a window of the class exists.
        DestroyWindow(host);
        UnregisterClassA("LayerTestHost", GetModuleHandleA(nullptr));
        gAdapterModuleInstance = nullptr;
    }

    // Builds the name the layer is expected to register, "Plugin" followed by the module handle as
    // %p prints it, and asks Windows whether that class exists.
    static bool classRegistered()
    {
        char name[32];
        std::snprintf(name, sizeof name, "Plugin%p", static_cast<void*>(GetModuleHandleA(nullptr)));
        WNDCLASSA info;
        return GetClassInfoA(GetModuleHandleA(nullptr), name, &info) != 0;
    }

    // A frame in the adapter's child window with a wheel view at (10, 5, 60, 45).
    CFrame* openFrame(HWND parent)
    {
        // Given a parent, the constructor opens the frame's window. The caller deletes the frame,
        // and the view goes with it; after a second call the view member points into the newer
        // frame.
        auto* frame = new CFrame(CRect(0, 0, 100, 80), parent, nullptr);
        view = new WheelView(CRect(10, 5, 60, 45));
        frame->addView(view);
        return frame;
    }

    // Calls the hook procedure directly with a wheel turn at a screen point, so the result does
    // not depend on the real pointer.
    static LRESULT wheelThroughHook(LONG x, LONG y, short delta)
    {
        MSLLHOOKSTRUCT event = {};
        event.pt = {x, y};
        // The hook's struct carries the turn in the high word. Going through WORD first drops the
        // sign extension: -120 becomes 0xFF88 and then 0xFF880000.
        event.mouseData = static_cast<DWORD>(static_cast<WORD>(delta)) << 16;
        return MouseHookProc(HC_ACTION, WM_MOUSEWHEEL, reinterpret_cast<LPARAM>(&event));
    }

    HWND host = nullptr;
    HWND system = nullptr;
    WheelView* view = nullptr;
};

TEST_F(FrameWindowLayer, ClassAndHookComeWithTheFirstFrameWindowAndGoWithTheLast)
{
    EXPECT_EQ(gWindowClassUses, 0);
    EXPECT_EQ(ProcessMouseHook(), nullptr);
    CFrame* first = openFrame(system);
    // Kept for later: the second frame must share this hook, and after the last frame it must no
    // longer be installed.
    const HHOOK hook = ProcessMouseHook();
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(gMouseHook, hook);
    EXPECT_TRUE(classRegistered());
    EXPECT_EQ(gFrameWindows, (std::vector<HWND>{first->getWindowHandle()}));

    CFrame* second = openFrame(system);
    EXPECT_EQ(gWindowClassUses, 2);
    EXPECT_EQ(ProcessMouseHook(), hook);
    EXPECT_EQ(gFrameWindows, (std::vector<HWND>{first->getWindowHandle(), second->getWindowHandle()}));

    const HWND secondWindow = second->getWindowHandle();
    // The older frame goes first, to show that the class and hook it brought stay for as long as
    // the second one needs them.
    delete first;
    EXPECT_EQ(gFrameWindows, (std::vector<HWND>{secondWindow}));
    EXPECT_EQ(ProcessMouseHook(), hook);
    EXPECT_TRUE(classRegistered());

    delete second;
    EXPECT_TRUE(gFrameWindows.empty());
    EXPECT_EQ(gWindowClassUses, 0);
    EXPECT_EQ(ProcessMouseHook(), nullptr);
    EXPECT_EQ(gMouseHook, nullptr);
    EXPECT_FALSE(classRegistered());
    // Windows refuses to remove a hook that is not installed, so a false result shows that the
    // layer has already removed it.
    EXPECT_FALSE(UnhookWindowsHookEx(hook)) << "the hook was left installed";
}

TEST_F(FrameWindowLayer, FailedFrameWindowIsReportedAndItsClassUseGivenBack)
{
    HWND gone = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, system, nullptr, nullptr, nullptr);
    // The handle now names no window, so creating a child in it fails, at a point where the window
    // class is already needed and its use has to be given back.
    DestroyWindow(gone);
    // Built without a parent, so no window is opened before initFrame and the failure can be read
    // from its result.
    CFrame frame(CRect(0, 0, 100, 80), nullptr, nullptr);
    EXPECT_FALSE(frame.initFrame(gone));
    EXPECT_EQ(frame.getWindowHandle(), nullptr);
    EXPECT_EQ(gWindowClassUses, 0);
    EXPECT_TRUE(gFrameWindows.empty());
    EXPECT_EQ(ProcessMouseHook(), nullptr);
    EXPECT_FALSE(classRegistered());
}

TEST_F(FrameWindowLayer, FrameWindowDestroyedWithItsParentLeavesTheListAtOnce)
{
    CFrame* frame = openFrame(system);
    // Windows destroys the frame's window along with its parent, while the frame object lives on.
    DestroyWindow(system);
    EXPECT_TRUE(gFrameWindows.empty());
    // The list follows the window, but the class use follows the frame and is given back only when
    // the frame is deleted.
    EXPECT_EQ(gWindowClassUses, 1);
    delete frame;
    EXPECT_EQ(gWindowClassUses, 0);
    EXPECT_FALSE(classRegistered());
}

TEST_F(FrameWindowLayer, WheelOverAFrameWindowReachesItsFrameInNotchesAtThePointerPosition)
{
    CFrame* frame = openFrame(system);
    // Puts the keyboard focus outside the frame, because the wheel has to follow the pointer and
    // not the focus.
    SetFocus(host);
    RECT bounds;
    GetWindowRect(frame->getWindowHandle(), &bounds);
    // The distance is the delta divided by 120, which Windows counts as one notch, so 60 gives
    // 0.5.
    const struct {
        short delta;
        float distance;
    } cases[] = {{120, 1.0f}, {-120, -1.0f}, {60, 0.5f}};
    for (const auto& c : cases) {
        view->distances.clear();
        view->points.clear();
        // A screen point goes in and a frame point comes out: the window's corner plus (12, 7)
        // arrives as (12, 7), not as an offset into the view at (10, 5). The -1 is nonzero, which
        // keeps Windows from passing the event on.
        EXPECT_EQ(wheelThroughHook(bounds.left + 12, bounds.top + 7, c.delta), -1) << c.delta;
        EXPECT_EQ(view->distances, (std::vector<float>{c.distance})) << c.delta;
        EXPECT_EQ(view->points, (std::vector<CPoint>{CPoint(12, 7)})) << c.delta;
    }
    delete frame;
}

TEST_F(FrameWindowLayer, WheelOverAWindowThatIsNoFrameWindowGoesOnUnchanged)
{
    CFrame* frame = openFrame(system);
    // Lies within the frame window but is not in gFrameWindows, so it shows that the window
    // directly under the pointer decides, not its parent.
    HWND inner = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, 70, 50, 20, 20, frame->getWindowHandle(),
                                 nullptr, nullptr, nullptr);
    RECT innerBounds;
    GetWindowRect(inner, &innerBounds);
    RECT hostBounds;
    GetWindowRect(host, &hostBounds);
    // The first point is on the button. The second is on the host's bare area, since the child
    // window at (5, 30) ends at (205, 230).
    const POINT unlisted[] = {{innerBounds.left + 5, innerBounds.top + 5},
                              {hostBounds.left + 250, hostBounds.top + 250}};
    for (const POINT& where : unlisted) {
        EXPECT_NE(wheelThroughHook(where.x, where.y, 120), -1);
    }
    EXPECT_TRUE(view->distances.empty());
    delete frame;
}

TEST_F(FrameWindowLayer, InstalledHookDeliversARealWheelEventToTheFrameUnderThePointer)
{
    CFrame* frame = openFrame(system);
    RECT bounds;
    GetWindowRect(frame->getWindowHandle(), &bounds);
    // Real wheel input goes by the pointer, so the pointer is first moved to a point inside the
    // wheel view.
    ASSERT_TRUE(SetCursorPos(bounds.left + 20, bounds.top + 10));
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // SendInput takes the turn as the whole value, not in the high word as the hook's struct has
    // it.
    input.mi.mouseData = static_cast<DWORD>(-120);
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
    // The system calls the hook from this thread's message loop, after the hooks of other
    // programs have had their turn.
    MSG message;
    // Stops as soon as the event has arrived and otherwise gives up after 200 waits of at most 100
    // ms, about 20 seconds.
    for (int wait = 0; wait < 200 && view->distances.empty(); ++wait) {
        // A low-level hook is called while the thread that installed it fetches messages, so this
        // call matters even when the queue is empty.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        // Checked again because the loop above may just have delivered the event; waiting then
        // would only lose time.
        if (view->distances.empty())
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    EXPECT_EQ(view->distances, (std::vector<float>{-1.0f}));
    EXPECT_EQ(view->points, (std::vector<CPoint>{CPoint(20, 10)}));
    delete frame;
}

TEST_F(FrameWindowLayer, NoExceptionLeavesTheWindowProcedureOrTheHook)
{
    CFrame* frame = openFrame(system);
    view->throwOnWheel = true;
    RECT bounds;
    GetWindowRect(frame->getWindowHandle(), &bounds);
    // Windows calls both entry points, and a C++ exception cannot be relied on to cross its code,
    // so each has to stop the exception itself.
    EXPECT_NO_THROW(wheelThroughHook(bounds.left + 12, bounds.top + 7, 120));
    EXPECT_NO_THROW(SendMessageA(frame->getWindowHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120),
                                 MAKELPARAM(bounds.left + 12, bounds.top + 7)));
    delete frame;
}

TEST_F(FrameWindowLayer, PressWithCommandAndControlGoesToTheHostWindowAtTheTranslatedPoint)
{
    ScriptedInput input;
    CFrame* frame = openFrame(system);
    // Codes 55 and 59 held together send the press to the host, also with a further key down;
    // either one alone leaves it with the frame.
    const struct {
        std::initializer_list<int> keys;
        bool toHost;
    } cases[] = {
        {{55, 59}, true}, {{55, 58, 59}, true}, {{55}, false}, {{59}, false}, {{}, false},
    };
    for (const auto& c : cases) {
        for (UINT message : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
            setHostKeys(c.keys);
            hostMessages.clear();
            view->clicks.clear();
            EXPECT_EQ(SendMessageA(frame->getWindowHandle(), message, MK_LBUTTON, MAKELPARAM(10, 20)), 0);
            if (c.toHost) {
                ASSERT_EQ(hostMessages.size(), 1u) << message;
                EXPECT_EQ(hostMessages[0].message, message);
                EXPECT_EQ(hostMessages[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
                // The child window sits at (5, 30) in the borderless host, so (10, 20) in the
                // frame window becomes (15, 50) there.
                EXPECT_EQ(hostMessages[0].lParam, MAKELPARAM(15, 50));
                EXPECT_TRUE(view->clicks.empty());
            } else {
                EXPECT_TRUE(hostMessages.empty()) << message;
                EXPECT_EQ(view->clicks, (std::vector<CPoint>{CPoint(10, 20)})) << message;
            }
        }
    }
    delete frame;
}

TEST_F(FrameWindowLayer, PressWithCommandAndControlWithoutAHostWindowIsDropped)
{
    ScriptedInput input;
    // A top-level window as the frame's parent, so there is no host window above it to take the
    // press.
    HWND topLevel =
        CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 120, 100, nullptr, nullptr, nullptr, nullptr);
    CFrame* frame = openFrame(topLevel);
    setHostKeys({55, 59});
    EXPECT_EQ(SendMessageA(frame->getWindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)), 0);
    // The keys alone keep the press from the view; having nowhere to send it does not give it back
    // to the frame.
    EXPECT_TRUE(view->clicks.empty());
    EXPECT_TRUE(hostMessages.empty());
    delete frame;
    DestroyWindow(topLevel);
}

TEST_F(FrameWindowLayer, ItemMessagesReachTheHostWindowFirstAndItsAnswerSkipsTheMenuMeasuring)
{
    CFrame* frame = openFrame(system);
    auto* menu = new COptionMenu(CRect(0, 50, 40, 60), nullptr, 1);
    auto* scheme = new FixedSizeScheme;
    menu->setScheme(scheme);
    frame->addView(menu);
    frame->setFocusView(menu);
    const char entry[] = "entry";
    // 1 plays a host that deals with the message itself, 0 one that does not and so leaves the
    // measuring to the menu.
    for (LRESULT answer : {LRESULT(1), LRESULT(0)}) {
        hostAnswer = answer;
        hostMessages.clear();
        MEASUREITEMSTRUCT item = {};
        item.CtlType = ODT_MENU;
        item.itemData = reinterpret_cast<ULONG_PTR>(entry);
        // Read anew in each round, because the scheme's counter runs on across both.
        const int measuredBefore = scheme->measured;
        const LRESULT result =
            SendMessageA(frame->getWindowHandle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
        ASSERT_EQ(hostMessages.size(), 1u);
        EXPECT_EQ(hostMessages[0].lParam, reinterpret_cast<LPARAM>(&item));
        if (answer != 0) {
            EXPECT_EQ(scheme->measured, measuredBefore);
            // The struct started zeroed, so 0 shows that neither the host nor the menu filled in a
            // size.
            EXPECT_EQ(item.itemWidth, 0u);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(item.itemWidth, 77u);
            EXPECT_EQ(item.itemHeight, 11u);
        }
        // Only the arrival at the host is checked for drawing, so the struct stays zeroed apart
        // from its type.
        DRAWITEMSTRUCT drawn = {};
        drawn.CtlType = ODT_MENU;
        SendMessageA(frame->getWindowHandle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&drawn));
        ASSERT_EQ(hostMessages.size(), 2u);
        EXPECT_EQ(hostMessages[1].message, static_cast<UINT>(WM_DRAWITEM));
    }
    // Gives back the reference from new; the menu has its own, which goes when the frame is
    // deleted.
    scheme->forget();
    delete frame;
}

} // namespace
