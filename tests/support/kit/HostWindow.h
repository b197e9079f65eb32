// A visible top-level window at the screen's corner, as a host's, to hold a frame's window.
#pragma once

#include <windows.h>

class HostWindow {
public:
    HostWindow(long width, long height)
        : window(CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                 nullptr, nullptr))
    {
    }
    ~HostWindow()
    {
        if (IsWindow(window))
            DestroyWindow(window);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND handle() const { return window; }

private:
    HWND window;
};
