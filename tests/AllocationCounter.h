#pragma once

#include <cstddef>

namespace vx::test
{
/** Counts heap allocations made on the calling thread while armed. The test binary replaces the
    global operator new and the C allocation functions with counting versions. */
struct AllocationCounter
{
    static void arm() noexcept;
    static void disarm() noexcept;
    static std::size_t count() noexcept;
    static void reset() noexcept;

    /** Called at every counted allocation, on the allocating thread, to look at what that thread is
        doing at that moment; it must not allocate. nullptr removes it. */
    using Probe = void (*)() noexcept;
    static void setProbe (Probe probe) noexcept;
};

/** Arms the counter for its lifetime. */
struct ScopedAllocationCount
{
    ScopedAllocationCount() noexcept  { AllocationCounter::arm(); }
    ~ScopedAllocationCount() noexcept { AllocationCounter::disarm(); }
};
} // namespace vx::test
