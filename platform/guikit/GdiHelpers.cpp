#include "GdiHelpers.h"

namespace guikit {
namespace {

using AlphaBlendProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

struct Library {
    HMODULE module = LoadLibraryA("msimg32.dll");
    AlphaBlendProc alphaBlend =
        module ? reinterpret_cast<AlphaBlendProc>(reinterpret_cast<void*>(GetProcAddress(module, "AlphaBlend")))
               : nullptr;
};

const Library& library()
{
    static const Library loaded;
    return loaded;
}

struct FontEntry {
    const char* face;
    long size;
};

// "Arial" resolves to a metric-compatible face (Liberation Sans) where Arial itself is missing.
const FontEntry kFonts[kNumStandardFonts] = {
    {"Arial", 12}, {"Arial", 18}, {"Arial", 14}, {"Arial", 12},
    {"Arial", 11}, {"Arial", 10}, {"Arial", 9},  {"Symbol", 12},
};

CFont known(CFont id)
{
    return (id >= 0 && id < kNumStandardFonts) ? id : kSystemFont;
}

} // namespace

long standardFontSize(CFont id)
{
    return kFonts[known(id)].size;
}

HFONT createFont(CFont id, long size, long style)
{
    id = known(id);
    if (size <= 0)
        size = kFonts[id].size;
    return CreateFontA(-size, 0, 0, 0, (style & kBoldFace) ? FW_BOLD : FW_NORMAL, (style & kItalicFace) != 0,
                       (style & kUnderlineFace) != 0, FALSE, id == kSymbolFont ? SYMBOL_CHARSET : ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                       kFonts[id].face);
}

Blit clipToSource(const CRect& rect, const CPoint& offset, long sourceWidth, long sourceHeight)
{
    Blit b = {rect.left, rect.top, rect.width(), rect.height(), offset.h, offset.v};
    if (b.sx < 0) {
        b.x -= b.sx;
        b.width += b.sx;
        b.sx = 0;
    }
    if (b.sy < 0) {
        b.y -= b.sy;
        b.height += b.sy;
        b.sy = 0;
    }
    if (b.sx + b.width > sourceWidth)
        b.width = sourceWidth - b.sx;
    if (b.sy + b.height > sourceHeight)
        b.height = sourceHeight - b.sy;
    return b;
}

Blit clipToArea(const Blit& blit, const CRect& area)
{
    Blit b = blit;
    if (b.x < area.left) {
        b.sx += area.left - b.x;
        b.width -= area.left - b.x;
        b.x = area.left;
    }
    if (b.y < area.top) {
        b.sy += area.top - b.y;
        b.height -= area.top - b.y;
        b.y = area.top;
    }
    if (b.x + b.width > area.right)
        b.width = area.right - b.x;
    if (b.y + b.height > area.bottom)
        b.height = area.bottom - b.y;
    return b;
}

BITMAPINFO dibSectionInfo(long width, long height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

HBITMAP createDibSection(long width, long height, uint32_t** pixels)
{
    if (pixels)
        *pixels = nullptr;
    if (width <= 0 || height <= 0)
        return nullptr;
    const BITMAPINFO info = dibSectionInfo(width, height);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section && pixels)
        *pixels = static_cast<uint32_t*>(bits);
    return section;
}

MemoryBitmap::MemoryBitmap(long width, long height)
{
    reset(width, height);
}

void MemoryBitmap::reset(long width, long height)
{
    release();
    uint32_t* bits = nullptr;
    section = createDibSection(width, height, &bits);
    if (!section)
        return;
    memory = CreateCompatibleDC(nullptr);
    if (!memory) {
        release();
        return;
    }
    original = SelectObject(memory, section);
    pixelData = bits;
}

void MemoryBitmap::release()
{
    if (memory) {
        SelectObject(memory, original);
        DeleteDC(memory);
    }
    if (section)
        DeleteObject(section);
    memory = nullptr;
    section = nullptr;
    original = nullptr;
    pixelData = nullptr;
}

void loadBlendFunction()
{
    library();
}

bool alphaBlend(HDC dest, const Blit& b, HDC source, BYTE alpha)
{
    const Library& lib = library();
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, 0};
    return lib.alphaBlend &&
           lib.alphaBlend(dest, b.x, b.y, b.width, b.height, source, b.sx, b.sy, b.width, b.height, blend);
}

} // namespace guikit
