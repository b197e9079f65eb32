#include "KitFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace {

COLORREF gradient(long x, long y) { return RGB(10 + x * 20, 10 + y * 20, 100); }

class BitmapDrawing : public ::testing::Test {
protected:
    static constexpr long kSize = 12;
    CFrame frame{CRect(0, 0, kSize, kSize), nullptr, nullptr};
    COffscreenContext target{&frame, kSize, kSize, kBlackCColor};
    CBitmap* bitmap = new CBitmap(makeBitmap(4, 3, gradient));

    ~BitmapDrawing() override { bitmap->forget(); }

    // Every pixel of the target: the bitmap's pixel where the copy put one, black elsewhere.
    void expectCopy(const CRect& rect, const CPoint& offset) {
        for (long y = 0; y < kSize; ++y) {
            for (long x = 0; x < kSize; ++x) {
                const long sx = offset.h + x - rect.left;
                const long sy = offset.v + y - rect.top;
                const bool inside = rect.pointInside(CPoint(x, y)) && sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
                EXPECT_EQ(pixelAt(&target, x, y), inside ? gradient(sx, sy) : kBlack) << x << "," << y;
            }
        }
    }
};

TEST_F(BitmapDrawing, KnowsItsSizeAndStartsWithTheMagentaKey) {
    EXPECT_TRUE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 4);
    EXPECT_EQ(bitmap->getHeight(), 3);
    EXPECT_EQ(bitmap->getTransparentColor(), kMagentaCColor);
}

TEST_F(BitmapDrawing, CopiesPixelForPixelFromTheSourceOffset) {
    bitmap->draw(&target, CRect(2, 3, 5, 5), CPoint(1, 1));
    expectCopy(CRect(2, 3, 5, 5), CPoint(1, 1));
}

struct OutsideCase {
    CRect rect;
    CPoint offset;
};

void PrintTo(const OutsideCase& c, std::ostream* out) {
    *out << "rect " << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom
         << " from " << c.offset.h << "," << c.offset.v;
}

class RegionsReachingOutside : public BitmapDrawing, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(RegionsReachingOutside, DrawOnlyThePartInsideTheBitmap) {
    bitmap->draw(&target, GetParam().rect, GetParam().offset);
    expectCopy(GetParam().rect, GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Bitmap, RegionsReachingOutside,
                         ::testing::Values(OutsideCase{CRect(0, 0, 12, 12), CPoint(0, 0)},     // larger than it
                                           OutsideCase{CRect(3, 3, 9, 9), CPoint(-2, -1)},     // before its start
                                           OutsideCase{CRect(1, 1, 6, 6), CPoint(2, 2)},       // past its end
                                           OutsideCase{CRect(1, 1, 6, 6), CPoint(0, 3)},       // wholly below it
                                           OutsideCase{CRect(5, 5, 2, 2), CPoint(0, 0)}));     // inverted rectangle

TEST_F(BitmapDrawing, TransparentDrawLeavesTheKeyColourOut) {
    auto* keyed = new CBitmap(makeBitmap(4, 1, [](long x, long) { return x % 2 ? kMagenta : kRed; }));
    keyed->drawTransparent(&target, CRect(0, 0, 4, 1), CPoint());
    EXPECT_EQ(pixelAt(&target, 0, 0), kRed);
    EXPECT_EQ(pixelAt(&target, 1, 0), kBlack);
    EXPECT_EQ(pixelAt(&target, 2, 0), kRed);
    EXPECT_EQ(pixelAt(&target, 3, 0), kBlack);

    keyed->setTransparentColor(CColor{255, 0, 0, 255});
    keyed->drawTransparent(&target, CRect(0, 1, 4, 2), CPoint());
    EXPECT_EQ(pixelAt(&target, 0, 1), kBlack);
    EXPECT_EQ(pixelAt(&target, 1, 1), kMagenta);
    keyed->forget();
}

TEST_F(BitmapDrawing, AlphaBlendIsWithinOneStepOfTheExactMix) {
    const COLORREF source = RGB(200, 100, 50);
    const COLORREF below = RGB(20, 40, 250);
    auto* solid = new CBitmap(makeSolidBitmap(1, 1, source));
    const int alphas[] = {1, 64, 127, 128, 200, 254, 255};
    for (int i = 0; i < 7; ++i) {
        const int alpha = alphas[i];
        SetPixel(target.getSystemContext(), i, 0, below);
        solid->drawAlphaBlend(&target, CRect(i, 0, i + 1, 1), CPoint(), static_cast<unsigned char>(alpha));
        const COLORREF got = pixelAt(&target, i, 0);
        auto exact = [alpha](int s, int d) { return (s * alpha + d * (255 - alpha)) / 255.0; };
        EXPECT_LE(std::abs(GetRValue(got) - exact(GetRValue(source), GetRValue(below))), 1.0) << alpha;
        EXPECT_LE(std::abs(GetGValue(got) - exact(GetGValue(source), GetGValue(below))), 1.0) << alpha;
        EXPECT_LE(std::abs(GetBValue(got) - exact(GetBValue(source), GetBValue(below))), 1.0) << alpha;
    }
    SetPixel(target.getSystemContext(), 0, 1, below);
    solid->drawAlphaBlend(&target, CRect(0, 1, 1, 2), CPoint(), 0);
    EXPECT_EQ(pixelAt(&target, 0, 1), below);
    solid->forget();
}

TEST_F(BitmapDrawing, OffscreenContextStartsInItsColourAndCopiesARegionBack) {
    COffscreenContext buffer(&frame, 5, 4, CColor{0, 0, 255, 255});
    EXPECT_EQ(pixelAt(&buffer, 0, 0), kBlue);
    EXPECT_EQ(pixelAt(&buffer, 4, 3), kBlue);
    bitmap->draw(&buffer, CRect(1, 1, 5, 4), CPoint());
    buffer.copyFrom(&target, CRect(6, 6, 10, 9), CPoint(1, 1));
    for (long y = 0; y < 3; ++y)
        for (long x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(&target, 6 + x, 6 + y), gradient(x, y)) << x << "," << y;
    EXPECT_EQ(pixelAt(&target, 5, 6), kBlack);
    EXPECT_EQ(pixelAt(&target, 10, 6), kBlack);

    // A source region beyond the buffer copies only what the buffer has.
    buffer.copyFrom(&target, CRect(0, 0, 4, 4), CPoint(3, 2));
    EXPECT_EQ(pixelAt(&target, 0, 0), gradient(2, 1));
    EXPECT_EQ(pixelAt(&target, 1, 1), gradient(3, 2));
    EXPECT_EQ(pixelAt(&target, 2, 0), kBlack);
    EXPECT_EQ(pixelAt(&target, 0, 2), kBlack);
}

TEST(BitmapResource, LoadsFromTheModuleInstance) {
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
    EXPECT_EQ(pixelAt(&target, 0, 0), kBlack);   // the palette's magenta is the key
    EXPECT_EQ(pixelAt(&target, 1, 0), RGB(0, 132, 156));
    EXPECT_EQ(pixelAt(&target, 2, 0), RGB(10, 20, 30));
    EXPECT_EQ(pixelAt(&target, 0, 1), RGB(200, 100, 50));
    bitmap->forget();

    auto* missing = new CBitmap(999);
    EXPECT_FALSE(missing->isLoaded());
    missing->draw(&target, CRect(0, 0, 4, 4), CPoint());
    EXPECT_EQ(pixelAt(&target, 3, 3), kBlack);
    missing->forget();
    gAdapterModuleInstance = nullptr;
}

TEST(BitmapResource, LoadsNothingWithoutAModuleInstance) {
    gAdapterModuleInstance = nullptr;
    auto* bitmap = new CBitmap(1234);
    EXPECT_FALSE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 0);
    bitmap->forget();
}

}  // namespace
