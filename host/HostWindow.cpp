/*
 * Gives an editor a top-level window and a port tied to it, created and destroyed as a pair. Sizes
 * are given for the client area and converted to outer window sizes on the way to Windows.
 * Messages are pumped separately by the caller, for the whole thread and not per window.
 */
#include "HostWindow.h"

namespace {

const char kWindowClass[] = "KsHostWindow";
const DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

bool RegisterHostClass()
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    // The class outlives a window, so a second Create finds it already registered, which counts as
    // success.
    return RegisterClassExA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

HostWindow::~HostWindow()
{
    Destroy();
}

bool HostWindow::Create(const char* title, int width, int height, bool visible, short v, short h)
{
    Destroy();
    if (!RegisterHostClass())
        return false;
    RECT frame = {0, 0, width, height};
    // Grows the client rectangle by the frame, so left and top can turn negative and the size must
    // be taken as a difference: with 8-pixel borders, 0..400 becomes -8..408, a width of 416.
    AdjustWindowRect(&frame, kStyle, FALSE);
    window = CreateWindowExA(0, kWindowClass, title, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                             frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window)
        return false;
    port = NewHostPort(window, v, h);
    if (visible)
        ShowWindow(window, SW_SHOWNORMAL);
    return true;
}

void HostWindow::Destroy()
{
    // The port was made on the window, so it goes first, while the handle is still valid.
    if (port)
        DisposeHostPort(port);
    port = nullptr;
    if (window)
        DestroyWindow(window);
    window = nullptr;
}

bool HostWindow::Resize(int width, int height)
{
    if (!window)
        return false;
    RECT frame = {0, 0, width, height};
    AdjustWindowRect(&frame, kStyle, FALSE);
    // SWP_NOMOVE makes Windows ignore the two zero coordinates, so the window stays where it is.
    return SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}

HWND HostWindow::Handle() const
{
    return window;
}

HostPort HostWindow::Port() const
{
    return port;
}

bool HostWindow::PumpMessages()
{
    MSG message;
    // Doesn't wait: an empty queue ends the loop at once.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            return false;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}
