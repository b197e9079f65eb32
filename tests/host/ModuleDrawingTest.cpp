#include "HostFixture.h"
#include "ImportSlots.h"
#include "ModuleDrawing.h"
#include "TopDownDib.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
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
    const std::vector<std::vector<RECT>> cases = {
        {},                                        // no clip
        {{20, 30, 90, 100}},                       // a rectangle
        {{20, 30, 90, 100}, {50, 10, 120, 60}},    // two that overlap
        {{20, 30, 90, 100}, {100, 100, 150, 150}}, // two apart: nothing is left
        {{40, 40, 40, 80}},                        // an empty one
        {{90, 100, 20, 30}},                       // corners swapped
        {{-10, -10, 500, 500}, {30, 40, 30, 90}, {0, 0, 60, 60}},
    };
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
