// A real window of the host's own with a port on it, for a plug-in's editor to open in.
#pragma once

#include <DigiExt.h>
#include <windows.h>

class HostWindow {
public:
    HostWindow() = default;
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // A top-level window with a client area of width x height and a port on it whose origin is
    // (v, h). False when Windows refuses the window.
    bool Create(const char* title, int width, int height, bool visible, short v = 0, short h = 0);
    void Destroy();
    // Gives the window a client area of width x height.
    bool Resize(int width, int height);

    HWND Handle() const;
    HostPort Port() const;
    // Dispatches the window messages waiting for this thread; answers false after WM_QUIT.
    static bool PumpMessages();

private:
    HWND window = nullptr;
    HostPort port = nullptr;
};
