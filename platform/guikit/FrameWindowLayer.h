// The frame's window layer: the window class of the frame windows and its procedure.
#pragma once

#include <windows.h>

// Registers the class on its first use in the process; true.
bool InitWindowClass();
// Unregisters it on its last use.
void ExitWindowClass();
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The class name, valid from the first InitWindowClass on.
const char* getFrameWindowClassName();
