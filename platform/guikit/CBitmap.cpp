#include "CBitmap.h"

#include "CDrawContext.h"
#include "ModuleInstance.h"

CBitmap::CBitmap(long resourceID) : resourceID(resourceID)
{
    // Without a module instance LoadBitmap would reach the system's own bitmaps: load nothing.
    if (gAdapterModuleInstance)
        adopt(LoadBitmapA(gAdapterModuleInstance, MAKEINTRESOURCEA(resourceID)));
}

CBitmap::CBitmap(HBITMAP handle)
{
    adopt(handle);
}

// The loaded or handed-over bitmap is copied into the kit's own pixels and deleted.
void CBitmap::adopt(HBITMAP loaded)
{
    guikit::loadBlendFunction();
    if (!loaded)
        return;
    BITMAP info = {};
    if (GetObjectA(loaded, sizeof info, &info)) {
        const long w = info.bmWidth;
        const long h = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
        image.reset(w, h);
        BITMAPINFO layout = guikit::dibSectionInfo(w, h);
        GdiFlush();
        if (image.isValid() &&
            GetDIBits(image.dc(), loaded, 0, static_cast<UINT>(h), image.pixels(), &layout, DIB_RGB_COLORS) == h) {
            width = w;
            height = h;
        } else {
            image.release();
        }
    }
    DeleteObject(loaded);
    prepareKey();
}

void CBitmap::setTransparentColor(const CColor& color)
{
    transparentColor = color;
    if (guikit::toPixel(color) != preparedKey)
        prepareKey();
}

void CBitmap::prepareKey()
{
    keyMask.release();
    keyedImage.release();
    keyUnavailable = false;
    preparedKey = guikit::toPixel(transparentColor);
    if (!image.isValid())
        return;
    const uint32_t* pixels = image.pixels();
    const long count = width * height;
    long keyed = 0;
    for (long i = 0; i < count; ++i)
        keyed += (pixels[i] & 0xFFFFFF) == preparedKey ? 1 : 0;
    // Without a pixel of the key colour a keyed draw is a plain copy.
    if (keyed == 0)
        return;
    keyMask.reset(width, height);
    keyedImage.reset(width, height);
    if (!keyMask.isValid() || !keyedImage.isValid()) {
        // Without room for the mask a keyed draw would show the key's pixels: it draws nothing.
        keyMask.release();
        keyedImage.release();
        keyUnavailable = true;
        return;
    }
    for (long i = 0; i < count; ++i) {
        const bool key = (pixels[i] & 0xFFFFFF) == preparedKey;
        keyMask.pixels()[i] = key ? 0xFFFFFFFFu : 0u;
        keyedImage.pixels()[i] = key ? 0u : pixels[i];
    }
    GdiFlush();
}

bool CBitmap::place(CDrawContext* context, const CRect& rect, const CPoint& offset, guikit::Blit& blit) const
{
    if (!isLoaded() || !context || !context->getSystemContext())
        return false;
    CRect clip;
    context->getClipRect(clip);
    blit = guikit::clipToArea(guikit::clipToSource(rect, offset, width, height), clip);
    return !blit.isEmpty();
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset)
{
    guikit::Blit b;
    if (!place(context, rect, offset, b))
        return;
    BitBlt(context->getSystemContext(), b.x, b.y, b.width, b.height, image.dc(), b.sx, b.sy, SRCCOPY);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset)
{
    guikit::Blit b;
    if (keyUnavailable || !place(context, rect, offset, b))
        return;
    HDC dest = context->getSystemContext();
    if (!keyMask.isValid()) {
        BitBlt(dest, b.x, b.y, b.width, b.height, image.dc(), b.sx, b.sy, SRCCOPY);
        return;
    }
    BitBlt(dest, b.x, b.y, b.width, b.height, keyMask.dc(), b.sx, b.sy, SRCAND);
    BitBlt(dest, b.x, b.y, b.width, b.height, keyedImage.dc(), b.sx, b.sy, SRCPAINT);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset, unsigned char alpha)
{
    guikit::Blit b;
    if (alpha == 0 || !place(context, rect, offset, b))
        return;
    // A blend at full alpha is the bitmap itself.
    if (alpha == 255) {
        BitBlt(context->getSystemContext(), b.x, b.y, b.width, b.height, image.dc(), b.sx, b.sy, SRCCOPY);
        return;
    }
    guikit::alphaBlend(context->getSystemContext(), b, image.dc(), alpha);
}

void guikit::drawKeyedOrPlain(CDrawContext* context, CBitmap* bitmap, bool keyed, const CRect& rect,
                              const CPoint& source)
{
    if (!bitmap)
        return;
    if (keyed)
        bitmap->drawTransparent(context, rect, source);
    else
        bitmap->draw(context, rect, source);
}
