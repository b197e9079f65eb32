// 32-bit top-down device-independent bitmaps, as the tests make and read them: rows from the
// top, each pixel 0x00RRGGBB, in the kit's own layout.
#pragma once

#include "GdiHelpers.h"

#include <windows.h>

#include <cstdint>
#include <vector>

// The header of such a bitmap, for reading one back with GetDIBits.
inline BITMAPINFO topDownDibInfo(long width, long height)
{
    return guikit::dibSectionInfo(width, height);
}

// A new bitmap of width x height; *bits points at its width x height pixels.
inline HBITMAP createTopDownDib(long width, long height, void** bits)
{
    uint32_t* pixels = nullptr;
    HBITMAP bitmap = guikit::createDibSection(width, height, &pixels);
    *bits = pixels;
    return bitmap;
}

inline uint32_t dibPixel(unsigned red, unsigned green, unsigned blue)
{
    return (red << 16) | (green << 8) | blue;
}

// The pixels a window shows, row by row.
inline std::vector<DWORD> windowPixels(HWND window, int width, int height)
{
    void* bits = nullptr;
    HBITMAP bitmap = createTopDownDib(width, height, &bits);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC screen = GetDC(window);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ReleaseDC(window, screen);
    const auto* first = static_cast<const DWORD*>(bits);
    std::vector<DWORD> pixels(first, first + width * height);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return pixels;
}
