// Kit-internal GDI helpers: 1:1 copy geometry, the kit's 32-bit pixel surfaces, fonts, and
// AlphaBlend from msimg32, fetched once (when the first bitmap or frame is made) and kept for
// the life of the process.
#pragma once

#include "KitTypes.h"

#include <windows.h>

#include <cstdint>

namespace guikit {

// A 1:1 copy of the source region that begins at (sx, sy), cut to the source's size.
struct Blit {
    long x, y, width, height, sx, sy;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// The part of rect whose source pixels, counted from offset, lie inside a source of the size.
Blit clipToSource(const CRect& rect, const CPoint& offset, long sourceWidth, long sourceHeight);
// The part of the copy that lands inside area, with its source moved along.
Blit clipToArea(const Blit& blit, const CRect& area);

inline COLORREF toColorRef(const CColor& color)
{
    return RGB(color.red, color.green, color.blue);
}
// A colour as a pixel of the kit's DIB sections: 0x00RRGGBB.
inline uint32_t toPixel(const CColor& color)
{
    return (uint32_t(color.red) << 16) | (uint32_t(color.green) << 8) | color.blue;
}

// The kit's one way to make a 32-bit top-down DIB section: pixel (x, y) is
// pixels[y * width + x], 0x00RRGGBB. Null for an empty size or when the system refuses one.
HBITMAP createDibSection(long width, long height, uint32_t** pixels = nullptr);
// The header of such a section, also for reading pixels back in that layout with GetDIBits.
BITMAPINFO dibSectionInfo(long width, long height);

// A DIB section of the kit's kind, selected into a memory device context of its own for the
// object's whole life: everything a blit from (or into) it needs, made once.
class MemoryBitmap {
public:
    MemoryBitmap() = default;
    MemoryBitmap(long width, long height);
    ~MemoryBitmap() { release(); }
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;

    // Made anew; an empty size or a refusal leaves it invalid.
    void reset(long width, long height);
    void release();

    bool isValid() const { return pixelData != nullptr; }
    HDC dc() const { return memory; }
    HBITMAP bitmap() const { return section; }
    // Writes through this pointer are seen by GDI only after GdiFlush.
    uint32_t* pixels() const { return pixelData; }

private:
    HDC memory = nullptr;
    HBITMAP section = nullptr;
    HGDIOBJ original = nullptr;
    uint32_t* pixelData = nullptr;
};

// The standard font's own size, and a GDI font of it: size is the character height in pixels
// (0: the font's own), style CTxtFace bits. An unknown id counts as kSystemFont.
long standardFontSize(CFont id);
HFONT createFont(CFont id, long size, long style);

// Fetches AlphaBlend (once per process). Bitmaps and frames call it when they are made, so
// that no draw is ever the first to ask for it.
void loadBlendFunction();
bool alphaBlend(HDC dest, const Blit& blit, HDC source, BYTE alpha);

} // namespace guikit
