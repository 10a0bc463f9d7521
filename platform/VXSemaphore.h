#pragma once

#include <semaphore.h>

namespace vx
{
/** A counting semaphore whose post never blocks or allocates, so any thread (the audio thread
    included) may wake a waiting worker. */
class Semaphore
{
public:
    Semaphore() noexcept { ::sem_init (&semaphore, 0, 0); }
    ~Semaphore() { ::sem_destroy (&semaphore); }

    void post() noexcept { ::sem_post (&semaphore); }

    /** Waits up to timeoutMs; returns true when a post was taken. */
    bool wait (int timeoutMs) noexcept;

private:
    sem_t semaphore;

    Semaphore (const Semaphore&) = delete;
    Semaphore& operator= (const Semaphore&) = delete;
};
} // namespace vx
