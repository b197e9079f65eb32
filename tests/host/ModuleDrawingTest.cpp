#include "HostFixture.h"
#include "ImportSlots.h"
#include "ModuleDrawing.h"
#include "TopDownDib.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

typedef int (*DrawSceneEntry)(HDC);
typedef int (*WriteBitmapEntry)(HBITMAP);
typedef LONG (*PenAfterLinesEntry)(HDC);
typedef FARPROC (*FindFunctionEntry)(const char*, const char*);

const int kSize = 170;
const std::uint32_t kGrey = 0x808080;

// A 32-bit picture in a memory DC, grey to begin with.
class Canvas {
public:
    Canvas()
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = createTopDownDib(kSize, kSize, &bits);
        original = SelectObject(dc, bitmap);
        auto* pixels = static_cast<std::uint32_t*>(bits);
        for (int k = 0; k < kSize * kSize; ++k)
            pixels[k] = kGrey;
        // A ring for the flood fills.
        for (int y = 112; y < 128; ++y)
            for (int x = 100; x < 120; ++x)
                if (y == 112 || y == 127 || x == 100 || x == 119)
                    pixels[y * kSize + x] = 0x1414DC;
    }
    ~Canvas()
    {
        SelectObject(dc, original);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    std::vector<std::uint32_t> Pixels() const
    {
        GdiFlush();
        auto* from = static_cast<std::uint32_t*>(bits);
        return std::vector<std::uint32_t>(from, from + kSize * kSize);
    }

    HDC dc = nullptr;

private:
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;
    void* bits = nullptr;
};

std::vector<std::uint32_t> Untouched()
{
    return Canvas().Pixels();
}

// An 8 x 8 bitmap of the screen's kind and its bytes after the module wrote it.
std::vector<std::uint32_t> WrittenBitmap(WriteBitmapEntry write, int* failures)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    std::vector<std::uint32_t> bytes(64, 0);
    SetBitmapBits(bitmap, 256, bytes.data());
    *failures = write(bitmap);
    GetBitmapBits(bitmap, 256, bytes.data());
    DeleteObject(bitmap);
    return bytes;
}

class ModuleDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = LoadLibraryA((ProgramFolder() + "DrawModule.dll").c_str());
        ASSERT_NE(module, nullptr);
        drawScene = reinterpret_cast<DrawSceneEntry>(reinterpret_cast<void*>(GetProcAddress(module, "DrawScene")));
        writeBitmap =
            reinterpret_cast<WriteBitmapEntry>(reinterpret_cast<void*>(GetProcAddress(module, "WriteBitmap")));
        penAfterLines =
            reinterpret_cast<PenAfterLinesEntry>(reinterpret_cast<void*>(GetProcAddress(module, "PenAfterLines")));
        findFunction =
            reinterpret_cast<FindFunctionEntry>(reinterpret_cast<void*>(GetProcAddress(module, "FindFunction")));
        ASSERT_TRUE(drawScene && writeBitmap && penAfterLines && findFunction);
    }
    void TearDown() override { FreeLibrary(module); }

    std::vector<std::uint32_t> Scene(int* failures)
    {
        Canvas canvas;
        *failures = drawScene(canvas.dc);
        return canvas.Pixels();
    }

    HMODULE module = nullptr;
    DrawSceneEntry drawScene = nullptr;
    WriteBitmapEntry writeBitmap = nullptr;
    PenAfterLinesEntry penAfterLines = nullptr;
    FindFunctionEntry findFunction = nullptr;
};

TEST_F(ModuleDrawingTest, WhileOnEveryCallDrawsAsWithoutTheGateAndWhileOffNoneWritesAPixelYetAllSucceed)
{
    int failures = 0, bitmapFailures = 0;
    const std::vector<std::uint32_t> reference = Scene(&failures);
    const std::vector<std::uint32_t> referenceBitmap = WrittenBitmap(writeBitmap, &bitmapFailures);
    ASSERT_EQ(failures, 0) << "the scene draws without the gate";
    ASSERT_EQ(bitmapFailures, 0);
    ASSERT_NE(reference, Untouched());
    Canvas pen;
    const LONG referencePen = penAfterLines(pen.dc);

    ModuleDrawing drawing;
    ASSERT_TRUE(drawing.Install(module));
    EXPECT_TRUE(drawing.Drawing());
    EXPECT_EQ(Scene(&failures), reference) << "drawing on";
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(WrittenBitmap(writeBitmap, &bitmapFailures), referenceBitmap);

    drawing.SetDrawing(false);
    EXPECT_EQ(Scene(&failures), Untouched()) << "drawing off";
    EXPECT_EQ(failures, 0) << "every call answers as if it had drawn";
    const std::vector<std::uint32_t> unwritten(64, 0);
    EXPECT_EQ(WrittenBitmap(writeBitmap, &bitmapFailures), unwritten);
    EXPECT_EQ(bitmapFailures, 0);
    Canvas offPen;
    EXPECT_EQ(penAfterLines(offPen.dc), referencePen) << "lines move the pen as they would have";

    drawing.SetDrawing(true);
    EXPECT_EQ(Scene(&failures), reference) << "on again";
}

TEST_F(ModuleDrawingTest, ALookUpFindsTheStandInOfADrawingFunctionAndEveryOtherFunctionItself)
{
    HMODULE gdi = GetModuleHandleA("gdi32.dll");
    HMODULE msimg = LoadLibraryA("msimg32.dll");
    ModuleDrawing drawing;
    ASSERT_TRUE(drawing.Install(module));
    EXPECT_NE(findFunction("msimg32.dll", "TransparentBlt"), GetProcAddress(msimg, "TransparentBlt"));
    EXPECT_NE(findFunction("gdi32.dll", "BitBlt"), GetProcAddress(gdi, "BitBlt"));
    EXPECT_EQ(findFunction("gdi32.dll", "GetPixel"), GetProcAddress(gdi, "GetPixel"));
    EXPECT_EQ(findFunction("gdi32.dll", "CreateCompatibleDC"), GetProcAddress(gdi, "CreateCompatibleDC"));
    EXPECT_EQ(findFunction("gdi32.dll", "NoSuchFunction"), nullptr);
    FreeLibrary(msimg);
}

// The colour at the middle of a window, read through this program's own DC.
COLORREF MiddleOf(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, client.right / 2, client.bottom / 2);
    ReleaseDC(window, dc);
    return colour;
}

TEST_F(ModuleDrawingTest, WhileOffAWindowsDCReachesNoWindow)
{
    typedef int (*FillWindowEntry)(HWND, COLORREF);
    typedef HWND (*WindowOfItsDCEntry)(HWND);
    auto fillWindow = reinterpret_cast<FillWindowEntry>(reinterpret_cast<void*>(GetProcAddress(module, "FillWindow")));
    auto windowOfItsDC =
        reinterpret_cast<WindowOfItsDCEntry>(reinterpret_cast<void*>(GetProcAddress(module, "WindowOfItsDC")));
    ASSERT_TRUE(fillWindow && windowOfItsDC);
    HWND window =
        CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 10, 10, 60, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(fillWindow(window, RGB(0, 0, 255)), 0);
    ASSERT_EQ(MiddleOf(window), RGB(0, 0, 255)) << "the window's surface keeps what is drawn";
    ModuleDrawing drawing;
    ASSERT_TRUE(drawing.Install(module));
    drawing.SetDrawing(false);
    EXPECT_EQ(fillWindow(window, RGB(255, 0, 0)), 0);
    EXPECT_EQ(MiddleOf(window), RGB(0, 0, 255));
    EXPECT_EQ(windowOfItsDC(window), nullptr);
    drawing.SetDrawing(true);
    EXPECT_EQ(windowOfItsDC(window), window);
    EXPECT_EQ(fillWindow(window, RGB(0, 255, 0)), 0);
    EXPECT_EQ(MiddleOf(window), RGB(0, 255, 0));
    DestroyWindow(window);
}

// The clip a DC has, as this program finds it: the box, and the pixels a fill of the whole leaves.
struct Clip {
    int type;
    RECT box;
    std::vector<std::uint32_t> filled;
};

Clip ClipOf(const Canvas& canvas)
{
    Clip clip = {0, {0, 0, 0, 0}, {}};
    clip.type = GetClipBox(canvas.dc, &clip.box);
    const RECT all = {0, 0, kSize, kSize};
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    clip.filled = canvas.Pixels();
    return clip;
}

void ExpectSameClip(const Clip& clip, const Clip& reference, const char* when)
{
    EXPECT_EQ(clip.type, reference.type) << when;
    EXPECT_TRUE(EqualRect(&clip.box, &reference.box)) << when;
    EXPECT_EQ(clip.filled, reference.filled) << when;
}

TEST_F(ModuleDrawingTest, AClipSetWhileOffIsTheDCsOnceDrawingIsOnOrTheModuleReadsIt)
{
    typedef int (*SetClipEntry)(HDC, const RECT*, int);
    typedef int (*ClipBoxEntry)(HDC, RECT*);
    auto setClip = reinterpret_cast<SetClipEntry>(reinterpret_cast<void*>(GetProcAddress(module, "SetClip")));
    auto clipBox = reinterpret_cast<ClipBoxEntry>(reinterpret_cast<void*>(GetProcAddress(module, "ClipBox")));
    ASSERT_TRUE(setClip && clipBox);
    // clang-format off
    const std::vector<std::vector<RECT>> cases = {
        {},                                        // no clip
        {{20, 30, 90, 100}},                       // a rectangle
        {{20, 30, 90, 100}, {50, 10, 120, 60}},    // two that overlap
        {{20, 30, 90, 100}, {100, 100, 150, 150}}, // two apart: nothing is left
        {{40, 40, 40, 80}},                        // an empty one
        {{90, 100, 20, 30}},                       // corners swapped
        {{-10, -10, 500, 500}, {30, 40, 30, 90}, {0, 0, 60, 60}},
    };
    // clang-format on
    for (const std::vector<RECT>& areas : cases) {
        const int count = static_cast<int>(areas.size());
        Canvas reference;
        const int answers = setClip(reference.dc, areas.data(), count);
        const Clip expected = ClipOf(reference);

        ModuleDrawing drawing;
        ASSERT_TRUE(drawing.Install(module));
        drawing.SetDrawing(false);
        Canvas read;
        EXPECT_EQ(setClip(read.dc, areas.data(), count), answers) << "off: the calls answer as they would have";
        RECT box = {0, 0, 0, 0};
        EXPECT_EQ(clipBox(read.dc, &box), expected.type);
        EXPECT_TRUE(EqualRect(&box, &expected.box)) << "the module reads the clip it set";
        ExpectSameClip(ClipOf(read), expected, "after the module read it");
        Canvas on;
        setClip(on.dc, areas.data(), count);
        drawing.SetDrawing(true);
        ExpectSameClip(ClipOf(on), expected, "drawing on again");
    }
}

// The system's functions as the module finds them through its look-up: the gate's stand-ins
// once it is installed.
class ModuleCalls {
public:
    explicit ModuleCalls(FindFunctionEntry find) : find(find) {}
    template <typename Function>
    Function Gdi(Function, const char* name) const
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(find("gdi32.dll", name)));
    }
    template <typename Function>
    Function User(Function, const char* name) const
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(find("user32.dll", name)));
    }
    // The clip taken away, then limited to the rectangle, as the kit sets it for a view.
    std::vector<long> Clip(HDC dc, const RECT& area) const
    {
        return {Gdi(SelectClipRgn, "SelectClipRgn")(dc, nullptr),
                Gdi(IntersectClipRect, "IntersectClipRect")(dc, area.left, area.top, area.right, area.bottom)};
    }

private:
    FindFunctionEntry find;
};

std::vector<long> Joined(std::vector<long> first, const std::vector<long>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

std::vector<long> BoxOf(int type, const RECT& box)
{
    return {type, box.left, box.top, box.right, box.bottom};
}

// A clip set as the kit sets it, then a region handed to a call (and deleted); what both answered.
std::vector<long> ClipThenRegion(const ModuleCalls& m, HDC dc, HRGN region, const std::function<long(HDC, HRGN)>& call)
{
    std::vector<long> answers = m.Clip(dc, {20, 30, 90, 100});
    answers.push_back(call(dc, region));
    DeleteObject(region);
    return answers;
}

// A copy of an 8 x 8 picture's rows from sy, upwards for a negative height sh, onto rows from y.
std::vector<long> StretchRows(const ModuleCalls& m, HDC dc, int y, int h, int sy, int sh)
{
    const DWORD pixels[64] = {};
    const BITMAPINFO info = topDownDibInfo(8, 8);
    return {
        m.Gdi(StretchDIBits, "StretchDIBits")(dc, 10, y, 8, h, 0, sy, 8, sh, pixels, &info, DIB_RGB_COLORS, SRCCOPY)};
}

// Calls on a DC, and what they answered.
struct CallsRow {
    const char* what;
    std::function<std::vector<long>(const ModuleCalls&, HDC)> calls;
};

const std::vector<CallsRow>& CallsRows()
{
    static const std::vector<CallsRow> rows = {
        {"an empty rectangle as the first clip",
         [](const ModuleCalls& m, HDC dc) {
             return m.Clip(dc, {40, 40, 40, 80});
         }},
        {"a rectangle of no height as the first clip",
         [](const ModuleCalls& m, HDC dc) {
             return m.Clip(dc, {20, 50, 90, 50});
         }},
        {"a clip limited by a rectangle wholly above and left of it",
         [](const ModuleCalls& m, HDC dc) {
             std::vector<long> answers = m.Clip(dc, {100, 110, 150, 150});
             answers.push_back(m.Gdi(IntersectClipRect, "IntersectClipRect")(dc, 20, 30, 90, 100));
             return answers;
         }},
        {"a clip limited by an empty rectangle inside it",
         [](const ModuleCalls& m, HDC dc) {
             std::vector<long> answers = m.Clip(dc, {20, 30, 90, 100});
             answers.push_back(m.Gdi(IntersectClipRect, "IntersectClipRect")(dc, 50, 50, 50, 60));
             return answers;
         }},
        {"a clip limited while the DC has one of its own",
         [](const ModuleCalls& m, HDC dc) {
             const auto intersect = m.Gdi(IntersectClipRect, "IntersectClipRect");
             std::vector<long> answers = {intersect(dc, 10, 10, 60, 60)};
             answers.push_back(intersect(dc, 30, 0, 90, 40));
             return answers;
         }},
        {"a region selected as the clip after a clip set",
         [](const ModuleCalls& m, HDC dc) {
             return ClipThenRegion(m, dc, CreateEllipticRgn(10, 20, 120, 90), [&m](HDC dc, HRGN region) {
                 return m.Gdi(SelectClipRgn, "SelectClipRgn")(dc, region);
             });
         }},
        {"a region selected as an object after a clip set",
         [](const ModuleCalls& m, HDC dc) {
             return ClipThenRegion(m, dc, CreateEllipticRgn(10, 20, 120, 90), [&m](HDC dc, HRGN region) {
                 return reinterpret_cast<long>(m.Gdi(SelectObject, "SelectObject")(dc, region));
             });
         }},
        {"a clip set, then combined with a region",
         [](const ModuleCalls& m, HDC dc) {
             return ClipThenRegion(m, dc, CreateRectRgn(50, 10, 120, 60), [&m](HDC dc, HRGN region) {
                 return m.Gdi(ExtSelectClipRgn, "ExtSelectClipRgn")(dc, region, RGN_AND);
             });
         }},
        {"a clip set, saved, limited and restored",
         [](const ModuleCalls& m, HDC dc) {
             std::vector<long> answers = m.Clip(dc, {20, 30, 90, 100});
             answers.push_back(m.Gdi(SaveDC, "SaveDC")(dc) != 0);
             answers.push_back(m.Gdi(IntersectClipRect, "IntersectClipRect")(dc, 50, 50, 60, 60));
             answers.push_back(m.Gdi(RestoreDC, "RestoreDC")(dc, -1));
             return answers;
         }},
        {"a clip set, then the origin moved",
         [](const ModuleCalls& m, HDC dc) {
             std::vector<long> answers = m.Clip(dc, {20, 30, 90, 100});
             answers.push_back(m.Gdi(SetViewportOrgEx, "SetViewportOrgEx")(dc, 15, 25, nullptr));
             return answers;
         }},
        {"a DC deleted with a clip set, its handle given out again",
         [](const ModuleCalls& m, HDC dc) {
             HDC first = CreateCompatibleDC(dc);
             const std::vector<long> answers = m.Clip(first, {5, 5, 6, 6}); // outside its 1 x 1 surface
             m.Gdi(DeleteDC, "DeleteDC")(first);
             // Wine hands a freed handle's slot out again, with a new generation each time, so
             // the handle itself comes back within a few hundred rounds.
             HDC again = CreateCompatibleDC(dc);
             for (int k = 0; k < 1000 && again != first; ++k) {
                 DeleteDC(again);
                 again = CreateCompatibleDC(dc);
             }
             const long reused = again == first;
             RECT box = {0, 0, 0, 0};
             const int type = m.Gdi(GetClipBox, "GetClipBox")(again, &box);
             DeleteDC(again);
             return Joined(Joined(answers, {reused}), BoxOf(type, box));
         }},
        {"a clip taken away from a 17th clipped DC",
         [](const ModuleCalls& m, HDC dc) {
             std::vector<long> answers = {m.Gdi(IntersectClipRect, "IntersectClipRect")(dc, 0, 0, 10, 10)};
             std::vector<HDC> others;
             for (int k = 0; k < 16; ++k) {
                 others.push_back(CreateCompatibleDC(dc));
                 answers = Joined(answers, m.Clip(others.back(), {0, 0, 1 + k, 1}));
             }
             answers = Joined(answers, m.Clip(dc, {20, 30, 90, 100}));
             for (HDC other : others) {
                 RECT box = {0, 0, 0, 0};
                 answers = Joined(answers, BoxOf(m.Gdi(GetClipBox, "GetClipBox")(other, &box), box));
                 m.Gdi(DeleteDC, "DeleteDC")(other);
             }
             return answers;
         }},
        {"a line from the current position",
         [](const ModuleCalls& m, HDC dc) {
             MoveToEx(dc, 5, 5, nullptr);
             return std::vector<long>{m.Gdi(LineTo, "LineTo")(dc, 30, 12)};
         }},
        {"text drawn from the current position",
         [](const ModuleCalls& m, HDC dc) {
             SetTextAlign(dc, TA_UPDATECP);
             MoveToEx(dc, 5, 5, nullptr);
             return std::vector<long>{m.Gdi(TextOutA, "TextOutA")(dc, 0, 0, "Ab", 2)};
         }},
        {"an ANSI text measured",
         [](const ModuleCalls& m, HDC dc) {
             RECT area = {10, 10, 10, 10};
             const int height = m.User(DrawTextA, "DrawTextA")(dc, "-12.5", -1, &area, DT_CALCRECT | DT_SINGLELINE);
             return std::vector<long>{height, area.left, area.top, area.right, area.bottom};
         }},
        {"a wide text measured",
         [](const ModuleCalls& m, HDC dc) {
             RECT area = {10, 10, 10, 10};
             const int height = m.User(DrawTextW, "DrawTextW")(dc, L"DR", -1, &area, DT_CALCRECT);
             return std::vector<long>{height, area.left, area.top, area.right, area.bottom};
         }},
        {"an edge drawn that shrinks its rectangle",
         [](const ModuleCalls& m, HDC dc) {
             RECT area = {10, 10, 60, 40};
             const BOOL drawn = m.User(DrawEdge, "DrawEdge")(dc, &area, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
             return std::vector<long>{drawn, area.left, area.top, area.right, area.bottom};
         }},
        {"a DIB copied from rows upwards (a negative source height)",
         [](const ModuleCalls& m, HDC dc) { return StretchRows(m, dc, 10, 8, 8, -8); }},
        {"a DIB copied upside down (a negative height)",
         [](const ModuleCalls& m, HDC dc) { return StretchRows(m, dc, 18, -8, 0, 8); }},
        {"half a DIB copied", [](const ModuleCalls& m, HDC dc) { return StretchRows(m, dc, 10, 4, 2, 4); }},
        {"a DIB copied from rows above it",
         [](const ModuleCalls& m, HDC dc) { return StretchRows(m, dc, 10, 8, 0, -8); }},
    };
    return rows;
}

// What calls on a fresh canvas answered, and the clip and the pen they left, as the DC has them
// once drawing is on again.
struct CallsOutcome {
    std::vector<long> answers;
    std::vector<long> clip;
    POINT pen;
};

CallsOutcome Outcome(ModuleDrawing& drawing, const ModuleCalls& module, const CallsRow& row, bool drawingOn)
{
    Canvas canvas;
    drawing.SetDrawing(drawingOn);
    CallsOutcome outcome = {row.calls(module, canvas.dc), {}, {0, 0}};
    drawing.SetDrawing(true);
    RECT box = {0, 0, 0, 0};
    outcome.clip = BoxOf(GetClipBox(canvas.dc, &box), box);
    GetCurrentPositionEx(canvas.dc, &outcome.pen);
    return outcome;
}

TEST_F(ModuleDrawingTest, WhileOffEachCallAnswersAndLeavesTheClipAndThePenAsWithDrawingOn)
{
    ModuleDrawing drawing;
    ASSERT_TRUE(drawing.Install(module));
    const ModuleCalls calls(findFunction);
    for (const CallsRow& row : CallsRows()) {
        SCOPED_TRACE(row.what);
        const CallsOutcome on = Outcome(drawing, calls, row, true);
        const CallsOutcome off = Outcome(drawing, calls, row, false);
        EXPECT_EQ(off.answers, on.answers);
        EXPECT_EQ(off.clip, on.clip) << "the clip's type and box";
        EXPECT_EQ(off.pen.x, on.pen.x);
        EXPECT_EQ(off.pen.y, on.pen.y);
    }
}

TEST_F(ModuleDrawingTest, DrawingIsOffAgainAfterEachPicture)
{
    int failures = 0;
    const std::vector<std::uint32_t> reference = Scene(&failures);
    ModuleDrawing drawing;
    ASSERT_TRUE(drawing.Install(module));
    drawing.SetDrawing(false);
    for (int picture = 0; picture < 2; ++picture) {
        {
            const ModuleDrawing::On forPicture(drawing);
            EXPECT_TRUE(drawing.Drawing());
            EXPECT_EQ(Scene(&failures), reference) << "picture " << picture;
        }
        EXPECT_FALSE(drawing.Drawing());
        EXPECT_EQ(Scene(&failures), Untouched()) << "after picture " << picture;
    }
    drawing.SetDrawing(true);
    {
        const ModuleDrawing::On forPicture(drawing);
    }
    EXPECT_TRUE(drawing.Drawing()) << "drawing that was on stays on";
}

TEST_F(ModuleDrawingTest, UninstallingGivesTheModuleItsImportsBackAndDrawsAgain)
{
    DWORD* bitBlt = ImportSlot(module, "GDI32.dll", "BitBlt");
    DWORD* fillRect = ImportSlot(module, "USER32.dll", "FillRect");
    DWORD* lookUp = ImportSlot(module, "KERNEL32.dll", "GetProcAddress");
    ASSERT_TRUE(bitBlt && fillRect && lookUp);
    const DWORD before[] = {*bitBlt, *fillRect, *lookUp};
    int failures = 0;
    const std::vector<std::uint32_t> reference = Scene(&failures);
    {
        ModuleDrawing drawing;
        ASSERT_TRUE(drawing.Install(module));
        EXPECT_NE(*bitBlt, before[0]);
        EXPECT_NE(*lookUp, before[2]);
        drawing.SetDrawing(false);
    }
    EXPECT_EQ(*bitBlt, before[0]);
    EXPECT_EQ(*fillRect, before[1]);
    EXPECT_EQ(*lookUp, before[2]);
    EXPECT_EQ(Scene(&failures), reference) << "a gate that goes leaves drawing on";
    ModuleDrawing none;
    EXPECT_FALSE(none.Install(nullptr));
}

} // namespace
