#include "GdiHelpers.h"

namespace guikit {
namespace {

using TransparentBltProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
using AlphaBlendProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

template <typename Proc>
Proc lookUp(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

struct Library {
    HMODULE module = LoadLibraryA("msimg32.dll");
    TransparentBltProc transparentBlt = lookUp<TransparentBltProc>(module, "TransparentBlt");
    AlphaBlendProc alphaBlend = lookUp<AlphaBlendProc>(module, "AlphaBlend");
};

const Library& library() {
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

CFont known(CFont id) { return (id >= 0 && id < kNumStandardFonts) ? id : kSystemFont; }

}  // namespace

long standardFontSize(CFont id) { return kFonts[known(id)].size; }

HFONT createFont(CFont id, long size, long style) {
    id = known(id);
    if (size <= 0) size = kFonts[id].size;
    return CreateFontA(-size, 0, 0, 0, (style & kBoldFace) ? FW_BOLD : FW_NORMAL, (style & kItalicFace) != 0,
                       (style & kUnderlineFace) != 0, FALSE, id == kSymbolFont ? SYMBOL_CHARSET : ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                       kFonts[id].face);
}

Blit clipToSource(const CRect& rect, const CPoint& offset, long sourceWidth, long sourceHeight) {
    Blit b = {rect.left, rect.top, rect.width(), rect.height(), offset.h, offset.v};
    if (b.sx < 0) { b.x -= b.sx; b.width += b.sx; b.sx = 0; }
    if (b.sy < 0) { b.y -= b.sy; b.height += b.sy; b.sy = 0; }
    if (b.sx + b.width > sourceWidth) b.width = sourceWidth - b.sx;
    if (b.sy + b.height > sourceHeight) b.height = sourceHeight - b.sy;
    return b;
}

bool transparentBlt(HDC dest, const Blit& b, HDC source, UINT key) {
    const Library& lib = library();
    return lib.transparentBlt &&
           lib.transparentBlt(dest, b.x, b.y, b.width, b.height, source, b.sx, b.sy, b.width, b.height, key);
}

bool alphaBlend(HDC dest, const Blit& b, HDC source, BYTE alpha) {
    const Library& lib = library();
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, 0};
    return lib.alphaBlend &&
           lib.alphaBlend(dest, b.x, b.y, b.width, b.height, source, b.sx, b.sy, b.width, b.height, blend);
}

}  // namespace guikit
