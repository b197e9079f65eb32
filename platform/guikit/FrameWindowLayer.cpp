// The frame's window layer: the frame window class, its procedure, the making of the frame
// window and its destruction, and the mouse hook that brings wheel events to the frame window
// under the pointer. Nothing else in the kit depends on what is inside this file.
#include "FrameWindowLayer.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "Controls.h"
#include "ModuleInstance.h"

#include <DigiExt.h>

#include <algorithm>
#include <cstdio>

int gWindowClassUses = 0;
char gWindowClassName[32] = "";
std::vector<HWND> gFrameWindows;
// One value for every process that has the module loaded.
HHOOK gMouseHook __attribute__((section(".shared"), shared)) = nullptr;

namespace {

// Each process removes the hook it installed, whatever another process left in gMouseHook:
// with editors open in two processes the shared value can name only one of their hooks.
HHOOK processMouseHook = nullptr;

constexpr float kWheelDeltaPerNotch = 120.0f;

CPoint pointOf(LPARAM lParam)
{
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

bool hostKeyDown(const unsigned char* keyMap, int code)
{
    return (keyMap[code / 8] >> (code % 8)) & 1;
}

bool hostCommandAndControlDown()
{
    unsigned char keyMap[16] = {};
    GetHostKeyMap(keyMap);
    return hostKeyDown(keyMap, kHostCommandKey) && hostKeyDown(keyMap, kHostControlKey);
}

HWND grandparentOf(HWND window)
{
    HWND parent = GetParent(window);
    return parent ? GetParent(parent) : nullptr;
}

// The press goes to the host's window at the same place in its client area; without one it is
// dropped.
void forwardPressToGrandparent(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND grandparent = grandparentOf(window);
    if (!grandparent)
        return;
    RECT bounds = {};
    GetWindowRect(window, &bounds);
    POINT corner = {bounds.left, bounds.top};
    ScreenToClient(grandparent, &corner);
    const WORD x = static_cast<WORD>(LOWORD(lParam) + corner.x);
    const WORD y = static_cast<WORD>(HIWORD(lParam) + corner.y);
    SendMessageA(grandparent, message, wParam, MAKELPARAM(x, y));
}

COptionMenuScheme* focusedMenuScheme(CFrame* frame)
{
    auto* menu = frame ? dynamic_cast<COptionMenu*>(frame->getFocusView()) : nullptr;
    return menu ? menu->getScheme() : nullptr;
}

// The kit's measuring of its own owner-drawn option-menu items; false when it has nothing to say.
bool measureMenuItem(CFrame* frame, HWND window, MEASUREITEMSTRUCT* item)
{
    COptionMenuScheme* scheme = focusedMenuScheme(frame);
    if (!scheme || !item || item->CtlType != ODT_MENU || !item->itemData)
        return false;
    CDrawContext context(frame, nullptr, window);
    CPoint itemSize;
    scheme->getItemSize(reinterpret_cast<const char*>(item->itemData), &context, itemSize);
    item->itemWidth = static_cast<UINT>(itemSize.h);
    item->itemHeight = static_cast<UINT>(itemSize.v);
    return true;
}

LRESULT press(CFrame* frame, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!frame)
        return DefWindowProcA(window, message, wParam, lParam);
    if (hostCommandAndControlDown()) {
        forwardPressToGrandparent(window, message, wParam, lParam);
        return 0;
    }
    CDrawContext context(frame, nullptr, window);
    CPoint where = pointOf(lParam);
    frame->mouse(&context, where, -1);
    return 0;
}

LRESULT measureItem(CFrame* frame, HWND window, WPARAM wParam, LPARAM lParam)
{
    if (HWND grandparent = grandparentOf(window)) {
        if (SendMessageA(grandparent, WM_MEASUREITEM, wParam, lParam) != 0)
            return DefWindowProcA(window, WM_MEASUREITEM, wParam, lParam);
    }
    if (measureMenuItem(frame, window, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
        return 1;
    return DefWindowProcA(window, WM_MEASUREITEM, wParam, lParam);
}

LRESULT drawItem(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (HWND grandparent = grandparentOf(window))
        SendMessageA(grandparent, WM_DRAWITEM, wParam, lParam);
    return DefWindowProcA(window, WM_DRAWITEM, wParam, lParam);
}

// lParam holds the pointer in screen coordinates, wParam's high word the wheel delta.
LRESULT wheel(CFrame* frame, HWND window, WPARAM wParam, LPARAM lParam)
{
    if (frame) {
        RECT bounds = {};
        GetWindowRect(window, &bounds);
        const CPoint screen = pointOf(lParam);
        const CPoint where(screen.h - bounds.left, screen.v - bounds.top);
        const float distance = static_cast<float>(static_cast<short>(HIWORD(wParam))) / kWheelDeltaPerNotch;
        CDrawContext context(frame, nullptr, window);
        frame->onWheel(&context, where, distance);
    }
    return DefWindowProcA(window, WM_MOUSEWHEEL, wParam, lParam);
}

// As in the kit: the update rectangle is drawn through the frame (and its back buffer).
LRESULT paint(CFrame* frame, HWND window)
{
    RECT update = {};
    if (!frame || !GetUpdateRect(window, &update, FALSE))
        return DefWindowProcA(window, WM_PAINT, 0, 0);
    PAINTSTRUCT paintInfo;
    HDC dc = BeginPaint(window, &paintInfo);
    {
        CDrawContext context(frame, dc, window);
        const RECT& r = paintInfo.rcPaint;
        frame->drawRect(&context, CRect(r.left, r.top, r.right, r.bottom));
    }
    EndPaint(window, &paintInfo);
    return 0;
}

// As in the kit: the focused text edit colours its edit window; it keeps the brush.
LRESULT colourEdit(CFrame* frame, HWND window, WPARAM wParam, LPARAM lParam)
{
    auto* edit = frame ? dynamic_cast<CTextEdit*>(frame->getFocusView()) : nullptr;
    if (!edit)
        return DefWindowProcA(window, WM_CTLCOLOREDIT, wParam, lParam);
    HDC dc = reinterpret_cast<HDC>(wParam);
    const CColor text = edit->getFontColor();
    const CColor back = edit->getBackColor();
    SetTextColor(dc, RGB(text.red, text.green, text.blue));
    SetBkColor(dc, RGB(back.red, back.green, back.blue));
    HBRUSH brush = CreateSolidBrush(RGB(back.red, back.green, back.blue));
    edit->replaceEditBrush(brush);
    return reinterpret_cast<LRESULT>(brush);
}

LRESULT destroy(CFrame* frame, HWND window)
{
    // A frame window destroyed with its parent leaves the list at once, so the hook never
    // forwards to it.
    gFrameWindows.erase(std::remove(gFrameWindows.begin(), gFrameWindows.end(), window), gFrameWindows.end());
    if (frame) {
        frame->setOpenFlag(false);
        frame->setSystemWindow(nullptr);
    }
    return DefWindowProcA(window, WM_DESTROY, 0, 0);
}

LRESULT dispatch(CFrame* frame, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return press(frame, window, message, wParam, lParam);
    case WM_MEASUREITEM:
        return measureItem(frame, window, wParam, lParam);
    case WM_DRAWITEM:
        return drawItem(window, wParam, lParam);
    case WM_MOUSEWHEEL:
        return wheel(frame, window, wParam, lParam);
    case WM_PAINT:
        return paint(frame, window);
    case WM_CTLCOLOREDIT:
        return colourEdit(frame, window, wParam, lParam);
    case WM_DESTROY:
        return destroy(frame, window);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool isFrameWindow(HWND window)
{
    return std::find(gFrameWindows.begin(), gFrameWindows.end(), window) != gFrameWindows.end();
}

} // namespace

HHOOK ProcessMouseHook()
{
    return processMouseHook;
}

const char* getFrameWindowClassName()
{
    return gWindowClassName;
}

bool InitWindowClass()
{
    if (++gWindowClassUses != 1)
        return true;
    std::snprintf(gWindowClassName, sizeof gWindowClassName, "Plugin%p", static_cast<void*>(gAdapterModuleInstance));
    WNDCLASSA windowClass = {};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = gAdapterModuleInstance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = gWindowClassName;
    // Without the class the frame window is not made, and initFrame reports it.
    RegisterClassA(&windowClass);
    // Without a hook, wheel events over a frame window take their ordinary course.
    processMouseHook = SetWindowsHookExA(WH_MOUSE_LL, MouseHookProc, gAdapterModuleInstance, 0);
    gMouseHook = processMouseHook;
    // The kit reads the swapped-buttons setting with each button read, so there is no flag to set.
    return true;
}

void ExitWindowClass()
{
    if (--gWindowClassUses != 0)
        return;
    if (processMouseHook) {
        UnhookWindowsHookEx(processMouseHook);
        // The shared value keeps naming another process's hook, never a removed one.
        if (gMouseHook == processMouseHook)
            gMouseHook = nullptr;
        processMouseHook = nullptr;
    }
    UnregisterClassA(gWindowClassName, gAdapterModuleInstance);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* frame = reinterpret_cast<CFrame*>(GetWindowLongA(window, GWL_USERDATA));
    // No exception may cross the system's call of the procedure.
    try {
        return dispatch(frame, window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && wParam == WM_MOUSEWHEEL) {
        const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        HWND window = WindowFromPoint(event->pt);
        if (isFrameWindow(window)) {
            // WindowProc catches whatever its handling throws.
            WindowProc(window, WM_MOUSEWHEEL, static_cast<WPARAM>(event->mouseData),
                       MAKELPARAM(static_cast<WORD>(event->pt.x), static_cast<WORD>(event->pt.y)));
            // Handled: neither later hooks nor the window under the pointer see the event.
            return -1;
        }
    }
    return CallNextHookEx(processMouseHook, code, wParam, lParam);
}

bool CFrame::initFrame(void* parent)
{
    if (!parent)
        return false;
    // The list's room is made first, so a failing allocation leaves nothing counted or listed.
    gFrameWindows.reserve(gFrameWindows.size() + 1);
    InitWindowClass();
    windowHandle = CreateWindowExA(0, gWindowClassName, "Window",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, size.width(),
                                   size.height(), static_cast<HWND>(parent), nullptr, gAdapterModuleInstance, nullptr);
    if (!windowHandle) {
        // No window: initFrame reports it, the class use goes back at once, nothing is listed,
        // and the frame works off screen.
        ExitWindowClass();
        return false;
    }
    SetWindowLongA(windowHandle, GWL_USERDATA, reinterpret_cast<LONG>(this));
    gFrameWindows.push_back(windowHandle);
    // Room for telling what an idle pass changes; without it every redrawn area is copied.
    changes.reset(size.width(), size.height());
    // As in the kit: a frame with a window is open until the window goes.
    setOpenFlag(true);
    setDropActive(true);
    return true;
}

CFrame::~CFrame()
{
    releaseKitResources();
    if (windowHandle) {
        gFrameWindows.erase(std::remove(gFrameWindows.begin(), gFrameWindows.end(), windowHandle), gFrameWindows.end());
        SetWindowLongA(windowHandle, GWL_USERDATA, 0);
        DestroyWindow(windowHandle);
        windowHandle = nullptr;
        ExitWindowClass();
    }
    removeAll(true);
}
