#include "KitTestSupport.h"

#include <cstdint>

long ScriptedInput::getMouseButtons()
{
    return states[next].buttons;
}

CPoint ScriptedInput::getMousePosition(HWND)
{
    const CPoint point = states[next].point;
    if (next + 1 < states.size())
        ++next;
    return point;
}

void ScriptedInput::script(std::vector<MouseState> newStates)
{
    states = std::move(newStates);
    next = 0;
}

CBitmap* makeBitmap(long width, long height, const std::function<CColor(long x, long y)>& pixel)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) {
            const CColor c = pixel(x, y);
            pixels[y * width + x] = (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
        }
    GdiFlush();
    return new CBitmap(handle);
}

CBitmap* makeSolidBitmap(long width, long height, CColor color)
{
    return makeBitmap(width, height, [color](long, long) { return color; });
}

CColor rowCode(long y)
{
    return CColor{static_cast<unsigned char>(y % 256), static_cast<unsigned char>(1 + y / 256), 77, 255};
}

CColor columnCode(long x)
{
    return CColor{static_cast<unsigned char>(x % 256), 50, static_cast<unsigned char>(60 + x / 256), 255};
}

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
