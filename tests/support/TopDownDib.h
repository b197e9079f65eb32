// 32-bit top-down device-independent bitmaps, as the tests make and read them: rows from the
// top, each pixel 0x00RRGGBB. Header only: it needs nothing but the system.
#pragma once

#include <windows.h>

#include <cstdint>

// The header of such a bitmap, for creating one or reading one back with GetDIBits.
inline BITMAPINFO topDownDibInfo(long width, long height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A new bitmap of width x height; *bits points at its width x height pixels.
inline HBITMAP createTopDownDib(long width, long height, void** bits)
{
    const BITMAPINFO info = topDownDibInfo(width, height);
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

inline uint32_t dibPixel(unsigned red, unsigned green, unsigned blue)
{
    return (red << 16) | (green << 8) | blue;
}
