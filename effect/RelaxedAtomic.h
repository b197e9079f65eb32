#pragma once

#include <atomic>
#include <cstdint>

// A value that one thread stores and another loads, with no lock: the render path writes the
// meter values that the editor's idle path reads, and the control and editor paths write the
// meter's requests. Each access is a relaxed atomic one, which on x86 is the plain load or
// store (no fence, no locked instruction), so a value read during a block is simply the last one
// stored. It reads and assigns like the value itself and copies value by value, so the records
// that hold it keep their layout and their arithmetic.
template <typename T>
class RelaxedAtomic {
public:
    RelaxedAtomic() = default;
    RelaxedAtomic(T v) : value(v) {}
    RelaxedAtomic(const RelaxedAtomic& other) : value(other.load()) {}

    RelaxedAtomic& operator=(const RelaxedAtomic& other)
    {
        store(other.load());
        return *this;
    }

    RelaxedAtomic& operator=(T v)
    {
        store(v);
        return *this;
    }

    operator T() const { return load(); }
    T load() const { return value.load(std::memory_order_relaxed); }
    void store(T v) { value.store(v, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};

static_assert(std::atomic<float>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free,
              "32-bit values are shared without a lock");
static_assert(sizeof(RelaxedAtomic<float>) == sizeof(float) && alignof(RelaxedAtomic<float>) == alignof(float) &&
                  sizeof(RelaxedAtomic<int32_t>) == sizeof(int32_t) &&
                  alignof(RelaxedAtomic<int32_t>) == alignof(int32_t),
              "a shared value takes the place of the plain one");
