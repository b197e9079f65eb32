#include "ModuleDrawing.h"

#include "ImportSlots.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

bool gDrawing = true;

// The functions the stand-ins forward to, resolved from the system's DLLs.
struct RealFunctions {
    decltype(&::BitBlt) bitBlt;
    decltype(&::StretchBlt) stretchBlt;
    decltype(&::PatBlt) patBlt;
    decltype(&::MaskBlt) maskBlt;
    decltype(&::PlgBlt) plgBlt;
    decltype(&::GdiTransparentBlt) gdiTransparentBlt;
    decltype(&::GdiAlphaBlend) gdiAlphaBlend;
    decltype(&::GdiGradientFill) gdiGradientFill;
    decltype(&::TransparentBlt) transparentBlt;
    decltype(&::AlphaBlend) alphaBlend;
    decltype(&::GradientFill) gradientFill;
    decltype(&::StretchDIBits) stretchDIBits;
    decltype(&::SetDIBitsToDevice) setDIBitsToDevice;
    decltype(&::SetDIBits) setDIBits;
    decltype(&::SetBitmapBits) setBitmapBits;
    decltype(&::SetPixel) setPixel;
    decltype(&::SetPixelV) setPixelV;
    decltype(&::FillRgn) fillRgn;
    decltype(&::PaintRgn) paintRgn;
    decltype(&::FrameRgn) frameRgn;
    decltype(&::InvertRgn) invertRgn;
    decltype(&::Rectangle) rectangle;
    decltype(&::RoundRect) roundRect;
    decltype(&::Ellipse) ellipse;
    decltype(&::Chord) chord;
    decltype(&::Pie) pie;
    decltype(&::Arc) arc;
    decltype(&::Polygon) polygon;
    decltype(&::PolyPolygon) polyPolygon;
    decltype(&::Polyline) polyline;
    decltype(&::PolyPolyline) polyPolyline;
    decltype(&::PolyBezier) polyBezier;
    decltype(&::PolylineTo) polylineTo;
    decltype(&::PolyBezierTo) polyBezierTo;
    decltype(&::LineTo) lineTo;
    decltype(&::FillPath) fillPath;
    decltype(&::StrokePath) strokePath;
    decltype(&::StrokeAndFillPath) strokeAndFillPath;
    decltype(&::ExtFloodFill) extFloodFill;
    decltype(&::FloodFill) floodFill;
    decltype(&::TextOutA) textOutA;
    decltype(&::TextOutW) textOutW;
    decltype(&::ExtTextOutA) extTextOutA;
    decltype(&::ExtTextOutW) extTextOutW;
    decltype(&::FillRect) fillRect;
    decltype(&::FrameRect) frameRect;
    decltype(&::InvertRect) invertRect;
    decltype(&::DrawFocusRect) drawFocusRect;
    decltype(&::DrawEdge) drawEdge;
    decltype(&::DrawFrameControl) drawFrameControl;
    decltype(&::DrawIcon) drawIcon;
    decltype(&::DrawIconEx) drawIconEx;
    decltype(&::DrawTextA) drawTextA;
    decltype(&::DrawTextW) drawTextW;
    decltype(&::DrawTextExA) drawTextExA;
    decltype(&::DrawTextExW) drawTextExW;
    decltype(&::GetDC) getDC;
    decltype(&::ReleaseDC) releaseDC;
    decltype(&::SelectClipRgn) selectClipRgn;
    decltype(&::IntersectClipRect) intersectClipRect;
    decltype(&::ExtSelectClipRgn) extSelectClipRgn;
    decltype(&::ExcludeClipRect) excludeClipRect;
    decltype(&::OffsetClipRgn) offsetClipRgn;
    decltype(&::SelectClipPath) selectClipPath;
    decltype(&::GetClipBox) getClipBox;
    decltype(&::GetClipRgn) getClipRgn;
    decltype(&::GetRandomRgn) getRandomRgn;
    decltype(&::GetMetaRgn) getMetaRgn;
    decltype(&::SetMetaRgn) setMetaRgn;
    decltype(&::RectVisible) rectVisible;
    decltype(&::PtVisible) ptVisible;
    decltype(&::SaveDC) saveDC;
    decltype(&::RestoreDC) restoreDC;
    decltype(&::SelectObject) selectObject;
    decltype(&::DeleteDC) deleteDC;
    decltype(&::SetViewportOrgEx) setViewportOrgEx;
    decltype(&::SetWindowOrgEx) setWindowOrgEx;
    decltype(&::OffsetViewportOrgEx) offsetViewportOrgEx;
    decltype(&::OffsetWindowOrgEx) offsetWindowOrgEx;
    decltype(&::SetViewportExtEx) setViewportExtEx;
    decltype(&::SetWindowExtEx) setWindowExtEx;
    decltype(&::ScaleViewportExtEx) scaleViewportExtEx;
    decltype(&::ScaleWindowExtEx) scaleWindowExtEx;
    decltype(&::SetMapMode) setMapMode;
    decltype(&::SetWorldTransform) setWorldTransform;
    decltype(&::ModifyWorldTransform) modifyWorldTransform;
    decltype(&::SetGraphicsMode) setGraphicsMode;
    decltype(&::SetLayout) setLayout;
    decltype(&::EndPaint) endPaint;
};

RealFunctions gReal = {};
decltype(&::GetProcAddress) gRealGetProcAddress = nullptr;

// Setting a DC's clip takes a round of Wine's region code, and the kit sets it for each view it
// draws, also while drawing is off, when no pixel reads it. So a clip that replaces the DC's by
// a rectangle (taken away, then limited) is noted only, and set on the DC when drawing is on
// again, or just before a call that reads or changes the clip or the coordinates it is in.
struct DeferredClip {
    HDC dc;
    bool limited; // else the DC is not clipped
    RECT area;    // in the DC's coordinates when it was given
};

const int kDeferredClips = 16;
DeferredClip gDeferred[kDeferredClips];
int gDeferredCount = 0;

// What the system's calls answer, by whether the clip they leave is empty; asked once.
struct ClipAnswers {
    int taken;    // the clip taken away
    int first[2]; // a DC without a clip limited to a rectangle
    int again[2]; // a clipped DC limited further
};
ClipAnswers gAnswers = {};

DeferredClip* DeferredFor(HDC dc)
{
    for (int k = 0; k < gDeferredCount; ++k)
        if (gDeferred[k].dc == dc)
            return &gDeferred[k];
    return nullptr;
}

void Forget(DeferredClip* clip)
{
    *clip = gDeferred[--gDeferredCount];
}

void Apply(HDC dc)
{
    DeferredClip* clip = DeferredFor(dc);
    if (!clip)
        return;
    gReal.selectClipRgn(dc, nullptr);
    if (clip->limited)
        gReal.intersectClipRect(dc, clip->area.left, clip->area.top, clip->area.right, clip->area.bottom);
    Forget(clip);
}

void ApplyAll()
{
    while (gDeferredCount > 0)
        Apply(gDeferred[gDeferredCount - 1].dc);
}

// A DC that draws on a surface, in coordinates whose rectangles are empty when the DC's are.
bool MayDefer(HDC dc)
{
    const DWORD type = GetObjectType(dc);
    return (type == OBJ_DC || type == OBJ_MEMDC) && GetMapMode(dc) == MM_TEXT && GetGraphicsMode(dc) == GM_COMPATIBLE;
}

bool IsEmpty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

void AskClipAnswers()
{
    HDC dc = CreateCompatibleDC(nullptr);
    gAnswers.taken = gReal.selectClipRgn(dc, nullptr);
    gAnswers.first[0] = gReal.intersectClipRect(dc, 0, 0, 1, 1);
    gAnswers.again[0] = gReal.intersectClipRect(dc, 0, 0, 1, 1);
    gAnswers.again[1] = gReal.intersectClipRect(dc, 1, 1, 2, 2);
    gReal.selectClipRgn(dc, nullptr);
    gAnswers.first[1] = gReal.intersectClipRect(dc, 0, 0, 0, 0);
    DeleteDC(dc);
}

int WINAPI GatedSelectClipRgn(HDC dc, HRGN region)
{
    if (gDrawing || region || !MayDefer(dc)) {
        Apply(dc);
        return gReal.selectClipRgn(dc, region);
    }
    DeferredClip* clip = DeferredFor(dc);
    if (!clip && gDeferredCount == kDeferredClips)
        return gReal.selectClipRgn(dc, region);
    if (!clip)
        clip = &gDeferred[gDeferredCount++];
    *clip = {dc, false, {0, 0, 0, 0}};
    return gAnswers.taken;
}

// Only a clip that is known in whole is limited here: one noted as taken away first. The DC may
// still defer it: a change of its coordinates would have set the clip noted.
int WINAPI GatedIntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DeferredClip* clip = gDrawing ? nullptr : DeferredFor(dc);
    if (!clip || left > right || top > bottom) {
        Apply(dc);
        return gReal.intersectClipRect(dc, left, top, right, bottom);
    }
    const RECT given = {left, top, right, bottom};
    if (!clip->limited) {
        clip->limited = true;
        clip->area = given;
        return gAnswers.first[IsEmpty(given)];
    }
    RECT both = {std::max(clip->area.left, given.left), std::max(clip->area.top, given.top),
                 std::min(clip->area.right, given.right), std::min(clip->area.bottom, given.bottom)};
    if (IsEmpty(both))
        both = {0, 0, 0, 0};
    clip->area = both;
    return gAnswers.again[IsEmpty(both)];
}

// The calls that read or change a DC's clip, or the coordinates a noted clip is in, or end
// the DC, find the clip set.
int WINAPI GatedExtSelectClipRgn(HDC dc, HRGN region, int mode)
{
    Apply(dc);
    return gReal.extSelectClipRgn(dc, region, mode);
}

int WINAPI GatedExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    Apply(dc);
    return gReal.excludeClipRect(dc, left, top, right, bottom);
}

int WINAPI GatedOffsetClipRgn(HDC dc, int x, int y)
{
    Apply(dc);
    return gReal.offsetClipRgn(dc, x, y);
}

BOOL WINAPI GatedSelectClipPath(HDC dc, int mode)
{
    Apply(dc);
    return gReal.selectClipPath(dc, mode);
}

int WINAPI GatedGetClipBox(HDC dc, LPRECT box)
{
    Apply(dc);
    return gReal.getClipBox(dc, box);
}

int WINAPI GatedGetClipRgn(HDC dc, HRGN region)
{
    Apply(dc);
    return gReal.getClipRgn(dc, region);
}

int WINAPI GatedGetRandomRgn(HDC dc, HRGN region, INT which)
{
    Apply(dc);
    return gReal.getRandomRgn(dc, region, which);
}

int WINAPI GatedGetMetaRgn(HDC dc, HRGN region)
{
    Apply(dc);
    return gReal.getMetaRgn(dc, region);
}

int WINAPI GatedSetMetaRgn(HDC dc)
{
    Apply(dc);
    return gReal.setMetaRgn(dc);
}

BOOL WINAPI GatedRectVisible(HDC dc, const RECT* area)
{
    Apply(dc);
    return gReal.rectVisible(dc, area);
}

BOOL WINAPI GatedPtVisible(HDC dc, int x, int y)
{
    Apply(dc);
    return gReal.ptVisible(dc, x, y);
}

int WINAPI GatedSaveDC(HDC dc)
{
    Apply(dc);
    return gReal.saveDC(dc);
}

BOOL WINAPI GatedRestoreDC(HDC dc, int saved)
{
    Apply(dc);
    return gReal.restoreDC(dc, saved);
}

// Selecting a region sets the clip; pens, brushes, fonts and bitmaps leave it.
HGDIOBJ WINAPI GatedSelectObject(HDC dc, HGDIOBJ object)
{
    if (gDeferredCount > 0 && GetObjectType(object) == OBJ_REGION)
        Apply(dc);
    return gReal.selectObject(dc, object);
}

BOOL WINAPI GatedDeleteDC(HDC dc)
{
    if (DeferredClip* clip = DeferredFor(dc))
        Forget(clip);
    return gReal.deleteDC(dc);
}

BOOL WINAPI GatedSetViewportOrgEx(HDC dc, int x, int y, LPPOINT was)
{
    Apply(dc);
    return gReal.setViewportOrgEx(dc, x, y, was);
}

BOOL WINAPI GatedSetWindowOrgEx(HDC dc, int x, int y, LPPOINT was)
{
    Apply(dc);
    return gReal.setWindowOrgEx(dc, x, y, was);
}

BOOL WINAPI GatedOffsetViewportOrgEx(HDC dc, int x, int y, LPPOINT was)
{
    Apply(dc);
    return gReal.offsetViewportOrgEx(dc, x, y, was);
}

BOOL WINAPI GatedOffsetWindowOrgEx(HDC dc, int x, int y, LPPOINT was)
{
    Apply(dc);
    return gReal.offsetWindowOrgEx(dc, x, y, was);
}

BOOL WINAPI GatedSetViewportExtEx(HDC dc, int x, int y, LPSIZE was)
{
    Apply(dc);
    return gReal.setViewportExtEx(dc, x, y, was);
}

BOOL WINAPI GatedSetWindowExtEx(HDC dc, int x, int y, LPSIZE was)
{
    Apply(dc);
    return gReal.setWindowExtEx(dc, x, y, was);
}

BOOL WINAPI GatedScaleViewportExtEx(HDC dc, int xn, int xd, int yn, int yd, LPSIZE was)
{
    Apply(dc);
    return gReal.scaleViewportExtEx(dc, xn, xd, yn, yd, was);
}

BOOL WINAPI GatedScaleWindowExtEx(HDC dc, int xn, int xd, int yn, int yd, LPSIZE was)
{
    Apply(dc);
    return gReal.scaleWindowExtEx(dc, xn, xd, yn, yd, was);
}

int WINAPI GatedSetMapMode(HDC dc, int mode)
{
    Apply(dc);
    return gReal.setMapMode(dc, mode);
}

BOOL WINAPI GatedSetWorldTransform(HDC dc, const XFORM* transform)
{
    Apply(dc);
    return gReal.setWorldTransform(dc, transform);
}

BOOL WINAPI GatedModifyWorldTransform(HDC dc, const XFORM* transform, DWORD mode)
{
    Apply(dc);
    return gReal.modifyWorldTransform(dc, transform, mode);
}

int WINAPI GatedSetGraphicsMode(HDC dc, int mode)
{
    Apply(dc);
    return gReal.setGraphicsMode(dc, mode);
}

DWORD WINAPI GatedSetLayout(HDC dc, DWORD layout)
{
    Apply(dc);
    return gReal.setLayout(dc, layout);
}

// Text output that starts at the current position moves it, which later drawing reads.
bool MovesPen(HDC dc)
{
    return (GetTextAlign(dc) & TA_UPDATECP) != 0;
}

// A path is discarded by the call that strokes or fills it, whether or not it draws.
BOOL DiscardPath(HDC dc)
{
    return AbortPath(dc);
}

// The pen ends on the last point of a figure drawn from the current position.
BOOL PenToLast(HDC dc, const POINT* points, DWORD count)
{
    return count == 0 || MoveToEx(dc, points[count - 1].x, points[count - 1].y, nullptr);
}

BOOL WINAPI GatedBitBlt(HDC dc, int x, int y, int w, int h, HDC source, int sx, int sy, DWORD rop)
{
    return gDrawing ? gReal.bitBlt(dc, x, y, w, h, source, sx, sy, rop) : TRUE;
}

BOOL WINAPI GatedStretchBlt(HDC dc, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, DWORD rop)
{
    return gDrawing ? gReal.stretchBlt(dc, x, y, w, h, source, sx, sy, sw, sh, rop) : TRUE;
}

BOOL WINAPI GatedPatBlt(HDC dc, int x, int y, int w, int h, DWORD rop)
{
    return gDrawing ? gReal.patBlt(dc, x, y, w, h, rop) : TRUE;
}

BOOL WINAPI GatedMaskBlt(HDC dc, int x, int y, int w, int h, HDC source, int sx, int sy, HBITMAP mask, int mx, int my,
                         DWORD rop)
{
    return gDrawing ? gReal.maskBlt(dc, x, y, w, h, source, sx, sy, mask, mx, my, rop) : TRUE;
}

BOOL WINAPI GatedPlgBlt(HDC dc, const POINT* corners, HDC source, int sx, int sy, int w, int h, HBITMAP mask, int mx,
                        int my)
{
    return gDrawing ? gReal.plgBlt(dc, corners, source, sx, sy, w, h, mask, mx, my) : TRUE;
}

BOOL WINAPI GatedGdiTransparentBlt(HDC dc, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh,
                                   UINT key)
{
    return gDrawing ? gReal.gdiTransparentBlt(dc, x, y, w, h, source, sx, sy, sw, sh, key) : TRUE;
}

BOOL WINAPI GatedGdiAlphaBlend(HDC dc, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh,
                               BLENDFUNCTION blend)
{
    return gDrawing ? gReal.gdiAlphaBlend(dc, x, y, w, h, source, sx, sy, sw, sh, blend) : TRUE;
}

BOOL WINAPI GatedGdiGradientFill(HDC dc, PTRIVERTEX vertices, ULONG count, PVOID mesh, ULONG meshCount, ULONG mode)
{
    return gDrawing ? gReal.gdiGradientFill(dc, vertices, count, mesh, meshCount, mode) : TRUE;
}

BOOL WINAPI GatedTransparentBlt(HDC dc, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh,
                                UINT key)
{
    return gDrawing ? gReal.transparentBlt(dc, x, y, w, h, source, sx, sy, sw, sh, key) : TRUE;
}

BOOL WINAPI GatedAlphaBlend(HDC dc, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh,
                            BLENDFUNCTION blend)
{
    return gDrawing ? gReal.alphaBlend(dc, x, y, w, h, source, sx, sy, sw, sh, blend) : TRUE;
}

BOOL WINAPI GatedGradientFill(HDC dc, PTRIVERTEX vertices, ULONG count, PVOID mesh, ULONG meshCount, ULONG mode)
{
    return gDrawing ? gReal.gradientFill(dc, vertices, count, mesh, meshCount, mode) : TRUE;
}

// The DIB calls answer the number of rows they would have copied.
int WINAPI GatedStretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const VOID* bits,
                              const BITMAPINFO* info, UINT usage, DWORD rop)
{
    return gDrawing ? gReal.stretchDIBits(dc, x, y, w, h, sx, sy, sw, sh, bits, info, usage, rop) : std::abs(sh);
}

int WINAPI GatedSetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT firstRow, UINT rows,
                                  const VOID* bits, const BITMAPINFO* info, UINT usage)
{
    return gDrawing ? gReal.setDIBitsToDevice(dc, x, y, w, h, sx, sy, firstRow, rows, bits, info, usage)
                    : static_cast<int>(rows);
}

int WINAPI GatedSetDIBits(HDC dc, HBITMAP bitmap, UINT firstRow, UINT rows, const VOID* bits, const BITMAPINFO* info,
                          UINT usage)
{
    return gDrawing ? gReal.setDIBits(dc, bitmap, firstRow, rows, bits, info, usage) : static_cast<int>(rows);
}

LONG WINAPI GatedSetBitmapBits(HBITMAP bitmap, DWORD size, const VOID* bits)
{
    return gDrawing ? gReal.setBitmapBits(bitmap, size, bits) : static_cast<LONG>(size);
}

COLORREF WINAPI GatedSetPixel(HDC dc, int x, int y, COLORREF colour)
{
    return gDrawing ? gReal.setPixel(dc, x, y, colour) : colour;
}

BOOL WINAPI GatedSetPixelV(HDC dc, int x, int y, COLORREF colour)
{
    return gDrawing ? gReal.setPixelV(dc, x, y, colour) : TRUE;
}

BOOL WINAPI GatedFillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    return gDrawing ? gReal.fillRgn(dc, region, brush) : TRUE;
}

BOOL WINAPI GatedPaintRgn(HDC dc, HRGN region)
{
    return gDrawing ? gReal.paintRgn(dc, region) : TRUE;
}

BOOL WINAPI GatedFrameRgn(HDC dc, HRGN region, HBRUSH brush, int w, int h)
{
    return gDrawing ? gReal.frameRgn(dc, region, brush, w, h) : TRUE;
}

BOOL WINAPI GatedInvertRgn(HDC dc, HRGN region)
{
    return gDrawing ? gReal.invertRgn(dc, region) : TRUE;
}

BOOL WINAPI GatedRectangle(HDC dc, int left, int top, int right, int bottom)
{
    return gDrawing ? gReal.rectangle(dc, left, top, right, bottom) : TRUE;
}

BOOL WINAPI GatedRoundRect(HDC dc, int left, int top, int right, int bottom, int w, int h)
{
    return gDrawing ? gReal.roundRect(dc, left, top, right, bottom, w, h) : TRUE;
}

BOOL WINAPI GatedEllipse(HDC dc, int left, int top, int right, int bottom)
{
    return gDrawing ? gReal.ellipse(dc, left, top, right, bottom) : TRUE;
}

BOOL WINAPI GatedChord(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    return gDrawing ? gReal.chord(dc, left, top, right, bottom, x1, y1, x2, y2) : TRUE;
}

BOOL WINAPI GatedPie(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    return gDrawing ? gReal.pie(dc, left, top, right, bottom, x1, y1, x2, y2) : TRUE;
}

BOOL WINAPI GatedArc(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    return gDrawing ? gReal.arc(dc, left, top, right, bottom, x1, y1, x2, y2) : TRUE;
}

BOOL WINAPI GatedPolygon(HDC dc, const POINT* points, int count)
{
    return gDrawing ? gReal.polygon(dc, points, count) : TRUE;
}

BOOL WINAPI GatedPolyPolygon(HDC dc, const POINT* points, const INT* counts, int figures)
{
    return gDrawing ? gReal.polyPolygon(dc, points, counts, figures) : TRUE;
}

BOOL WINAPI GatedPolyline(HDC dc, const POINT* points, int count)
{
    return gDrawing ? gReal.polyline(dc, points, count) : TRUE;
}

BOOL WINAPI GatedPolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD figures)
{
    return gDrawing ? gReal.polyPolyline(dc, points, counts, figures) : TRUE;
}

BOOL WINAPI GatedPolyBezier(HDC dc, const POINT* points, DWORD count)
{
    return gDrawing ? gReal.polyBezier(dc, points, count) : TRUE;
}

BOOL WINAPI GatedPolylineTo(HDC dc, const POINT* points, DWORD count)
{
    return gDrawing ? gReal.polylineTo(dc, points, count) : PenToLast(dc, points, count);
}

BOOL WINAPI GatedPolyBezierTo(HDC dc, const POINT* points, DWORD count)
{
    return gDrawing ? gReal.polyBezierTo(dc, points, count) : PenToLast(dc, points, count);
}

BOOL WINAPI GatedLineTo(HDC dc, int x, int y)
{
    return gDrawing ? gReal.lineTo(dc, x, y) : MoveToEx(dc, x, y, nullptr);
}

BOOL WINAPI GatedFillPath(HDC dc)
{
    return gDrawing ? gReal.fillPath(dc) : DiscardPath(dc);
}

BOOL WINAPI GatedStrokePath(HDC dc)
{
    return gDrawing ? gReal.strokePath(dc) : DiscardPath(dc);
}

BOOL WINAPI GatedStrokeAndFillPath(HDC dc)
{
    return gDrawing ? gReal.strokeAndFillPath(dc) : DiscardPath(dc);
}

BOOL WINAPI GatedExtFloodFill(HDC dc, int x, int y, COLORREF colour, UINT type)
{
    return gDrawing ? gReal.extFloodFill(dc, x, y, colour, type) : TRUE;
}

BOOL WINAPI GatedFloodFill(HDC dc, int x, int y, COLORREF colour)
{
    return gDrawing ? gReal.floodFill(dc, x, y, colour) : TRUE;
}

BOOL WINAPI GatedTextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    if (!gDrawing && !MovesPen(dc))
        return TRUE;
    Apply(dc);
    return gReal.textOutA(dc, x, y, text, length);
}

BOOL WINAPI GatedTextOutW(HDC dc, int x, int y, LPCWSTR text, int length)
{
    if (!gDrawing && !MovesPen(dc))
        return TRUE;
    Apply(dc);
    return gReal.textOutW(dc, x, y, text, length);
}

BOOL WINAPI GatedExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* area, LPCSTR text, UINT length,
                             const INT* advances)
{
    if (!gDrawing && !MovesPen(dc))
        return TRUE;
    Apply(dc);
    return gReal.extTextOutA(dc, x, y, options, area, text, length, advances);
}

BOOL WINAPI GatedExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* area, LPCWSTR text, UINT length,
                             const INT* advances)
{
    if (!gDrawing && !MovesPen(dc))
        return TRUE;
    Apply(dc);
    return gReal.extTextOutW(dc, x, y, options, area, text, length, advances);
}

int WINAPI GatedFillRect(HDC dc, const RECT* area, HBRUSH brush)
{
    return gDrawing ? gReal.fillRect(dc, area, brush) : 1;
}

int WINAPI GatedFrameRect(HDC dc, const RECT* area, HBRUSH brush)
{
    return gDrawing ? gReal.frameRect(dc, area, brush) : 1;
}

BOOL WINAPI GatedInvertRect(HDC dc, const RECT* area)
{
    return gDrawing ? gReal.invertRect(dc, area) : TRUE;
}

BOOL WINAPI GatedDrawFocusRect(HDC dc, const RECT* area)
{
    return gDrawing ? gReal.drawFocusRect(dc, area) : TRUE;
}

// With BF_ADJUST the call also shrinks the rectangle by the edge it draws.
BOOL WINAPI GatedDrawEdge(HDC dc, LPRECT area, UINT edge, UINT flags)
{
    if (!gDrawing && !(flags & BF_ADJUST))
        return TRUE;
    Apply(dc);
    return gReal.drawEdge(dc, area, edge, flags);
}

BOOL WINAPI GatedDrawFrameControl(HDC dc, LPRECT area, UINT type, UINT state)
{
    return gDrawing ? gReal.drawFrameControl(dc, area, type, state) : TRUE;
}

BOOL WINAPI GatedDrawIcon(HDC dc, int x, int y, HICON icon)
{
    return gDrawing ? gReal.drawIcon(dc, x, y, icon) : TRUE;
}

BOOL WINAPI GatedDrawIconEx(HDC dc, int x, int y, HICON icon, int w, int h, UINT step, HBRUSH background, UINT flags)
{
    return gDrawing ? gReal.drawIconEx(dc, x, y, icon, w, h, step, background, flags) : TRUE;
}

// A text drawn answers its height, which no caller reads but for success (measuring it would
// cost what drawing it does); measuring (DT_CALCRECT) and the calls that hand back more always run.
int WINAPI GatedDrawTextA(HDC dc, LPCSTR text, int length, LPRECT area, UINT format)
{
    if (gDrawing || (format & DT_CALCRECT)) {
        Apply(dc);
        return gReal.drawTextA(dc, text, length, area, format);
    }
    return 1;
}

int WINAPI GatedDrawTextW(HDC dc, LPCWSTR text, int length, LPRECT area, UINT format)
{
    if (gDrawing || (format & DT_CALCRECT)) {
        Apply(dc);
        return gReal.drawTextW(dc, text, length, area, format);
    }
    return 1;
}

int WINAPI GatedDrawTextExA(HDC dc, LPSTR text, int length, LPRECT area, UINT format, LPDRAWTEXTPARAMS parameters)
{
    if (gDrawing || (format & (DT_CALCRECT | DT_MODIFYSTRING)) || parameters) {
        Apply(dc);
        return gReal.drawTextExA(dc, text, length, area, format, parameters);
    }
    return 1;
}

int WINAPI GatedDrawTextExW(HDC dc, LPWSTR text, int length, LPRECT area, UINT format, LPDRAWTEXTPARAMS parameters)
{
    if (gDrawing || (format & (DT_CALCRECT | DT_MODIFYSTRING)) || parameters) {
        Apply(dc);
        return gReal.drawTextExW(dc, text, length, area, format, parameters);
    }
    return 1;
}

// Getting a window's DC asks Wine's server for the window's visible region, which costs more than
// the drawing it serves. While drawing is off every window's DC is one memory DC that reaches no
// window; what the module selects into it stays there until the module selects it out again.
HDC gWindowStandIn = nullptr;

HDC WINAPI GatedGetDC(HWND window)
{
    if (gDrawing || !window)
        return gReal.getDC(window);
    if (!gWindowStandIn)
        gWindowStandIn = CreateCompatibleDC(nullptr);
    return gWindowStandIn;
}

int WINAPI GatedReleaseDC(HWND window, HDC dc)
{
    if (dc && dc == gWindowStandIn)
        return 1;
    Apply(dc);
    return gReal.releaseDC(window, dc);
}

BOOL WINAPI GatedEndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint)
        Apply(paint->hdc);
    return gReal.endPaint(window, paint);
}

struct Gate {
    const char* dll;
    const char* function;
    DWORD standIn;
    void** real; // where the stand-in finds the function it forwards to
};

// The stand-in and the function it stands for have one type, so a wrong signature does not build.
template <typename Function>
Gate MakeGate(const char* dll, const char* function, Function standIn, Function* real)
{
    return {dll, function, reinterpret_cast<DWORD>(standIn), reinterpret_cast<void**>(real)};
}

const std::vector<Gate>& Gates()
{
    static const std::vector<Gate> gates = {
        MakeGate("gdi32.dll", "BitBlt", &GatedBitBlt, &gReal.bitBlt),
        MakeGate("gdi32.dll", "StretchBlt", &GatedStretchBlt, &gReal.stretchBlt),
        MakeGate("gdi32.dll", "PatBlt", &GatedPatBlt, &gReal.patBlt),
        MakeGate("gdi32.dll", "MaskBlt", &GatedMaskBlt, &gReal.maskBlt),
        MakeGate("gdi32.dll", "PlgBlt", &GatedPlgBlt, &gReal.plgBlt),
        MakeGate("gdi32.dll", "GdiTransparentBlt", &GatedGdiTransparentBlt, &gReal.gdiTransparentBlt),
        MakeGate("gdi32.dll", "GdiAlphaBlend", &GatedGdiAlphaBlend, &gReal.gdiAlphaBlend),
        MakeGate("gdi32.dll", "GdiGradientFill", &GatedGdiGradientFill, &gReal.gdiGradientFill),
        MakeGate("msimg32.dll", "TransparentBlt", &GatedTransparentBlt, &gReal.transparentBlt),
        MakeGate("msimg32.dll", "AlphaBlend", &GatedAlphaBlend, &gReal.alphaBlend),
        MakeGate("msimg32.dll", "GradientFill", &GatedGradientFill, &gReal.gradientFill),
        MakeGate("gdi32.dll", "StretchDIBits", &GatedStretchDIBits, &gReal.stretchDIBits),
        MakeGate("gdi32.dll", "SetDIBitsToDevice", &GatedSetDIBitsToDevice, &gReal.setDIBitsToDevice),
        MakeGate("gdi32.dll", "SetDIBits", &GatedSetDIBits, &gReal.setDIBits),
        MakeGate("gdi32.dll", "SetBitmapBits", &GatedSetBitmapBits, &gReal.setBitmapBits),
        MakeGate("gdi32.dll", "SetPixel", &GatedSetPixel, &gReal.setPixel),
        MakeGate("gdi32.dll", "SetPixelV", &GatedSetPixelV, &gReal.setPixelV),
        MakeGate("gdi32.dll", "FillRgn", &GatedFillRgn, &gReal.fillRgn),
        MakeGate("gdi32.dll", "PaintRgn", &GatedPaintRgn, &gReal.paintRgn),
        MakeGate("gdi32.dll", "FrameRgn", &GatedFrameRgn, &gReal.frameRgn),
        MakeGate("gdi32.dll", "InvertRgn", &GatedInvertRgn, &gReal.invertRgn),
        MakeGate("gdi32.dll", "Rectangle", &GatedRectangle, &gReal.rectangle),
        MakeGate("gdi32.dll", "RoundRect", &GatedRoundRect, &gReal.roundRect),
        MakeGate("gdi32.dll", "Ellipse", &GatedEllipse, &gReal.ellipse),
        MakeGate("gdi32.dll", "Chord", &GatedChord, &gReal.chord),
        MakeGate("gdi32.dll", "Pie", &GatedPie, &gReal.pie),
        MakeGate("gdi32.dll", "Arc", &GatedArc, &gReal.arc),
        MakeGate("gdi32.dll", "Polygon", &GatedPolygon, &gReal.polygon),
        MakeGate("gdi32.dll", "PolyPolygon", &GatedPolyPolygon, &gReal.polyPolygon),
        MakeGate("gdi32.dll", "Polyline", &GatedPolyline, &gReal.polyline),
        MakeGate("gdi32.dll", "PolyPolyline", &GatedPolyPolyline, &gReal.polyPolyline),
        MakeGate("gdi32.dll", "PolyBezier", &GatedPolyBezier, &gReal.polyBezier),
        MakeGate("gdi32.dll", "PolylineTo", &GatedPolylineTo, &gReal.polylineTo),
        MakeGate("gdi32.dll", "PolyBezierTo", &GatedPolyBezierTo, &gReal.polyBezierTo),
        MakeGate("gdi32.dll", "LineTo", &GatedLineTo, &gReal.lineTo),
        MakeGate("gdi32.dll", "FillPath", &GatedFillPath, &gReal.fillPath),
        MakeGate("gdi32.dll", "StrokePath", &GatedStrokePath, &gReal.strokePath),
        MakeGate("gdi32.dll", "StrokeAndFillPath", &GatedStrokeAndFillPath, &gReal.strokeAndFillPath),
        MakeGate("gdi32.dll", "ExtFloodFill", &GatedExtFloodFill, &gReal.extFloodFill),
        MakeGate("gdi32.dll", "FloodFill", &GatedFloodFill, &gReal.floodFill),
        MakeGate("gdi32.dll", "TextOutA", &GatedTextOutA, &gReal.textOutA),
        MakeGate("gdi32.dll", "TextOutW", &GatedTextOutW, &gReal.textOutW),
        MakeGate("gdi32.dll", "ExtTextOutA", &GatedExtTextOutA, &gReal.extTextOutA),
        MakeGate("gdi32.dll", "ExtTextOutW", &GatedExtTextOutW, &gReal.extTextOutW),
        MakeGate("user32.dll", "FillRect", &GatedFillRect, &gReal.fillRect),
        MakeGate("user32.dll", "FrameRect", &GatedFrameRect, &gReal.frameRect),
        MakeGate("user32.dll", "InvertRect", &GatedInvertRect, &gReal.invertRect),
        MakeGate("user32.dll", "DrawFocusRect", &GatedDrawFocusRect, &gReal.drawFocusRect),
        MakeGate("user32.dll", "DrawEdge", &GatedDrawEdge, &gReal.drawEdge),
        MakeGate("user32.dll", "DrawFrameControl", &GatedDrawFrameControl, &gReal.drawFrameControl),
        MakeGate("user32.dll", "DrawIcon", &GatedDrawIcon, &gReal.drawIcon),
        MakeGate("user32.dll", "DrawIconEx", &GatedDrawIconEx, &gReal.drawIconEx),
        MakeGate("user32.dll", "DrawTextA", &GatedDrawTextA, &gReal.drawTextA),
        MakeGate("user32.dll", "DrawTextW", &GatedDrawTextW, &gReal.drawTextW),
        MakeGate("user32.dll", "DrawTextExA", &GatedDrawTextExA, &gReal.drawTextExA),
        MakeGate("user32.dll", "DrawTextExW", &GatedDrawTextExW, &gReal.drawTextExW),
        MakeGate("user32.dll", "GetDC", &GatedGetDC, &gReal.getDC),
        MakeGate("user32.dll", "ReleaseDC", &GatedReleaseDC, &gReal.releaseDC),
        MakeGate("gdi32.dll", "SelectClipRgn", &GatedSelectClipRgn, &gReal.selectClipRgn),
        MakeGate("gdi32.dll", "IntersectClipRect", &GatedIntersectClipRect, &gReal.intersectClipRect),
        MakeGate("gdi32.dll", "ExtSelectClipRgn", &GatedExtSelectClipRgn, &gReal.extSelectClipRgn),
        MakeGate("gdi32.dll", "ExcludeClipRect", &GatedExcludeClipRect, &gReal.excludeClipRect),
        MakeGate("gdi32.dll", "OffsetClipRgn", &GatedOffsetClipRgn, &gReal.offsetClipRgn),
        MakeGate("gdi32.dll", "SelectClipPath", &GatedSelectClipPath, &gReal.selectClipPath),
        MakeGate("gdi32.dll", "GetClipBox", &GatedGetClipBox, &gReal.getClipBox),
        MakeGate("gdi32.dll", "GetClipRgn", &GatedGetClipRgn, &gReal.getClipRgn),
        MakeGate("gdi32.dll", "GetRandomRgn", &GatedGetRandomRgn, &gReal.getRandomRgn),
        MakeGate("gdi32.dll", "GetMetaRgn", &GatedGetMetaRgn, &gReal.getMetaRgn),
        MakeGate("gdi32.dll", "SetMetaRgn", &GatedSetMetaRgn, &gReal.setMetaRgn),
        MakeGate("gdi32.dll", "RectVisible", &GatedRectVisible, &gReal.rectVisible),
        MakeGate("gdi32.dll", "PtVisible", &GatedPtVisible, &gReal.ptVisible),
        MakeGate("gdi32.dll", "SaveDC", &GatedSaveDC, &gReal.saveDC),
        MakeGate("gdi32.dll", "RestoreDC", &GatedRestoreDC, &gReal.restoreDC),
        MakeGate("gdi32.dll", "SelectObject", &GatedSelectObject, &gReal.selectObject),
        MakeGate("gdi32.dll", "DeleteDC", &GatedDeleteDC, &gReal.deleteDC),
        MakeGate("gdi32.dll", "SetViewportOrgEx", &GatedSetViewportOrgEx, &gReal.setViewportOrgEx),
        MakeGate("gdi32.dll", "SetWindowOrgEx", &GatedSetWindowOrgEx, &gReal.setWindowOrgEx),
        MakeGate("gdi32.dll", "OffsetViewportOrgEx", &GatedOffsetViewportOrgEx, &gReal.offsetViewportOrgEx),
        MakeGate("gdi32.dll", "OffsetWindowOrgEx", &GatedOffsetWindowOrgEx, &gReal.offsetWindowOrgEx),
        MakeGate("gdi32.dll", "SetViewportExtEx", &GatedSetViewportExtEx, &gReal.setViewportExtEx),
        MakeGate("gdi32.dll", "SetWindowExtEx", &GatedSetWindowExtEx, &gReal.setWindowExtEx),
        MakeGate("gdi32.dll", "ScaleViewportExtEx", &GatedScaleViewportExtEx, &gReal.scaleViewportExtEx),
        MakeGate("gdi32.dll", "ScaleWindowExtEx", &GatedScaleWindowExtEx, &gReal.scaleWindowExtEx),
        MakeGate("gdi32.dll", "SetMapMode", &GatedSetMapMode, &gReal.setMapMode),
        MakeGate("gdi32.dll", "SetWorldTransform", &GatedSetWorldTransform, &gReal.setWorldTransform),
        MakeGate("gdi32.dll", "ModifyWorldTransform", &GatedModifyWorldTransform, &gReal.modifyWorldTransform),
        MakeGate("gdi32.dll", "SetGraphicsMode", &GatedSetGraphicsMode, &gReal.setGraphicsMode),
        MakeGate("gdi32.dll", "SetLayout", &GatedSetLayout, &gReal.setLayout),
        MakeGate("user32.dll", "EndPaint", &GatedEndPaint, &gReal.endPaint),
    };
    return gates;
}

// Once per process; the DLLs stay loaded, as the stand-ins may forward for as long as a module
// keeps what GetProcAddress handed it.
void ResolveRealFunctions()
{
    static bool resolved = false;
    if (resolved)
        return;
    resolved = true;
    for (const Gate& gate : Gates()) {
        HMODULE dll = LoadLibraryA(gate.dll);
        *gate.real = dll ? reinterpret_cast<void*>(GetProcAddress(dll, gate.function)) : nullptr;
    }
    AskClipAnswers();
}

// A drawing function the module looks up at run time gets its stand-in. It is known by its
// address, so that a name that one DLL forwards to another's (msimg32 to gdi32) is found too.
FARPROC WINAPI GatedGetProcAddress(HMODULE dll, LPCSTR name)
{
    const FARPROC found = gRealGetProcAddress(dll, name);
    if (!found)
        return found;
    for (const Gate& gate : Gates())
        if (*gate.real == reinterpret_cast<void*>(found))
            return reinterpret_cast<FARPROC>(gate.standIn);
    return found;
}

const Gate* GateFor(const char* dll, const char* function)
{
    for (const Gate& gate : Gates())
        if (*gate.real && _stricmp(gate.dll, dll) == 0 && std::strcmp(gate.function, function) == 0)
            return &gate;
    return nullptr;
}

} // namespace

ModuleDrawing::~ModuleDrawing()
{
    Uninstall();
}

bool ModuleDrawing::Install(HMODULE module)
{
    Uninstall();
    ResolveRealFunctions();
    const DWORD lookUp = reinterpret_cast<DWORD>(&GatedGetProcAddress);
    ForEachImport(module, [&](const char* dll, const char* function, DWORD* slot) {
        const bool isLookUp = _stricmp(dll, "kernel32.dll") == 0 && std::strcmp(function, "GetProcAddress") == 0;
        const Gate* gate = isLookUp ? nullptr : GateFor(dll, function);
        if (!isLookUp && !gate)
            return;
        const DWORD standIn = isLookUp ? lookUp : gate->standIn;
        if (*slot == standIn)
            return; // another gate's
        if (isLookUp)
            gRealGetProcAddress = reinterpret_cast<decltype(&::GetProcAddress)>(*slot);
        slots.push_back({slot, *slot});
        WriteSlot(slot, standIn);
    });
    return !slots.empty();
}

void ModuleDrawing::Uninstall()
{
    for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot)
        WriteSlot(slot->first, slot->second);
    slots.clear();
    SetDrawing(true);
}

void ModuleDrawing::SetDrawing(bool on)
{
    if (on)
        ApplyAll();
    gDrawing = on;
}

bool ModuleDrawing::Drawing() const
{
    return gDrawing;
}
