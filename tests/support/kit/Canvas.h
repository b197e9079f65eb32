// Pixels read back from a drawing context, and a black off-screen context that views draw
// straight into.
#pragma once

#include "vstgui.h"

#include <vector>

CColor pixelAt(CDrawContext& context, long x, long y);
bool isBlack(const CColor& color);

class BlackCanvas {
public:
    BlackCanvas(long width, long height) : context(nullptr, width, height, kBlackCColor) {}

    // The rows of column x that are not black.
    std::vector<long> litRows(long x);
    // The columns of row y that are not black.
    std::vector<long> litColumns(long y);

    COffscreenContext context;
};
