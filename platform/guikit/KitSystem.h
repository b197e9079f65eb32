// What the kit reads from the system: the mouse buttons and position, the tick count, and its
// one short wait. Tests install their own source so that the controls' tracking loops and the
// editor's timed idle run without a mouse or a clock.
#pragma once

#include "KitTypes.h"

#include <windows.h>

class CSystemInput {
public:
    virtual ~CSystemInput() = default;
    // kLButton, kMButton, kRButton and the kShift, kControl, kAlt modifier bits.
    virtual long getMouseButtons() = 0;
    // The pointer in the client coordinates of window (screen coordinates without a window).
    virtual CPoint getMousePosition(HWND window) = 0;
    // Milliseconds, wrapping at 32 bits, as GetTickCount.
    virtual unsigned long getTickCount() = 0;
    virtual void sleep(unsigned long milliseconds) = 0;
};

// The source in use; never null.
CSystemInput* getSystemInput();
// Installs a source (not owned); null goes back to the system's.
void setSystemInput(CSystemInput* source);

inline unsigned long kitTickCount()
{
    return getSystemInput()->getTickCount();
}
