// Kit-internal GDI helpers: 1:1 copy geometry, and TransparentBlt and AlphaBlend from msimg32,
// loaded at run time on first use and kept for the life of the process.
#pragma once

#include "KitTypes.h"

#include <windows.h>

namespace guikit {

// A 1:1 copy of the source region that begins at (sx, sy), cut to the source's size.
struct Blit {
    long x, y, width, height, sx, sy;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// The part of rect whose source pixels, counted from offset, lie inside a source of the size.
Blit clipToSource(const CRect& rect, const CPoint& offset, long sourceWidth, long sourceHeight);

inline COLORREF toColorRef(const CColor& color) { return RGB(color.red, color.green, color.blue); }

// The standard font's own size, and a GDI font of it: size is the character height in pixels
// (0: the font's own), style CTxtFace bits. An unknown id counts as kSystemFont.
long standardFontSize(CFont id);
HFONT createFont(CFont id, long size, long style);

bool transparentBlt(HDC dest, const Blit& blit, HDC source, UINT key);
bool alphaBlend(HDC dest, const Blit& blit, HDC source, BYTE alpha);

}  // namespace guikit
