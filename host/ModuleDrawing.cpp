#include "ModuleDrawing.h"

#include "ImportSlots.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

bool gDrawing = true;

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
    SelectClipRgn(dc, nullptr);
    if (clip->limited)
        IntersectClipRect(dc, clip->area.left, clip->area.top, clip->area.right, clip->area.bottom);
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
    gAnswers.taken = SelectClipRgn(dc, nullptr);
    gAnswers.first[0] = IntersectClipRect(dc, 0, 0, 1, 1);
    gAnswers.again[0] = IntersectClipRect(dc, 0, 0, 1, 1);
    gAnswers.again[1] = IntersectClipRect(dc, 1, 1, 2, 2);
    SelectClipRgn(dc, nullptr);
    gAnswers.first[1] = IntersectClipRect(dc, 0, 0, 0, 0);
    DeleteDC(dc);
}

int WINAPI GatedSelectClipRgn(HDC dc, HRGN region)
{
    if (gDrawing || region || !MayDefer(dc)) {
        Apply(dc);
        return SelectClipRgn(dc, region);
    }
    DeferredClip* clip = DeferredFor(dc);
    if (!clip && gDeferredCount == kDeferredClips)
        return SelectClipRgn(dc, region);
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
        return IntersectClipRect(dc, left, top, right, bottom);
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

// Selecting a region sets the clip; pens, brushes, fonts and bitmaps leave it.
HGDIOBJ WINAPI GatedSelectObject(HDC dc, HGDIOBJ object)
{
    if (gDeferredCount > 0 && GetObjectType(object) == OBJ_REGION)
        Apply(dc);
    return SelectObject(dc, object);
}

BOOL WINAPI GatedDeleteDC(HDC dc)
{
    if (DeferredClip* clip = DeferredFor(dc))
        Forget(clip);
    return DeleteDC(dc);
}

// Getting a window's DC asks Wine's server for the window's visible region, which costs more than
// the drawing it serves. While drawing is off every window's DC is one memory DC that reaches no
// window; what the module selects into it stays there until the module selects it out again.
HDC gWindowStandIn = nullptr;

HDC WINAPI GatedGetDC(HWND window)
{
    if (gDrawing || !window)
        return GetDC(window);
    if (!gWindowStandIn)
        gWindowStandIn = CreateCompatibleDC(nullptr);
    return gWindowStandIn;
}

int WINAPI GatedReleaseDC(HWND window, HDC dc)
{
    if (dc && dc == gWindowStandIn)
        return 1;
    Apply(dc);
    return ReleaseDC(window, dc);
}

BOOL WINAPI GatedEndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint)
        Apply(paint->hdc);
    return EndPaint(window, paint);
}

template <typename... Rest>
HDC DcOf(HDC dc, Rest...)
{
    return dc;
}

// The stand-in of a system function, made from its signature: the same arguments in the same
// calling convention, forwarding to the function itself.
template <typename Function>
struct StandIn;

template <typename Result, typename... Arguments>
struct StandIn<Result(WINAPI*)(Arguments...)> {
    using Function = Result(WINAPI*)(Arguments...);
    using Answer = Result (*)(Arguments...);
    using Test = bool (*)(Arguments...);

    // A call that only draws: while drawing is off it draws nothing and answers off(arguments).
    template <Function system, Answer off>
    static Result WINAPI Draws(Arguments... arguments)
    {
        return gDrawing ? system(arguments...) : off(arguments...);
    }

    // A call that draws and may also do what later calls read: while drawing is off it answers
    // success, unless needed(arguments) says that it does more; then it runs.
    template <Function system, Test needed>
    static Result WINAPI DrawsUnlessNeeded(Arguments... arguments)
    {
        if (!gDrawing && !needed(arguments...))
            return 1;
        Apply(DcOf(arguments...));
        return system(arguments...);
    }

    // A call that reads or changes a DC's clip, or the coordinates a noted clip is in: it finds
    // the clip set.
    template <Function system>
    static Result WINAPI FindsClipSet(Arguments... arguments)
    {
        Apply(DcOf(arguments...));
        return system(arguments...);
    }
};

// What the calls answer while drawing is off.
template <typename... Arguments>
BOOL Succeeds(Arguments...)
{
    return TRUE;
}

// The DIB calls answer the number of rows they would have copied; a stretch answers all of the
// picture's when the rows it is given from (upwards for a negative height) reach into it.
int PictureRows(HDC, int, int, int, int, int, int sy, int, int sh, const VOID* bits, const BITMAPINFO* info, UINT,
                DWORD)
{
    if (!bits || !info)
        return 0;
    const LONG rows = info->bmiHeader.biSize == sizeof(BITMAPCOREHEADER)
                          ? reinterpret_cast<const BITMAPCOREHEADER*>(info)->bcHeight
                          : std::abs(info->bmiHeader.biHeight);
    return std::min(sy, sy + sh) < rows && std::max(sy, sy + sh) > 0 ? rows : 0;
}

int RowsGiven(HDC, int, int, DWORD, DWORD, int, int, UINT, UINT rows, const VOID*, const BITMAPINFO*, UINT)
{
    return static_cast<int>(rows);
}

int BitmapRowsGiven(HDC, HBITMAP, UINT, UINT rows, const VOID*, const BITMAPINFO*, UINT)
{
    return static_cast<int>(rows);
}

LONG BytesGiven(HBITMAP, DWORD size, const VOID*)
{
    return static_cast<LONG>(size);
}

COLORREF ColourGiven(HDC, int, int, COLORREF colour)
{
    return colour;
}

// The pen ends on the last point of a figure drawn from the current position.
BOOL PenToLast(HDC dc, const POINT* points, DWORD count)
{
    return count == 0 || MoveToEx(dc, points[count - 1].x, points[count - 1].y, nullptr);
}

BOOL PenTo(HDC dc, int x, int y)
{
    return MoveToEx(dc, x, y, nullptr);
}

// A path is discarded by the call that strokes or fills it, whether or not it draws.
BOOL DiscardsPath(HDC dc)
{
    return AbortPath(dc);
}

// Text output that starts at the current position moves it, which later drawing reads.
template <typename... Rest>
bool MovesPen(HDC dc, Rest...)
{
    return (GetTextAlign(dc) & TA_UPDATECP) != 0;
}

// With BF_ADJUST the call also shrinks the rectangle by the edge it draws.
bool Adjusts(HDC, LPRECT, UINT, UINT flags)
{
    return (flags & BF_ADJUST) != 0;
}

// A text drawn answers its height, which no caller reads but for success (measuring it would
// cost what drawing it does); measuring (DT_CALCRECT) and the calls that hand back more run.
template <typename Text>
bool Measures(HDC, Text, int, LPRECT, UINT format)
{
    return (format & DT_CALCRECT) != 0;
}

template <typename Text>
bool HandsBackMore(HDC, Text, int, LPRECT, UINT format, LPDRAWTEXTPARAMS parameters)
{
    return (format & (DT_CALCRECT | DT_MODIFYSTRING)) || parameters;
}

struct Gate {
    const char* dll;
    const char* function;
    DWORD standIn;
    void* system; // the DLL's own function, as a look-up finds it; resolved once
};

template <typename Function>
Gate MakeGate(const char* dll, const char* function, Function standIn)
{
    return {dll, function, reinterpret_cast<DWORD>(standIn), nullptr};
}

template <auto system, typename StandIn<decltype(system)>::Answer off>
Gate Draws(const char* dll, const char* function)
{
    return MakeGate(dll, function, &StandIn<decltype(system)>::template Draws<system, off>);
}

template <auto system, typename StandIn<decltype(system)>::Test needed>
Gate DrawsUnlessNeeded(const char* dll, const char* function)
{
    return MakeGate(dll, function, &StandIn<decltype(system)>::template DrawsUnlessNeeded<system, needed>);
}

template <auto system>
Gate FindsClipSet(const char* dll, const char* function)
{
    return MakeGate(dll, function, &StandIn<decltype(system)>::template FindsClipSet<system>);
}

// A stand-in of its own, of the type of the function it stands for.
template <auto system>
Gate Own(const char* dll, const char* function, decltype(system) standIn)
{
    return MakeGate(dll, function, standIn);
}

std::vector<Gate>& Gates()
{
    static std::vector<Gate> gates = {
        Draws<&::BitBlt, Succeeds>("gdi32.dll", "BitBlt"),
        Draws<&::StretchBlt, Succeeds>("gdi32.dll", "StretchBlt"),
        Draws<&::PatBlt, Succeeds>("gdi32.dll", "PatBlt"),
        Draws<&::MaskBlt, Succeeds>("gdi32.dll", "MaskBlt"),
        Draws<&::PlgBlt, Succeeds>("gdi32.dll", "PlgBlt"),
        Draws<&::GdiTransparentBlt, Succeeds>("gdi32.dll", "GdiTransparentBlt"),
        Draws<&::GdiAlphaBlend, Succeeds>("gdi32.dll", "GdiAlphaBlend"),
        Draws<&::GdiGradientFill, Succeeds>("gdi32.dll", "GdiGradientFill"),
        Draws<&::TransparentBlt, Succeeds>("msimg32.dll", "TransparentBlt"),
        Draws<&::AlphaBlend, Succeeds>("msimg32.dll", "AlphaBlend"),
        Draws<&::GradientFill, Succeeds>("msimg32.dll", "GradientFill"),
        Draws<&::StretchDIBits, PictureRows>("gdi32.dll", "StretchDIBits"),
        Draws<&::SetDIBitsToDevice, RowsGiven>("gdi32.dll", "SetDIBitsToDevice"),
        Draws<&::SetDIBits, BitmapRowsGiven>("gdi32.dll", "SetDIBits"),
        Draws<&::SetBitmapBits, BytesGiven>("gdi32.dll", "SetBitmapBits"),
        Draws<&::SetPixel, ColourGiven>("gdi32.dll", "SetPixel"),
        Draws<&::SetPixelV, Succeeds>("gdi32.dll", "SetPixelV"),
        Draws<&::FillRgn, Succeeds>("gdi32.dll", "FillRgn"),
        Draws<&::PaintRgn, Succeeds>("gdi32.dll", "PaintRgn"),
        Draws<&::FrameRgn, Succeeds>("gdi32.dll", "FrameRgn"),
        Draws<&::InvertRgn, Succeeds>("gdi32.dll", "InvertRgn"),
        Draws<&::Rectangle, Succeeds>("gdi32.dll", "Rectangle"),
        Draws<&::RoundRect, Succeeds>("gdi32.dll", "RoundRect"),
        Draws<&::Ellipse, Succeeds>("gdi32.dll", "Ellipse"),
        Draws<&::Chord, Succeeds>("gdi32.dll", "Chord"),
        Draws<&::Pie, Succeeds>("gdi32.dll", "Pie"),
        Draws<&::Arc, Succeeds>("gdi32.dll", "Arc"),
        Draws<&::Polygon, Succeeds>("gdi32.dll", "Polygon"),
        Draws<&::PolyPolygon, Succeeds>("gdi32.dll", "PolyPolygon"),
        Draws<&::Polyline, Succeeds>("gdi32.dll", "Polyline"),
        Draws<&::PolyPolyline, Succeeds>("gdi32.dll", "PolyPolyline"),
        Draws<&::PolyBezier, Succeeds>("gdi32.dll", "PolyBezier"),
        Draws<&::PolylineTo, PenToLast>("gdi32.dll", "PolylineTo"),
        Draws<&::PolyBezierTo, PenToLast>("gdi32.dll", "PolyBezierTo"),
        Draws<&::LineTo, PenTo>("gdi32.dll", "LineTo"),
        Draws<&::FillPath, DiscardsPath>("gdi32.dll", "FillPath"),
        Draws<&::StrokePath, DiscardsPath>("gdi32.dll", "StrokePath"),
        Draws<&::StrokeAndFillPath, DiscardsPath>("gdi32.dll", "StrokeAndFillPath"),
        Draws<&::ExtFloodFill, Succeeds>("gdi32.dll", "ExtFloodFill"),
        Draws<&::FloodFill, Succeeds>("gdi32.dll", "FloodFill"),
        DrawsUnlessNeeded<&::TextOutA, MovesPen>("gdi32.dll", "TextOutA"),
        DrawsUnlessNeeded<&::TextOutW, MovesPen>("gdi32.dll", "TextOutW"),
        DrawsUnlessNeeded<&::ExtTextOutA, MovesPen>("gdi32.dll", "ExtTextOutA"),
        DrawsUnlessNeeded<&::ExtTextOutW, MovesPen>("gdi32.dll", "ExtTextOutW"),
        Draws<&::FillRect, Succeeds>("user32.dll", "FillRect"),
        Draws<&::FrameRect, Succeeds>("user32.dll", "FrameRect"),
        Draws<&::InvertRect, Succeeds>("user32.dll", "InvertRect"),
        Draws<&::DrawFocusRect, Succeeds>("user32.dll", "DrawFocusRect"),
        DrawsUnlessNeeded<&::DrawEdge, Adjusts>("user32.dll", "DrawEdge"),
        Draws<&::DrawFrameControl, Succeeds>("user32.dll", "DrawFrameControl"),
        Draws<&::DrawIcon, Succeeds>("user32.dll", "DrawIcon"),
        Draws<&::DrawIconEx, Succeeds>("user32.dll", "DrawIconEx"),
        DrawsUnlessNeeded<&::DrawTextA, Measures>("user32.dll", "DrawTextA"),
        DrawsUnlessNeeded<&::DrawTextW, Measures>("user32.dll", "DrawTextW"),
        DrawsUnlessNeeded<&::DrawTextExA, HandsBackMore>("user32.dll", "DrawTextExA"),
        DrawsUnlessNeeded<&::DrawTextExW, HandsBackMore>("user32.dll", "DrawTextExW"),
        Own<&::GetDC>("user32.dll", "GetDC", &GatedGetDC),
        Own<&::ReleaseDC>("user32.dll", "ReleaseDC", &GatedReleaseDC),
        Own<&::SelectClipRgn>("gdi32.dll", "SelectClipRgn", &GatedSelectClipRgn),
        Own<&::IntersectClipRect>("gdi32.dll", "IntersectClipRect", &GatedIntersectClipRect),
        FindsClipSet<&::ExtSelectClipRgn>("gdi32.dll", "ExtSelectClipRgn"),
        FindsClipSet<&::ExcludeClipRect>("gdi32.dll", "ExcludeClipRect"),
        FindsClipSet<&::OffsetClipRgn>("gdi32.dll", "OffsetClipRgn"),
        FindsClipSet<&::SelectClipPath>("gdi32.dll", "SelectClipPath"),
        FindsClipSet<&::GetClipBox>("gdi32.dll", "GetClipBox"),
        FindsClipSet<&::GetClipRgn>("gdi32.dll", "GetClipRgn"),
        FindsClipSet<&::GetRandomRgn>("gdi32.dll", "GetRandomRgn"),
        FindsClipSet<&::GetMetaRgn>("gdi32.dll", "GetMetaRgn"),
        FindsClipSet<&::SetMetaRgn>("gdi32.dll", "SetMetaRgn"),
        FindsClipSet<&::RectVisible>("gdi32.dll", "RectVisible"),
        FindsClipSet<&::PtVisible>("gdi32.dll", "PtVisible"),
        FindsClipSet<&::SaveDC>("gdi32.dll", "SaveDC"),
        FindsClipSet<&::RestoreDC>("gdi32.dll", "RestoreDC"),
        Own<&::SelectObject>("gdi32.dll", "SelectObject", &GatedSelectObject),
        Own<&::DeleteDC>("gdi32.dll", "DeleteDC", &GatedDeleteDC),
        FindsClipSet<&::SetViewportOrgEx>("gdi32.dll", "SetViewportOrgEx"),
        FindsClipSet<&::SetWindowOrgEx>("gdi32.dll", "SetWindowOrgEx"),
        FindsClipSet<&::OffsetViewportOrgEx>("gdi32.dll", "OffsetViewportOrgEx"),
        FindsClipSet<&::OffsetWindowOrgEx>("gdi32.dll", "OffsetWindowOrgEx"),
        FindsClipSet<&::SetViewportExtEx>("gdi32.dll", "SetViewportExtEx"),
        FindsClipSet<&::SetWindowExtEx>("gdi32.dll", "SetWindowExtEx"),
        FindsClipSet<&::ScaleViewportExtEx>("gdi32.dll", "ScaleViewportExtEx"),
        FindsClipSet<&::ScaleWindowExtEx>("gdi32.dll", "ScaleWindowExtEx"),
        FindsClipSet<&::SetMapMode>("gdi32.dll", "SetMapMode"),
        FindsClipSet<&::SetWorldTransform>("gdi32.dll", "SetWorldTransform"),
        FindsClipSet<&::ModifyWorldTransform>("gdi32.dll", "ModifyWorldTransform"),
        FindsClipSet<&::SetGraphicsMode>("gdi32.dll", "SetGraphicsMode"),
        FindsClipSet<&::SetLayout>("gdi32.dll", "SetLayout"),
        Own<&::EndPaint>("user32.dll", "EndPaint", &GatedEndPaint),
    };
    return gates;
}

// Once per process; the DLLs stay loaded, as the stand-ins may forward for as long as a module
// keeps what GetProcAddress handed it.
void FindSystemFunctions()
{
    static bool found = false;
    if (found)
        return;
    found = true;
    for (Gate& gate : Gates()) {
        HMODULE dll = LoadLibraryA(gate.dll);
        gate.system = dll ? reinterpret_cast<void*>(GetProcAddress(dll, gate.function)) : nullptr;
    }
    AskClipAnswers();
}

decltype(&::GetProcAddress) gModuleGetProcAddress = nullptr;

// A drawing function the module looks up at run time gets its stand-in. It is known by its
// address, so that a name that one DLL forwards to another's (msimg32 to gdi32) is found too.
FARPROC WINAPI GatedGetProcAddress(HMODULE dll, LPCSTR name)
{
    const FARPROC found = gModuleGetProcAddress(dll, name);
    if (!found)
        return found;
    for (const Gate& gate : Gates())
        if (gate.system == reinterpret_cast<void*>(found))
            return reinterpret_cast<FARPROC>(gate.standIn);
    return found;
}

const Gate* GateFor(const char* dll, const char* function)
{
    for (const Gate& gate : Gates())
        if (gate.system && _stricmp(gate.dll, dll) == 0 && std::strcmp(gate.function, function) == 0)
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
    FindSystemFunctions();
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
            gModuleGetProcAddress = reinterpret_cast<decltype(&::GetProcAddress)>(*slot);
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
