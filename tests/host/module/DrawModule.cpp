// A module that draws with every drawing call the host's gate covers, through its imports and
// through functions it looks up at run time, as the GUI kit does.
#include "TopDownDib.h"

#include <windows.h>

namespace {

int failures = 0;

void Count(BOOL result)
{
    failures += result ? 0 : 1;
}

FARPROC LookUp(const char* dll, const char* name)
{
    return GetProcAddress(LoadLibraryA(dll), name);
}

// A 16 x 16 picture in a memory DC of its own, a colour per quarter; null when it cannot be made.
HDC MakeSource(HBITMAP* bitmap)
{
    HDC source = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    *bitmap = createTopDownDib(16, 16, &bits);
    auto* pixels = static_cast<DWORD*>(bits);
    for (int k = 0; k < 256; ++k)
        pixels[k] = (k % 16 < 8 ? 0x80FF0000u : 0x8000FF00u) | (k / 128 ? 0xFFu : 0u);
    SelectObject(source, *bitmap);
    return source;
}

void DrawShapes(HDC dc)
{
    HBRUSH brush = CreateSolidBrush(RGB(200, 30, 30));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(20, 20, 220));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    RECT r = {2, 2, 30, 20};
    Count(FillRect(dc, &r, brush));
    RECT f = {4, 24, 40, 40};
    Count(FrameRect(dc, &f, brush));
    Count(InvertRect(dc, &r));
    Count(DrawFocusRect(dc, &f));
    Count(PatBlt(dc, 40, 2, 20, 10, PATCOPY));
    Count(Rectangle(dc, 60, 2, 80, 20));
    Count(RoundRect(dc, 82, 2, 100, 20, 6, 6));
    Count(Ellipse(dc, 102, 2, 120, 20));
    Count(Chord(dc, 2, 42, 22, 62, 2, 42, 22, 62));
    Count(Pie(dc, 24, 42, 44, 62, 44, 42, 24, 62));
    Count(Arc(dc, 46, 42, 66, 62, 46, 52, 66, 52));
    const POINT points[] = {{70, 42}, {90, 50}, {75, 62}, {100, 44}};
    Count(Polygon(dc, points, 3));
    const INT counts[] = {2, 2};
    Count(PolyPolygon(dc, points, counts, 2));
    Count(Polyline(dc, points, 4));
    const DWORD lineCounts[] = {2, 2};
    Count(PolyPolyline(dc, points, lineCounts, 2));
    Count(PolyBezier(dc, points, 4));
    Count(MoveToEx(dc, 102, 42, nullptr));
    Count(LineTo(dc, 120, 60));
    Count(PolylineTo(dc, points, 2));
    Count(PolyBezierTo(dc, points + 1, 3));
    Count(SetPixel(dc, 1, 1, RGB(1, 2, 3)) != static_cast<COLORREF>(-1));
    Count(SetPixelV(dc, 2, 1, RGB(4, 5, 6)));
    HRGN region = CreateEllipticRgn(2, 64, 30, 90);
    Count(FillRgn(dc, region, brush));
    Count(PaintRgn(dc, region));
    Count(FrameRgn(dc, region, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2, 2));
    Count(InvertRgn(dc, region));
    DeleteObject(region);
    BeginPath(dc);
    Rectangle(dc, 32, 64, 50, 80);
    EndPath(dc);
    Count(FillPath(dc));
    BeginPath(dc);
    Ellipse(dc, 52, 64, 70, 80);
    EndPath(dc);
    Count(StrokePath(dc));
    BeginPath(dc);
    Rectangle(dc, 72, 64, 90, 80);
    EndPath(dc);
    Count(StrokeAndFillPath(dc));
    // Inside the ring that the picture holds, then the ring itself.
    Count(FloodFill(dc, 110, 120, RGB(20, 20, 220)));
    Count(ExtFloodFill(dc, 100, 112, RGB(20, 20, 220), FLOODFILLSURFACE));
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void DrawTexts(HDC dc)
{
    SetTextColor(dc, RGB(250, 250, 0));
    SetBkColor(dc, RGB(0, 0, 90));
    Count(TextOutA(dc, 2, 92, "Ab", 2));
    Count(TextOutW(dc, 22, 92, L"Cd", 2));
    RECT r = {42, 92, 70, 104};
    Count(ExtTextOutA(dc, 42, 92, ETO_OPAQUE, &r, "Ef", 2, nullptr));
    Count(ExtTextOutW(dc, 72, 92, 0, nullptr, L"Gh", 2, nullptr));
    RECT t = {2, 104, 40, 118};
    Count(DrawTextA(dc, "-6.0", -1, &t, DT_SINGLELINE | DT_VCENTER | DT_CENTER) != 0);
    RECT w = {42, 104, 80, 118};
    Count(DrawTextW(dc, L"-oo", -1, &w, DT_SINGLELINE | DT_RIGHT) != 0);
    char text[] = "12.5";
    RECT e = {82, 104, 120, 118};
    Count(DrawTextExA(dc, text, -1, &e, DT_SINGLELINE | DT_LEFT, nullptr) != 0);
    wchar_t wide[] = L"DR";
    RECT ew = {122, 104, 150, 118};
    Count(DrawTextExW(dc, wide, -1, &ew, DT_SINGLELINE, nullptr) != 0);
    RECT edge = {122, 2, 150, 30};
    Count(DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT));
    RECT button = {122, 32, 150, 60};
    Count(DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
    HICON icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    Count(DrawIcon(dc, 150, 2, icon));
    Count(DrawIconEx(dc, 150, 40, icon, 16, 16, 0, nullptr, DI_NORMAL));
}

void DrawBitmaps(HDC dc)
{
    HBITMAP bitmap = nullptr;
    HDC source = MakeSource(&bitmap);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    Count(BitBlt(dc, 2, 130, 16, 16, source, 0, 0, SRCCOPY));
    Count(StretchBlt(dc, 20, 130, 24, 12, source, 0, 0, 16, 16, SRCCOPY));
    Count(MaskBlt(dc, 46, 130, 16, 16, source, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, SRCAND)));
    const POINT corners[] = {{64, 130}, {80, 134}, {60, 146}};
    Count(PlgBlt(dc, corners, source, 0, 0, 16, 16, nullptr, 0, 0));
    Count(GdiTransparentBlt(dc, 84, 130, 16, 16, source, 0, 0, 16, 16, RGB(255, 0, 0)));
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 160, 0};
    Count(GdiAlphaBlend(dc, 102, 130, 16, 16, source, 0, 0, 16, 16, blend));
    TRIVERTEX vertices[] = {{120, 130, 0xFF00, 0, 0, 0}, {150, 146, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT gradient = {0, 1};
    Count(GdiGradientFill(dc, vertices, 2, &gradient, 1, GRADIENT_FILL_RECT_H));
    Count(AlphaBlend(dc, 2, 150, 16, 16, source, 0, 0, 16, 16, blend)); // imported from msimg32
    // As the kit does: msimg32's functions looked up at run time.
    auto transparent =
        reinterpret_cast<decltype(&TransparentBlt)>(reinterpret_cast<void*>(LookUp("msimg32.dll", "TransparentBlt")));
    auto fill =
        reinterpret_cast<decltype(&GradientFill)>(reinterpret_cast<void*>(LookUp("msimg32.dll", "GradientFill")));
    Count(transparent(dc, 20, 150, 16, 16, source, 0, 0, 16, 16, RGB(0, 255, 0)));
    vertices[0].x = 40;
    vertices[0].y = 150;
    vertices[1].x = 60;
    vertices[1].y = 166;
    Count(fill(dc, vertices, 2, &gradient, 1, GRADIENT_FILL_RECT_V));
    DWORD pixels[64];
    for (int k = 0; k < 64; ++k)
        pixels[k] = 0x00102030u * static_cast<DWORD>(k % 5);
    const BITMAPINFO info = topDownDibInfo(8, 8);
    Count(StretchDIBits(dc, 62, 150, 16, 16, 0, 0, 8, 8, pixels, &info, DIB_RGB_COLORS, SRCCOPY) == 8);
    Count(SetDIBitsToDevice(dc, 80, 150, 8, 8, 0, 0, 0, 8, pixels, &info, DIB_RGB_COLORS) == 8);
    DeleteObject(mask);
    DeleteDC(source);
    DeleteObject(bitmap);
}

} // namespace

// Draws into dc (at least 170 x 170, with a ring of RGB(20, 20, 220) around (110, 120)) and answers how many calls
// reported a failure.
extern "C" __declspec(dllexport) int DrawScene(HDC dc)
{
    failures = 0;
    DrawShapes(dc);
    DrawTexts(dc);
    DrawBitmaps(dc);
    return failures;
}

// Writes into an 8 x 8, 32-bit bitmap that is selected into no DC; answers the failures.
extern "C" __declspec(dllexport) int WriteBitmap(HBITMAP bitmap)
{
    DWORD pixels[64];
    for (int k = 0; k < 64; ++k)
        pixels[k] = 0x00FF8040u + static_cast<DWORD>(k);
    const BITMAPINFO info = topDownDibInfo(8, 8);
    HDC screen = GetDC(nullptr);
    int result = (SetDIBits(screen, bitmap, 0, 4, pixels, &info, DIB_RGB_COLORS) == 4 ? 0 : 1);
    ReleaseDC(nullptr, screen);
    result += SetBitmapBits(bitmap, 4 * 8 * 4, pixels) == 4 * 8 * 4 ? 0 : 1;
    return result;
}

// The current position after lines drawn from it, packed as MAKELONG(x, y).
extern "C" __declspec(dllexport) LONG PenAfterLines(HDC dc)
{
    MoveToEx(dc, 5, 5, nullptr);
    LineTo(dc, 30, 12);
    const POINT more[] = {{40, 20}, {41, 33}};
    PolylineTo(dc, more, 2);
    const POINT curve[] = {{50, 40}, {60, 40}, {70, 47}};
    PolyBezierTo(dc, curve, 3);
    POINT at = {0, 0};
    GetCurrentPositionEx(dc, &at);
    return MAKELONG(at.x, at.y);
}

// What the module's own look-up of dll!name finds.
extern "C" __declspec(dllexport) FARPROC FindFunction(const char* dll, const char* name)
{
    return LookUp(dll, name);
}

// Fills the client area of a window through the window's own DC; answers the failures.
extern "C" __declspec(dllexport) int FillWindow(HWND window, COLORREF colour)
{
    HDC dc = GetDC(window);
    if (!dc)
        return 1;
    RECT client = {};
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(colour);
    int result = FillRect(dc, &client, brush) ? 0 : 1;
    DeleteObject(brush);
    result += ReleaseDC(window, dc) ? 0 : 1;
    return result;
}

// The window that the window's own DC draws on.
extern "C" __declspec(dllexport) HWND WindowOfItsDC(HWND window)
{
    HDC dc = GetDC(window);
    HWND reached = WindowFromDC(dc);
    ReleaseDC(window, dc);
    return reached;
}

// Replaces the DC's clip by the rectangles' intersection (none: no clip); answers what the calls
// answered, two bits each.
extern "C" __declspec(dllexport) int SetClip(HDC dc, const RECT* areas, int count)
{
    int answers = SelectClipRgn(dc, nullptr);
    for (int k = 0; k < count; ++k)
        answers = answers * 4 + IntersectClipRect(dc, areas[k].left, areas[k].top, areas[k].right, areas[k].bottom);
    return answers;
}

// The DC's clip box as the module finds it.
extern "C" __declspec(dllexport) int ClipBox(HDC dc, RECT* box)
{
    return GetClipBox(dc, box);
}
