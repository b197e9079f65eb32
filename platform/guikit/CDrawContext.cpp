#include "CDrawContext.h"

#include "CFrame.h"
#include "GdiHelpers.h"
#include "KitSystem.h"

namespace {

// A device context whose own drawing area is not known: clipping starts unlimited.
const CRect kUnlimited(-32768, -32768, 32767, 32767);

// A pen or brush selected for one drawing call. The DC's own pen and brush (DC_PEN, DC_BRUSH)
// take the colour without making an object; only a wider pen is made, and deleted afterwards.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object, bool owned)
        : dc(dc), object(object), owned(owned), original(SelectObject(dc, object))
    {
    }
    ~Selected()
    {
        SelectObject(dc, original);
        if (owned)
            DeleteObject(object);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc;
    HGDIOBJ object;
    bool owned;
    HGDIOBJ original;
};

HGDIOBJ penFor(HDC dc, long width, const CColor& color)
{
    if (width != 1)
        return CreatePen(PS_SOLID, width, guikit::toColorRef(color));
    SetDCPenColor(dc, guikit::toColorRef(color));
    return GetStockObject(DC_PEN);
}

HGDIOBJ brushFor(HDC dc, const CColor& color)
{
    SetDCBrushColor(dc, guikit::toColorRef(color));
    return GetStockObject(DC_BRUSH);
}

bool visible(const CColor& color)
{
    return color.alpha != 0;
}

} // namespace

CDrawContext::CDrawContext(CFrame* frame, void* systemContext, void* windowHandle)
    : frame(frame), window(static_cast<HWND>(windowHandle))
{
    if (systemContext) {
        dc = static_cast<HDC>(systemContext);
    } else if (window) {
        dc = GetDC(window);
        ownsWindowDC = dc != nullptr;
    }
    wholeArea = kUnlimited;
    RECT client;
    if (window && GetClientRect(window, &client))
        wholeArea = CRect(client.left, client.top, client.right, client.bottom);
    clipRect = wholeArea;
}

CDrawContext::CDrawContext(CFrame* frame, HDC memoryDC, const CRect& area)
    : frame(frame), dc(memoryDC), clipRect(area), wholeArea(area)
{
}

CDrawContext::~CDrawContext()
{
    releaseFont();
    if (dc)
        SelectClipRgn(dc, nullptr);
    if (ownsWindowDC)
        ReleaseDC(window, dc);
}

void CDrawContext::releaseFont()
{
    if (!font)
        return;
    SelectObject(dc, originalFont);
    DeleteObject(font);
    font = nullptr;
    originalFont = nullptr;
}

void CDrawContext::moveTo(const CPoint& point)
{
    penPosition = point;
}

void CDrawContext::lineTo(const CPoint& point)
{
    if (dc && visible(frameColor)) {
        Selected pen(dc, penFor(dc, lineWidth, frameColor), lineWidth != 1);
        MoveToEx(dc, penPosition.h, penPosition.v, nullptr);
        LineTo(dc, point.h, point.v);
    }
    penPosition = point;
}

void CDrawContext::fillRect(const CRect& rect)
{
    if (!dc || !visible(fillColor) || !meetsClip(rect))
        return;
    const RECT r = {rect.left, rect.top, rect.right, rect.bottom};
    FillRect(dc, &r, static_cast<HBRUSH>(brushFor(dc, fillColor)));
}

bool CDrawContext::meetsClip(const CRect& rect) const
{
    CRect inside = rect;
    return !inside.bound(clipRect).isEmpty();
}

void CDrawContext::drawRect(const CRect& rect, CDrawStyle style)
{
    if (!dc)
        return;
    if (style != kDrawStroked)
        fillRect(rect);
    if (style == kDrawFilled || !visible(frameColor) || rect.isEmpty())
        return;
    Selected pen(dc, penFor(dc, lineWidth, frameColor), lineWidth != 1);
    Selected brush(dc, GetStockObject(NULL_BRUSH), false);
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

void CDrawContext::drawEllipse(const CRect& rect, CDrawStyle style)
{
    if (!dc || rect.isEmpty())
        return;
    const bool fill = style != kDrawStroked && visible(fillColor);
    const bool stroke = style != kDrawFilled && visible(frameColor);
    if (!fill && !stroke)
        return;
    Selected pen(dc, stroke ? penFor(dc, lineWidth, frameColor) : GetStockObject(NULL_PEN), stroke && lineWidth != 1);
    Selected brush(dc, fill ? brushFor(dc, fillColor) : GetStockObject(NULL_BRUSH), false);
    Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
}

void CDrawContext::setFont(CFont id, long size, long style)
{
    id = (id >= 0 && id < kNumStandardFonts) ? id : kSystemFont;
    size = size > 0 ? size : guikit::standardFontSize(id);
    // The font in the context already is kept: a draw that sets it again makes no new one.
    if (font && id == fontID && size == fontSize && style == fontStyle)
        return;
    fontID = id;
    fontSize = size;
    fontStyle = style;
    selectFont();
}

void CDrawContext::selectFont()
{
    if (!dc)
        return;
    HFONT made = guikit::createFont(fontID, fontSize, fontStyle);
    if (!made)
        return;
    const HGDIOBJ previous = SelectObject(dc, made);
    if (font) {
        DeleteObject(font);
    } else {
        originalFont = previous;
    }
    font = made;
}

long CDrawContext::getStringWidth(const char* text)
{
    if (!dc || !text)
        return 0;
    if (!font)
        setFont(fontID, fontSize, fontStyle);
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, text, static_cast<int>(lstrlenA(text)), &extent);
    return extent.cx;
}

void CDrawContext::drawString(const char* text, const CRect& rect, short opaque, CHoriTxtAlign hAlign)
{
    if (!dc || !text || !meetsClip(rect))
        return;
    if (opaque)
        fillRect(rect);
    if (!visible(fontColor))
        return;
    if (!font)
        setFont(fontID, fontSize, fontStyle);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (hAlign == kLeftText)
        format |= DT_LEFT;
    else if (hAlign == kRightText)
        format |= DT_RIGHT;
    else
        format |= DT_CENTER;
    RECT r = {rect.left, rect.top, rect.right, rect.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, guikit::toColorRef(fontColor));
    DrawTextA(dc, text, -1, &r, format);
}

void CDrawContext::setClipRect(const CRect& clip)
{
    clipRect = clip;
    if (!dc)
        return;
    // No region object is made: the DC's clip is replaced by the rectangle alone.
    SelectClipRgn(dc, nullptr);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
}

void CDrawContext::resetClipRect()
{
    clipRect = wholeArea;
    if (dc)
        SelectClipRgn(dc, nullptr);
}

long CDrawContext::getMouseButtons()
{
    return getSystemInput()->getMouseButtons();
}

void CDrawContext::getMouseLocation(CPoint& point)
{
    HWND where = (frame && frame->getWindowHandle()) ? frame->getWindowHandle() : window;
    point = getSystemInput()->getMousePosition(where);
}

HDC COffscreenContext::makeMemoryDC()
{
    return CreateCompatibleDC(nullptr);
}

COffscreenContext::COffscreenContext(CFrame* frame, long width, long height, const CColor& backgroundColor)
    : CDrawContext(frame, makeMemoryDC(), CRect(0, 0, width, height)), width(width), height(height)
{
    HDC memory = getSystemContext();
    if (!memory)
        return;
    bitmap = guikit::createDibSection(width, height);
    if (!bitmap)
        return;
    originalBitmap = SelectObject(memory, bitmap);
    const RECT all = {0, 0, width, height};
    FillRect(memory, &all, static_cast<HBRUSH>(brushFor(memory, backgroundColor)));
}

COffscreenContext::~COffscreenContext()
{
    HDC memory = getSystemContext();
    releaseFont();
    if (!memory)
        return;
    SelectClipRgn(memory, nullptr);
    if (bitmap) {
        SelectObject(memory, originalBitmap);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    detachDC();
}

void COffscreenContext::copyFrom(CDrawContext* dest, const CRect& destRect, const CPoint& srcOffset)
{
    if (!dest || !dest->getSystemContext() || !bitmap)
        return;
    const guikit::Blit b = guikit::clipToSource(destRect, srcOffset, width, height);
    if (b.isEmpty())
        return;
    BitBlt(dest->getSystemContext(), b.x, b.y, b.width, b.height, getSystemContext(), b.sx, b.sy, SRCCOPY);
}
