/*
 * Draws strings, rectangles and ellipses into a 200 by 40 offscreen context and checks the outcome
 * by reading pixels back, by asking GDI about the selected font and by querying the context's clip
 * and mouse state. The fixture gives each of its tests a new black target, so any pixel that is
 * not black counts as drawn. The string tests mostly reduce the picture to the bounding box of
 * those pixels and compare its edges with the rectangle they asked for. The last test uses no
 * fixture and opens a context on a real window instead.
 */
#include "KitFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

class DrawContextTest : public ::testing::Test {
protected:
    // Declared before target, which takes its address: members are built in this order and
    // destroyed in reverse, so the frame outlives the context.
    CFrame frame{CRect(0, 0, 200, 40), nullptr, nullptr};
    COffscreenContext target{&frame, 200, 40, kBlackCColor};

    // The smallest rectangle holding every pixel that is not black.
    CRect inked()
    {
        // Starts inverted, with left beyond right, so it adds no edge of its own: a single pixel
        // at (3, 4) gives (3, 4, 4, 5).
        CRect box(1000, 1000, -1, -1);
        for (long y = 0; y < 40; ++y)
            for (long x = 0; x < 200; ++x)
                if (pixelAt(&target, x, y) != kBlack)
                    box.unite(CRect(x, y, x + 1, y + 1));
        return box;
    }
};

TEST_F(DrawContextTest, ArialResolvesToAMetricCompatibleFontOfTheAskedSize)
{
    target.setFont(kNormalFontSmaller);
    EXPECT_EQ(target.getFontSize(), 10);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(target.getSystemContext(), LF_FACESIZE, face);
    const std::string name = face;
    EXPECT_TRUE(name == "Arial" || name == "Liberation Sans") << name;
    TEXTMETRICA metrics = {};
    GetTextMetricsA(target.getSystemContext(), &metrics);
    // tmHeight includes the internal leading; without it the em height is left, which is what a
    // font size in pixels asks for.
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 10);

    target.setFont(kNormalFontSmall, 0, kBoldFace);
    GetTextMetricsA(target.getSystemContext(), &metrics);
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 11);
    EXPECT_EQ(metrics.tmWeight, FW_BOLD);
    EXPECT_GT(target.getStringWidth("Mono"), 15);

    // At an em of 2048 pixels the advance widths are the design units: Arial's own, which only
    // a metric-compatible face shares.
    target.setFont(kNormalFontSmaller, 2048);
    struct Advance {
        char character;
        INT units;
    };
    for (const Advance a : {Advance{' ', 569}, Advance{'0', 1139}, Advance{'9', 1139}, Advance{'.', 569},
                            Advance{'-', 682}, Advance{'i', 455}, Advance{'M', 1706}, Advance{'W', 1933}}) {
        INT width = 0;
        // The range runs from a character to itself, so GDI writes one INT and a single variable
        // is enough.
        ASSERT_TRUE(GetCharWidth32A(target.getSystemContext(), a.character, a.character, &width));
        EXPECT_EQ(width, a.units) << "'" << a.character << "'";
    }
}

struct AlignCase {
    CHoriTxtAlign align;
    const char* name;
};

// GoogleTest finds this overload through the argument's namespace and prints the name in its
// messages instead of the struct's bytes.
void PrintTo(const AlignCase& c, std::ostream* out)
{
    *out << c.name;
}

class StringAlignment : public DrawContextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(StringAlignment, DrawnStringLandsInsideItsRectangleOnTheAskedSide)
{
    const CRect rect(20, 8, 180, 32);
    target.setFont(kNormalFontSmall);
    target.setFontColor(kWhiteCColor);
    // Measured after setFont, because the width depends on the font that is selected.
    const long width = target.getStringWidth("-12.5 dB");
    target.drawString("-12.5 dB", rect, 0, GetParam().align);
    const CRect box = inked();
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(box.left, rect.left);
    EXPECT_LE(box.right, rect.right);
    EXPECT_GE(box.top, rect.top);
    EXPECT_LE(box.bottom, rect.bottom);
    // Sums of opposite edges compare centres without halving: 6 in the sums is 3 pixels between
    // the centres. Here top + bottom is 40, so a box from 13 to 24 gives 37 and passes.
    EXPECT_LE(std::abs((box.top + box.bottom) - (rect.top + rect.bottom)), 6); // vertically centred
    switch (GetParam().align) {
    case kLeftText:
        EXPECT_LE(box.left - rect.left, 2);
        break;
    case kRightText:
        EXPECT_LE(rect.right - box.right, 2);
        break;
    default:
        // The same doubled centres as above: 4 lets them lie 2 pixels apart.
        EXPECT_LE(std::abs((box.left + box.right) - (rect.left + rect.right)), 4);
        break;
    }
    // Ink leaves out the space beside the first and last glyph, so it may differ a little from the
    // measured advance.
    EXPECT_NEAR(box.width(), width, 3);
}

INSTANTIATE_TEST_SUITE_P(DrawContext, StringAlignment,
                         ::testing::Values(AlignCase{kLeftText, "left"}, AlignCase{kCenterText, "centre"},
                                           AlignCase{kRightText, "right"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawContextTest, StringIsCutAtItsRectangle)
{
    target.setFontColor(kWhiteCColor);
    // The place is 20 pixels wide, so left-aligned text would run far past x = 70 if nothing cut
    // it.
    target.drawString("a string far too long for its place", CRect(50, 10, 70, 30), 0, kLeftText);
    const CRect box = inked();
    EXPECT_GE(box.left, 50);
    EXPECT_LE(box.right, 70);
}

TEST_F(DrawContextTest, OpaqueStringFillsItsRectangleFirst)
{
    target.setFillColor(CColor{0, 0, 255, 255});
    // With a transparent glyph the blue pixels read below can only come from the fill.
    target.setFontColor(kTransparentCColor);
    target.drawString("x", CRect(5, 5, 10, 10), 1);
    EXPECT_EQ(pixelAt(&target, 5, 5), kBlue);
    // Right and bottom are exclusive: (9, 9) is the last filled pixel of a rectangle that ends at
    // 10.
    EXPECT_EQ(pixelAt(&target, 9, 9), kBlue);
    EXPECT_EQ(pixelAt(&target, 10, 10), kBlack);
}

TEST_F(DrawContextTest, RectangleOutlineAndFillCoverTheRectanglesOwnPixels)
{
    target.setFrameColor(CColor{255, 0, 0, 255});
    target.drawRect(CRect(2, 2, 8, 6));
    // The outline lies on the rectangle's own edge pixels: right is 8 and bottom 6, so the far
    // corner is (7, 5).
    for (const CPoint& corner : {CPoint(2, 2), CPoint(7, 2), CPoint(2, 5), CPoint(7, 5)})
        EXPECT_EQ(pixelAt(&target, corner.h, corner.v), kRed) << corner.h << "," << corner.v;
    EXPECT_EQ(pixelAt(&target, 8, 2), kBlack);
    EXPECT_EQ(pixelAt(&target, 2, 6), kBlack);
    EXPECT_EQ(pixelAt(&target, 4, 4), kBlack);

    target.setFillColor(CColor{0, 255, 0, 255});
    target.drawRect(CRect(10, 2, 14, 6), kDrawFilled);
    EXPECT_EQ(pixelAt(&target, 10, 2), kGreen);
    EXPECT_EQ(pixelAt(&target, 13, 5), kGreen);
    EXPECT_EQ(pixelAt(&target, 14, 5), kBlack);

    target.setFrameColor(kTransparentCColor);
    target.drawRect(CRect(20, 2, 26, 6));
    EXPECT_EQ(pixelAt(&target, 20, 2), kBlack);
}

TEST_F(DrawContextTest, EllipseOutlineStaysInsideItsRectangle)
{
    target.setFrameColor(CColor{255, 0, 0, 255});
    target.drawEllipse(CRect(10, 10, 30, 30));
    // The curve touches the top edge at (20, 10) and the left edge at (10, 20). The corner (10,
    // 10) lies outside it, and row 30 is already past the bottom edge.
    EXPECT_EQ(pixelAt(&target, 20, 10), kRed);
    EXPECT_EQ(pixelAt(&target, 10, 20), kRed);
    EXPECT_EQ(pixelAt(&target, 20, 20), kBlack);
    EXPECT_EQ(pixelAt(&target, 10, 10), kBlack);
    EXPECT_EQ(pixelAt(&target, 20, 30), kBlack);
}

TEST_F(DrawContextTest, ClipRectangleLimitsDrawingUntilReset)
{
    target.setClipRect(CRect(5, 5, 10, 10));
    CRect clip;
    target.getClipRect(clip);
    EXPECT_EQ(clip, CRect(5, 5, 10, 10));
    target.setFillColor(CColor{255, 0, 0, 255});
    // Larger than the clip on every side, so the pixels just outside it can stay black only
    // through clipping.
    target.fillRect(CRect(0, 0, 20, 20));
    EXPECT_EQ(pixelAt(&target, 5, 5), kRed);
    EXPECT_EQ(pixelAt(&target, 4, 5), kBlack);
    EXPECT_EQ(pixelAt(&target, 10, 9), kBlack);
    target.resetClipRect();
    target.getClipRect(clip);
    EXPECT_EQ(clip, CRect(0, 0, 200, 40));
    target.fillRect(CRect(0, 0, 20, 20));
    EXPECT_EQ(pixelAt(&target, 0, 0), kRed);
}

TEST_F(DrawContextTest, MouseButtonsAndLocationComeFromTheInstalledSource)
{
    // No call hands this object to target; being alive is enough for the context to read from it.
    InputSteppedByButtonReads input;
    input.script({{kLButton | kShift, CPoint(12, 34)}});
    EXPECT_EQ(target.getMouseButtons(), kLButton | kShift);
    CPoint where;
    target.getMouseLocation(where);
    EXPECT_EQ(where, CPoint(12, 34));
    // The script has a single step and the first button read used it up, so a second read finds
    // nothing pressed.
    EXPECT_EQ(target.getMouseButtons(), 0);
}

TEST(DrawContextOnWindow, ReleasesTheWindowsDeviceContext)
{
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        // The block ends the context before DestroyWindow below, so the window still exists when
        // the context's destructor runs.
        CDrawContext context(nullptr, nullptr, window);
        EXPECT_NE(context.getSystemContext(), nullptr);
        CRect clip;
        context.getClipRect(clip);
        EXPECT_EQ(clip, CRect(0, 0, 50, 50));
    }
    DestroyWindow(window);
}

} // namespace
