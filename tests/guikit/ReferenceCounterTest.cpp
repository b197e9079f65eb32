#include "KitFixtures.h"

#include <gtest/gtest.h>

namespace {

struct Counted : CReferenceCounter {
    explicit Counted(bool& deleted) : deleted(deleted) {}
    ~Counted() override { deleted = true; }
    bool& deleted;
};

TEST(ReferenceCounter, StartsWithOneAndTheLastForgetDeletes)
{
    bool deleted = false;
    auto* object = new Counted(deleted);
    EXPECT_EQ(object->getNbReference(), 1);
    object->remember();
    object->remember();
    EXPECT_EQ(object->getNbReference(), 3);
    object->forget();
    object->forget();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->getNbReference(), 1);
    object->forget();
    EXPECT_TRUE(deleted);
}

TEST(ReferenceCounter, ViewsHoldOneReferenceToTheirBackgroundEach)
{
    auto* bitmap = new CBitmap(makeSolidBitmap(2, 2, kRed));
    auto* first = new CView(CRect(0, 0, 2, 2));
    auto* second = new CMovieBitmap(CRect(0, 0, 2, 2), nullptr, 0, bitmap, CPoint());
    first->setBackground(bitmap);
    EXPECT_EQ(bitmap->getNbReference(), 3);
    first->setBackground(nullptr);
    EXPECT_EQ(bitmap->getNbReference(), 2);
    first->forget();
    second->forget();
    EXPECT_EQ(bitmap->getNbReference(), 1);
    bitmap->forget();
}

TEST(ReferenceCounter, FrameReleasesTheViewsItHoldsWhenDestroyed)
{
    bool destroyed = false;
    auto* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr);
    auto* view = new PaintView(CRect(0, 0, 5, 5), kRed, "v", nullptr);
    view->destroyed = &destroyed;
    frame->addView(view);
    EXPECT_EQ(view->getNbReference(), 1); // the frame took over the creator's reference
    delete frame;
    EXPECT_TRUE(destroyed);
}

} // namespace
