// The frame's window layer: the window class of the frame windows, its procedure, and the mouse
// hook that hands wheel events to the frame window under the pointer.
#pragma once

#include <windows.h>

#include <vector>

// Uses of the frame window class in this process.
extern int gWindowClassUses;
// "Plugin%p" of the module instance, formatted at the first use.
extern char gWindowClassName[32];
// The frame windows of this process, in the order of creation.
extern std::vector<HWND> gFrameWindows;
// The last hook installed by any process that has the module loaded (shared data section).
extern HHOOK gMouseHook;

// The hook this process installed and has not removed yet; null when none.
HHOOK ProcessMouseHook();

// Registers the class and installs the hook on the first use in the process; always true.
bool InitWindowClass();
// Removes the hook and unregisters the class on the last use.
void ExitWindowClass();
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam);
// The class name, valid from the first InitWindowClass on.
const char* getFrameWindowClassName();

// Host key codes read from the host's key map.
constexpr int kHostCommandKey = 55;
constexpr int kHostControlKey = 59;
