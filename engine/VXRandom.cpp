/*
 * Seeds the calling thread's generator from the wall clock; other threads keep their own states.
 */
#include "engine/VXRandom.h"

#include <chrono>

namespace vx
{
void Random::seedFromClock() noexcept
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds> (
                        std::chrono::system_clock::now().time_since_epoch()).count();
    seed ((uint32_t) (uint64_t) ms);
}
} // namespace vx
