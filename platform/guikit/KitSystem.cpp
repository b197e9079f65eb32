#include "KitSystem.h"

namespace {

// Buttons from the asynchronous key states (honouring swapped mouse buttons), modifiers from
// the thread's key state.
class SystemInput : public CSystemInput {
public:
    long getMouseButtons() override
    {
        const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) > 0;
        long buttons = 0;
        if (GetAsyncKeyState(swapped ? VK_RBUTTON : VK_LBUTTON) < 0)
            buttons |= kLButton;
        if (GetAsyncKeyState(VK_MBUTTON) < 0)
            buttons |= kMButton;
        if (GetAsyncKeyState(swapped ? VK_LBUTTON : VK_RBUTTON) < 0)
            buttons |= kRButton;
        if (GetKeyState(VK_SHIFT) < 0)
            buttons |= kShift;
        if (GetKeyState(VK_CONTROL) < 0)
            buttons |= kControl;
        if (GetKeyState(VK_MENU) < 0)
            buttons |= kAlt;
        return buttons;
    }

    CPoint getMousePosition(HWND window) override
    {
        POINT p = {0, 0};
        GetCursorPos(&p);
        if (window)
            ScreenToClient(window, &p);
        return CPoint(p.x, p.y);
    }

    unsigned long getTickCount() override { return GetTickCount(); }

    void sleep(unsigned long milliseconds) override { Sleep(milliseconds); }
};

SystemInput systemInput;
CSystemInput* currentInput = &systemInput;

} // namespace

CSystemInput* getSystemInput()
{
    return currentInput;
}

void setSystemInput(CSystemInput* source)
{
    currentInput = source ? source : &systemInput;
}
