// Pixels read back from a drawing context or a window, and a black off-screen context that
// views draw straight into.
#pragma once

#include "vstgui.h"

#include <cstdint>
#include <vector>

CColor pixelAt(CDrawContext& context, long x, long y);
bool isBlack(const CColor& color);

// The pixels of a device context's top-left width x height, 0x00RRGGBB, top row first.
std::vector<uint32_t> pixelsOf(HDC source, long width, long height);
// The same of what a window shows.
std::vector<uint32_t> windowPixelsOf(HWND window, long width, long height);

class BlackCanvas {
public:
    BlackCanvas(long width, long height) : context(nullptr, width, height, kBlackCColor) {}

    // The rows of column x that are not black.
    std::vector<long> litRows(long x);
    // The columns of row y that are not black.
    std::vector<long> litColumns(long y);

    COffscreenContext context;
};
