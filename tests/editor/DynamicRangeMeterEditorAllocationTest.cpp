// Each allocation that open makes fails in turn: the editor must still open, without the one
// control whose allocation failed (or without a frame), and draw, update and close cleanly.
#include "DynamicRangeMeterEditorFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <new>

namespace {

long allocationCount = 0;
long failingAllocation = 0; // 0: none fails

} // namespace

void* operator new(std::size_t size)
{
    if (failingAllocation > 0 && ++allocationCount == failingAllocation)
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Opens with allocation `n` failing; LONG_MAX counts them all instead.
bool openFailing(EditorProbe& editor, long n)
{
    allocationCount = 0;
    failingAllocation = n;
    const bool opened = editor.open(nullptr);
    failingAllocation = 0;
    return opened;
}

TEST(DynamicRangeMeterEditorAllocationTest, EveryFailedAllocationInOpenLeavesOutOneControlAtMost)
{
    useProgramBitmaps();
    FixedReadingsMeter effect;
    long total = 0;
    {
        EditorProbe editor(&effect);
        openFailing(editor, LONG_MAX);
        total = allocationCount;
        ASSERT_EQ(editor.getFrame()->getNbViews(), 27);
        editor.close();
    }
    ASSERT_GT(total, 27);

    int withoutFrame = 0;
    for (long n = 1; n <= total; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total));
        EditorProbe editor(&effect);
        bool opened = false;
        EXPECT_NO_THROW(opened = openFailing(editor, n));
        EXPECT_TRUE(opened);
        EXPECT_EQ(editor.rect.right, 211);
        EXPECT_EQ(editor.rect.bottom, 776);
        CFrame* frame = editor.getFrame();
        if (!frame) {
            ++withoutFrame;
            EXPECT_TRUE(editor.controls.empty());
            editor.updateControls();
            editor.close();
            continue;
        }
        const long views = frame->getNbViews();
        EXPECT_GE(views, 26);
        // Every listed control is one the frame holds, so the update touches nothing freed.
        for (CControl* control : editor.controls)
            EXPECT_TRUE(frame->isChild(control));
        effect.setParameterValue(kParamLink, 1.0f, false, 0);
        editor.updateControls();
        effect.setParameterValue(kParamLink, 0.0f, false, 0);
        editor.updateControls();
        COffscreenContext context(frame, 211, 776);
        frame->draw(&context);
        editor.close();
    }
    EXPECT_GE(withoutFrame, 1);
}

} // namespace
