// A bitmap of the module's resources (or one handed over by the caller), drawn 1:1 through GDI.
#pragma once

#include "CReferenceCounter.h"
#include "KitTypes.h"

#include <windows.h>

class CDrawContext;

class CBitmap : public CReferenceCounter {
public:
    // Loads resource resourceID of gAdapterModuleInstance; nothing is loaded without an instance.
    explicit CBitmap(long resourceID);
    // Takes ownership of a bitmap made by the caller (a generated or in-memory picture).
    explicit CBitmap(HBITMAP handle);
    ~CBitmap() override;

    bool isLoaded() const { return handle != nullptr; }
    long getResourceID() const { return resourceID; }
    HBITMAP getHandle() const { return handle; }
    long getWidth() const { return width; }
    long getHeight() const { return height; }

    // The colour left out by drawTransparent; magenta until set.
    void setTransparentColor(const CColor& color) { transparentColor = color; }
    CColor getTransparentColor() const { return transparentColor; }

    // Each copies the bitmap region that begins at offset into rect, pixel for pixel. The part of
    // the region that lies outside the bitmap is not drawn.
    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint());
    void drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint());
    // alpha / 255 of the bitmap over (255 - alpha) / 255 of what lies beneath, for every pixel.
    void drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(),
                        unsigned char alpha = 128);

private:
    void readSize();

    long resourceID = 0;
    HBITMAP handle = nullptr;
    long width = 0;
    long height = 0;
    CColor transparentColor = kMagentaCColor;
};
