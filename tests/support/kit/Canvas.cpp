/*
 * Reads pixels back through GDI so that tests can compare them. Single pixels come from a drawing
 * context's own device context; whole blocks go through a memory bitmap whose bits are then copied
 * out. The canvas members scan one row or column with the single-pixel read and report the places
 * that are not black.
 */
#include "Canvas.h"

#include "GdiHelpers.h"

CColor pixelAt(CDrawContext& context, long x, long y)
{
    // GDI may batch drawing calls, so they are flushed before the pixel is read.
    GdiFlush();
    const COLORREF c = GetPixel(context.getSystemContext(), x, y);
    return CColor{GetRValue(c), GetGValue(c), GetBValue(c), 255};
}

bool isBlack(const CColor& color)
{
    return color.red == 0 && color.green == 0 && color.blue == 0;
}

std::vector<uint32_t> pixelsOf(HDC source, long width, long height)
{
    guikit::MemoryBitmap copy(width, height);
    BitBlt(copy.dc(), 0, 0, width, height, source, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> pixels(copy.pixels(), copy.pixels() + width * height);
    // Clearing the high byte leaves plain 0x00RRGGBB values that compare equal by colour.
    for (uint32_t& p : pixels)
        p &= 0x00FFFFFF;
    return pixels;
}

std::vector<uint32_t> windowPixelsOf(HWND window, long width, long height)
{
    HDC dc = GetDC(window);
    std::vector<uint32_t> pixels = pixelsOf(dc, width, height);
    ReleaseDC(window, dc);
    return pixels;
}

namespace {

// The places 0 to count - 1 whose pixel is not black.
template <typename PixelOf>
std::vector<long> litPlaces(long count, PixelOf pixel)
{
    std::vector<long> places;
    for (long i = 0; i < count; ++i)
        if (!isBlack(pixel(i)))
            places.push_back(i);
    return places;
}

} // namespace

std::vector<long> BlackCanvas::litRows(long x)
{
    return litPlaces(context.getHeight(), [&](long y) { return pixelAt(context, x, y); });
}

std::vector<long> BlackCanvas::litColumns(long y)
{
    return litPlaces(context.getWidth(), [&](long x) { return pixelAt(context, x, y); });
}
