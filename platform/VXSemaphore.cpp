/*
 * Waits against an absolute realtime deadline, and a signal interruption retries with that same
 * deadline, so interruptions never lengthen the wait.
 */
#include "platform/VXSemaphore.h"

#include <cerrno>
#include <ctime>

namespace vx
{
bool Semaphore::wait (int timeoutMs) noexcept
{
    timespec deadline {};
    ::clock_gettime (CLOCK_REALTIME, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += (long) (timeoutMs % 1000) * 1000000L;

    // Carries whole seconds, e.g. 1500 ms at 0.7 s gives 1.2 s, stored as one more second and 0.2
    // s.
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }

    for (;;)
    {
        if (::sem_timedwait (&semaphore, &deadline) == 0)
            return true;

        if (errno != EINTR)
            return false;
    }
}
} // namespace vx
