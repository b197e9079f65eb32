/*
 * Replaces the global allocation operators with counting ones backed by malloc and free, then runs
 * an effect through its block calls and expects no allocation. The flag is raised just around
 * processFrames, so the vectors, the effect and the calls between blocks may allocate freely. The
 * nothrow and array forms end in the same helper, which leaves one place that counts.
 */
#include "DynamicRangeMeter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// Every allocation of this program goes through here, and is counted while counting is on.
namespace {
bool counting = false;
int allocations = 0;

void* allocate(std::size_t size)
{
    if (counting)
        ++allocations;
    // A request for 0 bytes becomes 1, so a null from malloc can only mean failure.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The helper throws on failure; leaving a noexcept function that way would end the program.
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

TEST(ProcessAllocationTest, ProcessFramesAllocatesNothing)
{
    std::unique_ptr<KSEffect> effect(createEffect(kHostKindRTAS, kLayoutStereo));
    std::vector<float> left(2048, 0.5f), right(2048, -0.25f), outLeft(2048), outRight(2048);
    float* in[] = {left.data(), right.data()};
    float* out[] = {outLeft.data(), outRight.data()};
    auto process = [&](float** outputs, int32_t frames) {
        counting = true;
        effect->processFrames(in, outputs, frames);
        counting = false;
    };

    process(out, 512); // first block: every coefficient is computed
    process(out, 2048);
    effect->handleEditorCommand(0, 0, 0, 0);
    process(out, 33); // carries out the reset
    effect->setParameterValue(kParamMono, 1.0f, false, 0);
    process(out, 2048);
    // The inputs serve as outputs here, so processing in place is covered too.
    process(in, 0);
    process(in, 100);
    effect->setRateAndBlockSize(96000.0f, 2048);
    process(out, 64);
    EXPECT_EQ(allocations, 0);

    // The counter does see allocations.
    counting = true;
    std::unique_ptr<int> probe(new int(1));
    counting = false;
    // One, not merely more than before: the processing above added nothing.
    EXPECT_EQ(allocations, 1);
}

} // namespace
