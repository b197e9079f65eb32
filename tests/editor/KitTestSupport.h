// Kit helpers for the editor tests: a scripted mouse and clock, bitmaps of known pixels, and
// pixels read back from an off-screen context.
#pragma once

#include "vstgui.h"

#include <functional>
#include <ostream>
#include <vector>

struct MouseState {
    long buttons;
    CPoint point;
};

// While it lives, the kit reads its mouse and clock from here. Each read of the mouse position
// moves on to the next state; the last state stays.
class ScriptedInput : public CSystemInput {
public:
    ScriptedInput() { setSystemInput(this); }
    ~ScriptedInput() override { setSystemInput(nullptr); }

    long getMouseButtons() override;
    CPoint getMousePosition(HWND window) override;
    unsigned long getTickCount() override { return tick; }
    void sleep(unsigned long milliseconds) override { tick += milliseconds; }

    // The states a tracking loop will read, in order; the click itself is not one of them.
    void script(std::vector<MouseState> states);

    std::vector<MouseState> states{{0, CPoint()}};
    size_t next = 0;
    unsigned long tick = 0;
};

// A 32-bit bitmap whose pixel (x, y) is pixel(x, y).
CBitmap* makeBitmap(long width, long height, const std::function<CColor(long x, long y)>& pixel);
CBitmap* makeSolidBitmap(long width, long height, CColor color);

// Row and column codes that no two pixels of a strip share, and that never hit the magenta key.
CColor rowCode(long y);
CColor columnCode(long x);

CColor pixelAt(CDrawContext& context, long x, long y);
bool isBlack(const CColor& color);

// Readable colours in test failures.
inline void PrintTo(const CColor& c, std::ostream* out)
{
    *out << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}
