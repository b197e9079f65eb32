#include "KitFixtures.h"

#include <gtest/gtest.h>

namespace {

class ViewTree : public ::testing::Test {
protected:
    ViewTree()
    {
        frame.setBackground(blue);
        blue->forget();
    }

    PaintView* add(CViewContainer& container, const CRect& rect, COLORREF colour, const char* name)
    {
        auto* view = new PaintView(rect, colour, name, &log);
        container.addView(view);
        return view;
    }

    std::vector<std::string> log;
    CFrame frame{CRect(0, 0, 40, 40), nullptr, nullptr};
    CBitmap* blue = new CBitmap(makeSolidBitmap(40, 40, kBlue));
};

TEST_F(ViewTree, DrawsTheBackgroundThenEachViewInOrderClippedToItsRectangle)
{
    add(frame, CRect(5, 5, 15, 15), kRed, "A");
    add(frame, CRect(10, 10, 20, 20), kGreen, "B");
    frame.draw();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(framePixel(frame, 7, 7), kRed);
    EXPECT_EQ(framePixel(frame, 12, 12), kGreen); // the later view lies over the earlier one
    EXPECT_EQ(framePixel(frame, 19, 19), kGreen);
    EXPECT_EQ(framePixel(frame, 3, 3), kBlue); // each view paints 5 pixels beyond itself
    EXPECT_EQ(framePixel(frame, 20, 20), kBlue);
    EXPECT_EQ(framePixel(frame, 16, 8), kBlue);
}

TEST_F(ViewTree, ViewWithAnEmptyRectangleIsNotDrawn)
{
    add(frame, CRect(0, 0, 0, 0), kRed, "hidden");
    add(frame, CRect(8, 8, 8, 20), kRed, "zero width");
    frame.draw();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(framePixel(frame, 0, 0), kBlue);
    EXPECT_EQ(framePixel(frame, 8, 10), kBlue);
}

TEST_F(ViewTree, NestedContainerDrawsItsViewsInFrameCoordinatesWithinItsOwnRectangle)
{
    auto* group = new CViewContainer(CRect(10, 10, 20, 20), nullptr);
    group->setBackgroundColor(CColor{0, 0, 0, 255});
    auto* inner = add(*group, CRect(15, 15, 30, 30), kRed, "inner");
    frame.addView(group);
    EXPECT_EQ(inner->getFrame(), &frame);
    frame.draw();
    EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
    EXPECT_EQ(framePixel(frame, 12, 12), kBlack);
    EXPECT_EQ(framePixel(frame, 17, 17), kRed);
    EXPECT_EQ(framePixel(frame, 22, 22), kBlue);
}

TEST_F(ViewTree, DrawRectRedrawsOnlyTheViewsMeetingTheRectangleIntoTheGivenContext)
{
    add(frame, CRect(5, 5, 15, 15), kRed, "A");
    add(frame, CRect(25, 25, 35, 35), kGreen, "B");
    COffscreenContext target(&frame, 40, 40, kBlackCColor);
    frame.drawRect(&target, CRect(0, 0, 10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
    EXPECT_EQ(pixelAt(&target, 7, 7), kRed);
    EXPECT_EQ(pixelAt(&target, 2, 2), kBlue);
    EXPECT_EQ(pixelAt(&target, 12, 12), kBlack); // outside the rectangle nothing is copied
}

TEST_F(ViewTree, AddingRunsAttachedWithTheFrameSetAndRemovingRunsRemoved)
{
    struct FrameSeen : PaintView {
        using PaintView::PaintView;
        bool attached(CView* parent) override
        {
            frameSeen = getFrame();
            parentSeen = parent;
            return PaintView::attached(parent);
        }
        CFrame* frameSeen = nullptr;
        CView* parentSeen = nullptr;
    };
    auto* view = new FrameSeen(CRect(0, 0, 5, 5), kRed, "v", &log);
    frame.addView(view);
    EXPECT_EQ(view->frameSeen, &frame);
    EXPECT_EQ(view->parentSeen, &frame);
    EXPECT_TRUE(frame.isChild(view));
    EXPECT_EQ(frame.getNbViews(), 1);
    EXPECT_EQ(frame.getView(0), view);
    EXPECT_EQ(frame.getView(1), nullptr);

    view->remember();
    frame.removeView(view, true);
    EXPECT_EQ(view->removeCount, 1);
    EXPECT_EQ(view->getNbReference(), 1); // the frame's reference went
    EXPECT_EQ(view->getFrame(), nullptr);
    EXPECT_FALSE(frame.isChild(view));
    view->forget();
}

TEST_F(ViewTree, RemovingWithoutForgetHandsTheReferenceBack)
{
    bool destroyed = false;
    auto* view = add(frame, CRect(0, 0, 5, 5), kRed, "v");
    view->destroyed = &destroyed;
    frame.removeView(view, false);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(view->getNbReference(), 1);
    view->forget();
    EXPECT_TRUE(destroyed);
}

TEST_F(ViewTree, TypeNamesFollowTheLineOfClasses)
{
    CViewContainer group(CRect(0, 0, 1, 1), nullptr);
    EXPECT_TRUE(frame.isTypeOf("CFrame"));
    EXPECT_TRUE(frame.isTypeOf("CViewContainer"));
    EXPECT_TRUE(frame.isTypeOf("CView"));
    EXPECT_TRUE(group.isTypeOf("CViewContainer"));
    EXPECT_FALSE(group.isTypeOf("CFrame"));
    EXPECT_FALSE(group.isTypeOf("cview"));
}

} // namespace
