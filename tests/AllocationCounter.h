#pragma once

#include <cstddef>

namespace vx::test
{
/** Counts heap allocations made on the calling thread while armed. The test binary replaces the
    global operator new and the C allocation functions with counting versions. */
struct AllocationCounter
{
    /** False in builds with sanitizers, which own the allocation functions: there nothing is counted. */
    static bool isAvailable() noexcept;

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
/** True when the test binary was built with sanitizers (they own the allocator and the fatal
    signal handlers). */
bool builtWithSanitizers() noexcept;
} // namespace vx::test

/** Skips an allocation-counting test where nothing can be counted. */
#define VX3_REQUIRE_ALLOCATION_COUNTER() \
    if (! vx::test::AllocationCounter::isAvailable()) \
        GTEST_SKIP() << "allocations are not counted in a sanitizer build"
