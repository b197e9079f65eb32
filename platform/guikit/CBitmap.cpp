#include "CBitmap.h"

#include "CDrawContext.h"
#include "ModuleInstance.h"
#include "GdiHelpers.h"

namespace {

// The bitmap selected into a memory device context for the length of one copy.
class SourceDC {
public:
    SourceDC(HDC compatible, HBITMAP bitmap) : dc(CreateCompatibleDC(compatible)) {
        if (dc) original = SelectObject(dc, bitmap);
    }
    ~SourceDC() {
        if (!dc) return;
        SelectObject(dc, original);
        DeleteDC(dc);
    }
    SourceDC(const SourceDC&) = delete;
    SourceDC& operator=(const SourceDC&) = delete;
    HDC get() const { return dc; }

private:
    HDC dc;
    HGDIOBJ original = nullptr;
};

}  // namespace

CBitmap::CBitmap(long resourceID) : resourceID(resourceID) {
    // Without a module instance LoadBitmap would reach the system's own bitmaps: load nothing.
    if (gAdapterModuleInstance)
        handle = LoadBitmapA(gAdapterModuleInstance, MAKEINTRESOURCEA(resourceID));
    readSize();
}

CBitmap::CBitmap(HBITMAP handle) : handle(handle) { readSize(); }

CBitmap::~CBitmap() {
    if (handle) DeleteObject(handle);
}

void CBitmap::readSize() {
    BITMAP info = {};
    if (handle && GetObjectA(handle, sizeof info, &info)) {
        width = info.bmWidth;
        height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    }
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    if (!handle || !context || !context->getSystemContext()) return;
    const guikit::Blit b = guikit::clipToSource(rect, offset, width, height);
    if (b.isEmpty()) return;
    SourceDC source(context->getSystemContext(), handle);
    BitBlt(context->getSystemContext(), b.x, b.y, b.width, b.height, source.get(), b.sx, b.sy, SRCCOPY);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    if (!handle || !context || !context->getSystemContext()) return;
    const guikit::Blit b = guikit::clipToSource(rect, offset, width, height);
    if (b.isEmpty()) return;
    SourceDC source(context->getSystemContext(), handle);
    const UINT key = guikit::toColorRef(transparentColor);
    guikit::transparentBlt(context->getSystemContext(), b, source.get(), key);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset, unsigned char alpha) {
    if (!handle || !context || !context->getSystemContext() || alpha == 0) return;
    const guikit::Blit b = guikit::clipToSource(rect, offset, width, height);
    if (b.isEmpty()) return;
    SourceDC source(context->getSystemContext(), handle);
    guikit::alphaBlend(context->getSystemContext(), b, source.get(), alpha);
}
