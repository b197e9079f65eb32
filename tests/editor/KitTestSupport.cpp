/*
 * Fills top-down 32-bit bitmaps from a per-pixel function and gives strip rows and columns colours
 * that identify them.
 */
#include "KitTestSupport.h"

#include "TopDownDib.h"

#include <cstdint>

CBitmap* makeBitmap(long width, long height, const std::function<CColor(long x, long y)>& pixel)
{
    void* bits = nullptr;
    HBITMAP handle = createTopDownDib(width, height, &bits);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) {
            const CColor c = pixel(x, y);
            pixels[y * width + x] = dibPixel(c.red, c.green, c.blue);
        }
    GdiFlush();
    // The caller owns this reference and ends it with forget().
    return new CBitmap(handle);
}

CBitmap* makeSolidBitmap(long width, long height, CColor color)
{
    return makeBitmap(width, height, [color](long, long) { return color; });
}

CColor rowCode(long y)
{
    // Green carries the part above 255: row 300 gives (44, 2, 77), row 44 gives (44, 1, 77).
    return CColor{static_cast<unsigned char>(y % 256), static_cast<unsigned char>(1 + y / 256), 77, 255};
}

CColor columnCode(long x)
{
    return CColor{static_cast<unsigned char>(x % 256), 50, static_cast<unsigned char>(60 + x / 256), 255};
}
