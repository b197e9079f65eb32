// Update passes allocate nothing, and neither passes nor opening and closing the editor leave GDI
// objects or memory behind.
#include "ResourceCounts.h"
#include "DynamicRangeMeterEditorFixture.h"
#include "kit/HostWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

bool countingAllocations = false;
long allocations = 0;

} // namespace

[[gnu::noinline]] void* operator new(std::size_t size)
{
    if (countingAllocations)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Readings that swing between two states, so that every view of the editor changes each pass.
void swing(FixedReadingsMeter& meter, bool high)
{
    for (int channel = 0; channel < kMeterChannelCount; ++channel) {
        meter.raw[channel] = high ? 0.9f : 0.2f;
        meter.normalized[channel] = high ? 0.95f : 0.35f;
        meter.texts[channel] = high ? "-0.9" : "-14.0";
    }
    for (int channel : {kMeterDrL, kMeterDrR, kMeterDrStereo})
        meter.raw[channel] = high ? 6.0f : 2.5f;
    meter.normalized[kMeterSilenceL] = meter.normalized[kMeterSilenceR] = high ? 1.0f : 0.0f;
}

class EditorLeaks : public ::testing::Test {
protected:
    void SetUp() override
    {
        useProgramBitmaps();
        ASSERT_NE(host.handle(), nullptr);
    }

    void pass(EditorProbe& editor, long i)
    {
        swing(meter, (i & 1) != 0);
        editor.updateControls();
        editor.getFrame()->idle();
    }

    FixedReadingsMeter meter;
    HostWindow host{DynamicRangeMeterEditor::kWidth, DynamicRangeMeterEditor::kHeight};
};

TEST_F(EditorLeaks, AThousandUpdatePassesAllocateNothingAndLeaveNoGdiObjectOrMemoryBehind)
{
    EditorProbe editor(&meter);
    editor.open(host.handle());
    for (long i = 0; i < 4; ++i)
        pass(editor, i);
    const long gdiObjects = gdiObjectCount();
    const unsigned long long heapBytes = heapBytesInUse();
    allocations = 0;
    countingAllocations = true;
    for (long i = 0; i < 1000; ++i)
        pass(editor, i);
    countingAllocations = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(gdiObjectCount(), gdiObjects);
    EXPECT_LE(heapBytesInUse(), heapBytes + 4096);
    editor.close();
}

TEST_F(EditorLeaks, AThousandOpensAndClosesLeaveNoGdiObjectOrMemoryBehind)
{
    EditorProbe editor(&meter);
    auto cycle = [&](long i) {
        editor.open(host.handle());
        pass(editor, i);
        editor.getFrame()->draw();
        editor.close();
    };
    cycle(0);
    cycle(1);
    const long gdiObjects = gdiObjectCount();
    const unsigned long long heapBytes = heapBytesInUse();
    for (long i = 0; i < 1000; ++i)
        cycle(i);
    EXPECT_EQ(gdiObjectCount(), gdiObjects);
    // A leak in every cycle would show a thousandfold; the slack takes in what the system keeps
    // for its own reasons.
    EXPECT_LE(heapBytesInUse(), heapBytes + 4096);
}

} // namespace
