// Kit helpers for the editor tests: bitmaps of known pixels, beside the shared scripted mouse and
// clock, pixel reads and canvas.
#pragma once

#include "kit/Canvas.h"
#include "kit/ScriptedInput.h"
#include "vstgui.h"

#include <functional>
#include <ostream>

// A 32-bit bitmap whose pixel (x, y) is pixel(x, y).
CBitmap* makeBitmap(long width, long height, const std::function<CColor(long x, long y)>& pixel);
CBitmap* makeSolidBitmap(long width, long height, CColor color);

// Row and column codes that no two pixels of a strip share, and that never hit the magenta key.
CColor rowCode(long y);
CColor columnCode(long x);

// Readable colours in test failures.
inline void PrintTo(const CColor& c, std::ostream* out)
{
    *out << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}
