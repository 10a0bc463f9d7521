#pragma once

#include <cstdint>

namespace vx
{
/** The engine's random numbers: a linear congruential generator with one 32-bit state per thread,
    so threads never share or lock a state. A thread's state starts at 1. */
struct Random
{
    /** Next draw, 0 ... 32767. */
    static int draw() noexcept
    {
        auto& s = state();
        s = s * 214013u + 2531011u;
        return (int) ((s >> 16) & 0x7fffu);
    }

    static void seed (uint32_t newState) noexcept { state() = newState; }

    /** Seeds this thread with the current time in milliseconds since 1970, modulo 2^32. */
    static void seedFromClock() noexcept;

    static uint32_t& state() noexcept
    {
        thread_local uint32_t s = 1;
        return s;
    }
};
} // namespace vx
