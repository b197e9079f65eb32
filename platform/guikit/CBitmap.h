// A bitmap of the module's resources (or one handed over by the caller), drawn 1:1 through GDI.
//
// Everything a draw needs is made when the bitmap is made (or its key colour set), never in a
// draw: the pixels as a 32-bit DIB section kept selected into the bitmap's own memory DC, and
// for keyed drawing a mask and a keyed copy. A draw is then one or two BitBlts, or one
// AlphaBlend, and every pixel it writes is written by that GDI call.
#pragma once

#include "CReferenceCounter.h"
#include "GdiHelpers.h"
#include "KitTypes.h"

#include <windows.h>

class CDrawContext;

class CBitmap : public CReferenceCounter {
public:
    // Loads resource resourceID of gAdapterModuleInstance; nothing is loaded without an instance.
    explicit CBitmap(long resourceID);
    // Takes ownership of a bitmap made by the caller (a generated or in-memory picture).
    explicit CBitmap(HBITMAP handle);
    ~CBitmap() override = default;

    bool isLoaded() const { return image.isValid(); }
    long getResourceID() const { return resourceID; }
    // The bitmap's own copy of the pixels (a 32-bit top-down DIB section), selected into the
    // bitmap's memory DC for its whole life.
    HBITMAP getHandle() const { return image.bitmap(); }
    long getWidth() const { return width; }
    long getHeight() const { return height; }

    // The colour left out by drawTransparent; magenta until set.
    void setTransparentColor(const CColor& color);
    CColor getTransparentColor() const { return transparentColor; }

    // Each copies the bitmap region that begins at offset into rect, pixel for pixel. The part of
    // the region that lies outside the bitmap, or outside the context's clip rectangle, is not
    // drawn.
    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint());
    void drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint());
    // alpha / 255 of the bitmap over (255 - alpha) / 255 of what lies beneath, for every pixel.
    void drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(),
                        unsigned char alpha = 128);

private:
    void adopt(HBITMAP loaded);
    void prepareKey();
    // The copy's place in context, or false when nothing of it is drawn.
    bool place(CDrawContext* context, const CRect& rect, const CPoint& offset, guikit::Blit& blit) const;

    long resourceID = 0;
    long width = 0;
    long height = 0;
    CColor transparentColor = kMagentaCColor;
    guikit::MemoryBitmap image;
    // For drawTransparent, when the image holds the key colour: the mask is white at the key's
    // pixels and black elsewhere, the keyed copy black at the key's pixels and the image
    // elsewhere. Destination AND mask, then OR keyed copy, leaves the key's pixels as they were.
    guikit::MemoryBitmap keyMask;
    guikit::MemoryBitmap keyedImage;
    uint32_t preparedKey = 0;
    bool keyUnavailable = false;
};

namespace guikit {

// The bitmap's region that begins at source, drawn into rect keyed (without its transparent
// colour) or plain; nothing without a bitmap.
void drawKeyedOrPlain(CDrawContext* context, CBitmap* bitmap, bool keyed, const CRect& rect,
                      const CPoint& source = CPoint());

} // namespace guikit
