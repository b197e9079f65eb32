// Drawing on a device context (of a window, a paint call or memory), and the off-screen context.
#pragma once

#include "CReferenceCounter.h"
#include "KitTypes.h"

#include <windows.h>

class CFrame;

class CDrawContext : public CReferenceCounter {
public:
    // With a system context (an HDC) the context draws there; otherwise on window's device
    // context, taken here and released at destruction. window also gives the mouse location's
    // coordinates.
    CDrawContext(CFrame* frame, void* systemContext, void* window = nullptr);
    ~CDrawContext() override;

    void moveTo(const CPoint& point);
    void lineTo(const CPoint& point);
    // Outlines cover the rectangle's own pixels: left..right - 1, top..bottom - 1.
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked);
    void fillRect(const CRect& rect);

    void setLineWidth(long width) { lineWidth = width; }
    long getLineWidth() const { return lineWidth; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    CColor getFrameColor() const { return frameColor; }
    void setFillColor(const CColor& color) { fillColor = color; }
    CColor getFillColor() const { return fillColor; }

    // size 0 takes the font's own size; style is CTxtFace bits.
    void setFont(CFont fontID, long size = 0, long style = 0);
    CFont getFont() const { return fontID; }
    long getFontSize() const { return fontSize; }
    long getFontStyle() const { return fontStyle; }
    void setFontColor(const CColor& color) { fontColor = color; }
    CColor getFontColor() const { return fontColor; }
    long getStringWidth(const char* text);
    // One line, vertically centred in rect and clipped to it; opaque fills rect with the fill
    // colour first.
    void drawString(const char* text, const CRect& rect, short opaque = 0, CHoriTxtAlign hAlign = kCenterText);

    // Drawing is limited to clip (in the context's coordinates) until it is reset.
    void setClipRect(const CRect& clip);
    void getClipRect(CRect& clip) const { clip = clipRect; }
    void resetClipRect();

    long getMouseButtons();
    void getMouseLocation(CPoint& point);

    HDC getSystemContext() const { return dc; }
    HWND getWindow() const { return window; }
    CFrame* getFrame() const { return frame; }

protected:
    // For the off-screen context, which brings its own device context.
    CDrawContext(CFrame* frame, HDC dc, const CRect& area);
    // Puts the original font back and deletes the context's own.
    void releaseFont();
    // The device context is gone: nothing more is done with it.
    void detachDC() { dc = nullptr; }

private:
    void selectFont();
    // Whether any of rect lies inside the clip rectangle: drawing that does not is left out.
    bool meetsClip(const CRect& rect) const;

    CFrame* frame = nullptr;
    HWND window = nullptr;
    HDC dc = nullptr;
    bool ownsWindowDC = false;
    CRect clipRect;
    CRect wholeArea;
    CPoint penPosition;
    long lineWidth = 1;
    CColor frameColor = kBlackCColor;
    CColor fillColor = kWhiteCColor;
    CColor fontColor = kWhiteCColor;
    CFont fontID = kSystemFont;
    long fontSize = 0;
    long fontStyle = 0;
    HFONT font = nullptr;
    HGDIOBJ originalFont = nullptr;
};

// A drawing surface in memory (32-bit pixels), filled with its background colour when made.
class COffscreenContext : public CDrawContext {
public:
    COffscreenContext(CFrame* frame, long width, long height, const CColor& backgroundColor = kBlackCColor);
    ~COffscreenContext() override;

    long getWidth() const { return width; }
    long getHeight() const { return height; }

    // Copies the buffer's region that begins at srcOffset into destRect of dest.
    void copyFrom(CDrawContext* dest, const CRect& destRect, const CPoint& srcOffset = CPoint());

private:
    static HDC makeMemoryDC();

    long width;
    long height;
    HBITMAP bitmap = nullptr;
    HGDIOBJ originalBitmap = nullptr;
};
