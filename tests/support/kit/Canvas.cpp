#include "Canvas.h"

CColor pixelAt(CDrawContext& context, long x, long y)
{
    GdiFlush();
    const COLORREF c = GetPixel(context.getSystemContext(), x, y);
    return CColor{GetRValue(c), GetGValue(c), GetBValue(c), 255};
}

bool isBlack(const CColor& color)
{
    return color.red == 0 && color.green == 0 && color.blue == 0;
}

std::vector<long> BlackCanvas::litRows(long x)
{
    std::vector<long> rows;
    for (long y = 0; y < context.getHeight(); ++y)
        if (!isBlack(pixelAt(context, x, y)))
            rows.push_back(y);
    return rows;
}

std::vector<long> BlackCanvas::litColumns(long y)
{
    std::vector<long> columns;
    for (long x = 0; x < context.getWidth(); ++x)
        if (!isBlack(pixelAt(context, x, y)))
            columns.push_back(x);
    return columns;
}
