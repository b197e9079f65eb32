/*
 * Checks bitmap drawing by reading back pixels of an offscreen context, and bitmap loading from
 * the program's resources. One fixture draws a small gradient bitmap and predicts each target
 * pixel from rectangle and offset. Another draws the same picture twice, through the kit and
 * through the Windows GDI calls, and counts differing pixels. Bitmaps created with new are
 * released with forget. The resource tests work through the global module instance, which must be
 * set before the bitmap is constructed.
 */
#include "KitFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace {

// Neighbouring pixels differ by 20 in red or green, so a copy shifted by one pixel fails. Blue
// stays at 100, which keeps the picture distinct from the black background. Pixel (2, 1) is
// RGB(50, 30, 100).
COLORREF gradient(long x, long y)
{
    return RGB(10 + x * 20, 10 + y * 20, 100);
}

// The frame is declared before the target because the target is constructed with its address;
// members are destroyed in reverse, so the frame also outlives the target.
class BitmapDrawing : public ::testing::Test {
protected:
    static constexpr long kSize = 12;
    CFrame frame{CRect(0, 0, kSize, kSize), nullptr, nullptr};
    COffscreenContext target{&frame, kSize, kSize, kBlackCColor};
    CBitmap* bitmap = new CBitmap(makeBitmap(4, 3, gradient));

    // Runs before the members are destroyed, so the bitmap's reference is given up while frame and
    // target still exist.
    ~BitmapDrawing() override { bitmap->forget(); }

    // Every pixel of the target: the bitmap's pixel where the copy put one, black elsewhere.
    void expectCopy(const CRect& rect, const CPoint& offset)
    {
        for (long y = 0; y < kSize; ++y) {
            for (long x = 0; x < kSize; ++x) {
                // Maps a target pixel back to its source. With the rectangle starting at (3, 3)
                // and offset (−2, −1), target pixel (5, 4) comes from −2 + 5 − 3 = 0 and −1 + 4 −
                // 3 = 0, the bitmap's first pixel.
                const long sx = offset.h + x - rect.left;
                const long sy = offset.v + y - rect.top;
                // The limits 4 and 3 are the size of the fixture's bitmap and must change together
                // with it.
                const bool inside = rect.pointInside(CPoint(x, y)) && sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
                EXPECT_EQ(pixelAt(&target, x, y), inside ? gradient(sx, sy) : kBlack) << x << "," << y;
            }
        }
    }
};

TEST_F(BitmapDrawing, KnowsItsSizeAndStartsWithTheMagentaKey)
{
    EXPECT_TRUE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 4);
    EXPECT_EQ(bitmap->getHeight(), 3);
    EXPECT_EQ(bitmap->getTransparentColor(), kMagentaCColor);
}

TEST_F(BitmapDrawing, CopiesPixelForPixelFromTheSourceOffset)
{
    // The 3 by 2 rectangle takes exactly what lies right of and below source pixel (1, 1), so this
    // copy needs no trimming.
    bitmap->draw(&target, CRect(2, 3, 5, 5), CPoint(1, 1));
    expectCopy(CRect(2, 3, 5, 5), CPoint(1, 1));
}

struct OutsideCase {
    CRect rect;
    CPoint offset;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OutsideCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const OutsideCase& c, std::ostream* out)
{
    *out << "rect " << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom << " from "
         << c.offset.h << "," << c.offset.v;
}

// Adds the parameter to the drawing fixture, so the cases share its target and expectCopy.
class RegionsReachingOutside : public BitmapDrawing, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(RegionsReachingOutside, DrawOnlyThePartInsideTheBitmap)
{
    // For the inverted rectangle no pixel counts as inside, so expectCopy requires the whole
    // target to stay black.
    bitmap->draw(&target, GetParam().rect, GetParam().offset);
    expectCopy(GetParam().rect, GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Bitmap, RegionsReachingOutside,
                         ::testing::Values(OutsideCase{CRect(0, 0, 12, 12), CPoint(0, 0)}, // larger than it
                                           OutsideCase{CRect(3, 3, 9, 9), CPoint(-2, -1)}, // before its start
                                           OutsideCase{CRect(1, 1, 6, 6), CPoint(2, 2)},   // past its end
                                           OutsideCase{CRect(1, 1, 6, 6), CPoint(0, 3)},   // wholly below it
                                           OutsideCase{CRect(5, 5, 2, 2), CPoint(0, 0)})); // inverted rectangle

TEST_F(BitmapDrawing, TransparentDrawLeavesTheKeyColourOut)
{
    // Even columns are red and odd ones magenta, the default key, so skipped and copied pixels
    // alternate.
    auto* keyed = new CBitmap(makeBitmap(4, 1, [](long x, long) { return x % 2 ? kMagenta : kRed; }));
    keyed->drawTransparent(&target, CRect(0, 0, 4, 1), CPoint());
    EXPECT_EQ(pixelAt(&target, 0, 0), kRed);
    EXPECT_EQ(pixelAt(&target, 1, 0), kBlack);
    EXPECT_EQ(pixelAt(&target, 2, 0), kRed);
    EXPECT_EQ(pixelAt(&target, 3, 0), kBlack);

    // With red as the key, magenta is copied like any other colour. The second draw uses row 1,
    // which the first one left black.
    keyed->setTransparentColor(CColor{255, 0, 0, 255});
    keyed->drawTransparent(&target, CRect(0, 1, 4, 2), CPoint());
    EXPECT_EQ(pixelAt(&target, 0, 1), kBlack);
    EXPECT_EQ(pixelAt(&target, 1, 1), kMagenta);
    keyed->forget();
}

TEST_F(BitmapDrawing, AlphaBlendIsWithinOneStepOfTheExactMix)
{
    const COLORREF source = RGB(200, 100, 50);
    const COLORREF below = RGB(20, 40, 250);
    auto* solid = new CBitmap(makeSolidBitmap(1, 1, source));
    const int alphas[] = {1, 64, 127, 128, 200, 254, 255};
    // Each alpha gets its own target column. The bound 7 is the number of alphas and must follow
    // the array.
    for (int i = 0; i < 7; ++i) {
        const int alpha = alphas[i];
        // The blend reads what is already there, so the pixel needs a known colour first.
        SetPixel(target.getSystemContext(), i, 0, below);
        solid->drawAlphaBlend(&target, CRect(i, 0, i + 1, 1), CPoint(), static_cast<unsigned char>(alpha));
        const COLORREF got = pixelAt(&target, i, 0);
        // The unrounded mix. For red at alpha 128 it is (200 · 128 + 20 · 127) / 255 ≈ 110.35, so
        // both 110 and 111 are accepted.
        auto exact = [alpha](int s, int d) { return (s * alpha + d * (255 - alpha)) / 255.0; };
        EXPECT_LE(std::abs(GetRValue(got) - exact(GetRValue(source), GetRValue(below))), 1.0) << alpha;
        EXPECT_LE(std::abs(GetGValue(got) - exact(GetGValue(source), GetGValue(below))), 1.0) << alpha;
        EXPECT_LE(std::abs(GetBValue(got) - exact(GetBValue(source), GetBValue(below))), 1.0) << alpha;
    }
    // Alpha 0 is checked apart from the others because it must leave the pixel exactly as it was,
    // without the one-step tolerance.
    SetPixel(target.getSystemContext(), 0, 1, below);
    solid->drawAlphaBlend(&target, CRect(0, 1, 1, 2), CPoint(), 0);
    EXPECT_EQ(pixelAt(&target, 0, 1), below);
    solid->forget();
}

// The system's own keyed copy and constant-alpha blend, called on a second copy of the picture,
// against the kit's draws: the same pixels, also where the region reaches outside the bitmap or
// the context's clip rectangle cuts it.
class SystemCalls : public ::testing::Test {
protected:
    using TransparentBltProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
    using AlphaBlendProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

    // Puts key-coloured pixels in every row at shifting columns, such as (0, 0), (3, 1) and (1,
    // 2), so a keyed copy that is off by a pixel shows. The colour terms stay within a byte over
    // the 8 by 6 picture.
    static COLORREF picture(long x, long y) { return (x + 2 * y) % 5 == 0 ? kMagenta : RGB(30 * x, 200 - 9 * y, 77); }
    // Varies in both directions over the 16 by 16 context, so a wrongly kept or overwritten pixel
    // can be told from its neighbours.
    static COLORREF beneath(long x, long y) { return RGB(7 * x, 5 * y, 255 - 3 * x); }

    void SetUp() override
    {
        // Loading the library at run time spares the tests from linking its import library.
        msimg32 = LoadLibraryA("msimg32.dll");
        transparentBlt =
            reinterpret_cast<TransparentBltProc>(reinterpret_cast<void*>(GetProcAddress(msimg32, "TransparentBlt")));
        alphaBlend = reinterpret_cast<AlphaBlendProc>(reinterpret_cast<void*>(GetProcAddress(msimg32, "AlphaBlend")));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the drawing code never
        // calls through a null pointer.
        ASSERT_NE(transparentBlt, nullptr);
        ASSERT_NE(alphaBlend, nullptr);
        // GDI lets a bitmap be selected into only one device context at a time, so the system
        // calls get a copy of their own.
        sourceBitmap = makeBitmap(8, 6, picture);
        source = CreateCompatibleDC(nullptr);
        originalSource = SelectObject(source, sourceBitmap);
    }
    void TearDown() override
    {
        // The original object goes back first, since GDI does not delete a bitmap that is still
        // selected into a context.
        SelectObject(source, originalSource);
        DeleteDC(source);
        DeleteObject(sourceBitmap);
        bitmap->forget();
        // After this the two function pointers must no longer be called.
        FreeLibrary(msimg32);
    }

    // Repaints the whole context, so nothing of an earlier placement remains. SetPixel obeys the
    // clip region, so the clip must have been reset beforehand, as both tests do.
    void paintBeneath(COffscreenContext& context)
    {
        for (long y = 0; y < 16; ++y)
            for (long x = 0; x < 16; ++x)
                SetPixel(context.getSystemContext(), x, y, beneath(x, y));
    }

    // Pixels that differ between the two.
    int differences(COffscreenContext& a, COffscreenContext& b)
    {
        int count = 0;
        for (long y = 0; y < 16; ++y)
            for (long x = 0; x < 16; ++x)
                count += pixelAt(&a, x, y) != pixelAt(&b, x, y) ? 1 : 0;
        return count;
    }

    HMODULE msimg32 = nullptr;
    TransparentBltProc transparentBlt = nullptr;
    AlphaBlendProc alphaBlend = nullptr;
    HBITMAP sourceBitmap = nullptr;
    HDC source = nullptr;
    HGDIOBJ originalSource = nullptr;
    CBitmap* bitmap = new CBitmap(makeBitmap(8, 6, picture));
    COffscreenContext kit{nullptr, 16, 16, kBlackCColor};
    COffscreenContext system{nullptr, 16, 16, kBlackCColor};
};

struct Placement {
    CRect rect;
    CPoint offset;
    CRect clip;
};

const Placement kPlacements[] = {
    {CRect(2, 3, 10, 9), CPoint(0, 0), CRect(0, 0, 16, 16)},    // the whole bitmap
    {CRect(1, 1, 7, 4), CPoint(2, 1), CRect(0, 0, 16, 16)},     // a part of it
    {CRect(0, 0, 16, 16), CPoint(-3, -2), CRect(0, 0, 16, 16)}, // reaching out on every side
    {CRect(2, 3, 10, 9), CPoint(0, 0), CRect(4, 4, 7, 12)},     // cut by the clip
    {CRect(2, 3, 10, 9), CPoint(0, 0), CRect(11, 0, 16, 16)},   // clipped away
};

// The system's call for the part that the kit's own geometry and the clip leave.
template <typename Call>
void drawAsTheSystem(COffscreenContext& context, const Placement& p, Call call)
{
    // Trims the region to the bitmap by hand, because AlphaBlend fails when its source rectangle
    // leaves the source surface. For rectangle (0, 0, 16, 16) and offset (−3, −2), left and top
    // become 3 and 2, the offset becomes 0, and right and bottom shrink to 3 + 8 = 11 and 2 + 6 =
    // 8.
    CRect rect = p.rect;
    CPoint offset = p.offset;
    if (offset.h < 0) {
        rect.left -= offset.h;
        offset.h = 0;
    }
    if (offset.v < 0) {
        rect.top -= offset.v;
        offset.v = 0;
    }
    // Has to follow the shifts above, since it measures from the adjusted left edge and offset.
    rect.right = std::min(rect.right, rect.left + 8 - offset.h);
    rect.bottom = std::min(rect.bottom, rect.top + 6 - offset.v);
    // The clip is left to the context, not worked into the rectangle, so both sides are cut by the
    // same mechanism.
    context.setClipRect(p.clip);
    if (!rect.isEmpty())
        call(rect, offset);
    context.resetClipRect();
}

TEST_F(SystemCalls, KeyedDrawGivesTheSystemsTransparentCopy)
{
    for (const Placement& p : kPlacements) {
        paintBeneath(kit);
        paintBeneath(system);
        kit.setClipRect(p.clip);
        // The kit receives the untrimmed rectangle and offset, so its own trimming is what is
        // being compared.
        bitmap->drawTransparent(&kit, p.rect, p.offset);
        kit.resetClipRect();
        // Source and destination sizes are equal, so the system copies without stretching.
        drawAsTheSystem(system, p, [&](const CRect& r, const CPoint& o) {
            transparentBlt(system.getSystemContext(), r.left, r.top, r.width(), r.height(), source, o.h, o.v, r.width(),
                           r.height(), kMagenta);
        });
        // The count covers the whole context, so pixels changed outside the clip or the bitmap
        // count as differences too.
        EXPECT_EQ(differences(kit, system), 0) << p.rect.left << "," << p.rect.top << " clip " << p.clip.left;
    }
}

TEST_F(SystemCalls, BlendGivesTheSystemsAlphaBlendAtEveryAlpha)
{
    for (int alpha : {1, 85, 127, 128, 169, 254, 255}) {
        for (const Placement& p : kPlacements) {
            paintBeneath(kit);
            paintBeneath(system);
            kit.setClipRect(p.clip);
            bitmap->drawAlphaBlend(&kit, p.rect, p.offset, static_cast<unsigned char>(alpha));
            kit.resetClipRect();
            drawAsTheSystem(system, p, [&](const CRect& r, const CPoint& o) {
                // The final 0 means that per-pixel alpha in the source is not used; the constant
                // alpha alone sets the mix.
                const BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
                alphaBlend(system.getSystemContext(), r.left, r.top, r.width(), r.height(), source, o.h, o.v, r.width(),
                           r.height(), blend);
            });
            EXPECT_EQ(differences(kit, system), 0)
                << "alpha " << alpha << " at " << p.rect.left << "," << p.rect.top << " clip " << p.clip.left;
        }
    }
}

TEST_F(BitmapDrawing, OffscreenContextStartsInItsColourAndCopiesARegionBack)
{
    COffscreenContext buffer(&frame, 5, 4, CColor{0, 0, 255, 255});
    EXPECT_EQ(pixelAt(&buffer, 0, 0), kBlue);
    EXPECT_EQ(pixelAt(&buffer, 4, 3), kBlue);
    // Row 0 and column 0 of the buffer stay blue, so the copy below must start at (1, 1) to return
    // only bitmap pixels.
    bitmap->draw(&buffer, CRect(1, 1, 5, 4), CPoint());
    buffer.copyFrom(&target, CRect(6, 6, 10, 9), CPoint(1, 1));
    for (long y = 0; y < 3; ++y)
        for (long x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(&target, 6 + x, 6 + y), gradient(x, y)) << x << "," << y;
    // These two pixels border the copied region on its left and right and show that nothing
    // spilled over.
    EXPECT_EQ(pixelAt(&target, 5, 6), kBlack);
    EXPECT_EQ(pixelAt(&target, 10, 6), kBlack);

    // A source region beyond the buffer copies only what the buffer has.
    buffer.copyFrom(&target, CRect(0, 0, 4, 4), CPoint(3, 2));
    // From (3, 2) the 5 by 4 buffer has 2 by 2 pixels left. Buffer pixel (3, 2) holds bitmap pixel
    // (2, 1), because the bitmap was drawn at (1, 1); the rest of the requested region stays
    // black.
    EXPECT_EQ(pixelAt(&target, 0, 0), gradient(2, 1));
    EXPECT_EQ(pixelAt(&target, 1, 1), gradient(3, 2));
    EXPECT_EQ(pixelAt(&target, 2, 0), kBlack);
    EXPECT_EQ(pixelAt(&target, 0, 2), kBlack);
}

TEST(BitmapResource, LoadsFromTheModuleInstance)
{
    // The running program's own module serves as the instance, so the test executable must contain
    // bitmap resource 1234.
    gAdapterModuleInstance = GetModuleHandleA(nullptr);
    auto* bitmap = new CBitmap(1234);
    ASSERT_TRUE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getResourceID(), 1234);
    EXPECT_EQ(bitmap->getWidth(), 3);
    EXPECT_EQ(bitmap->getHeight(), 2);
    CFrame frame(CRect(0, 0, 4, 4), nullptr, nullptr);
    COffscreenContext target(&frame, 4, 4, kBlackCColor);
    bitmap->setTransparentColor(kMagentaCColor);
    bitmap->drawTransparent(&target, CRect(0, 0, 3, 2), CPoint());
    EXPECT_EQ(pixelAt(&target, 0, 0), kBlack); // the palette's magenta is the key
    EXPECT_EQ(pixelAt(&target, 1, 0), RGB(0, 132, 156));
    EXPECT_EQ(pixelAt(&target, 2, 0), RGB(10, 20, 30));
    EXPECT_EQ(pixelAt(&target, 0, 1), RGB(200, 100, 50));
    bitmap->forget();

    // A missing resource still yields a usable object: it reports itself as not loaded, and
    // drawing it changes nothing.
    auto* missing = new CBitmap(999);
    EXPECT_FALSE(missing->isLoaded());
    missing->draw(&target, CRect(0, 0, 4, 4), CPoint());
    EXPECT_EQ(pixelAt(&target, 3, 3), kBlack);
    missing->forget();
    // Clears the global so that later tests do not inherit this module.
    gAdapterModuleInstance = nullptr;
}

TEST(BitmapResource, LoadsNothingWithoutAModuleInstance)
{
    // Set here as well, so the result does not depend on which test ran before. The id is the one
    // that loads above, which leaves the null instance as the reason for the failure.
    gAdapterModuleInstance = nullptr;
    auto* bitmap = new CBitmap(1234);
    EXPECT_FALSE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 0);
    bitmap->forget();
}

} // namespace
