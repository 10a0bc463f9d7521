#pragma once

#include <atomic>
#include <cstdint>
#include <juce_core/juce_core.h>

namespace vx
{
/** A sequence lock: readers never wait, they retry when a writer crossed their read; writers take a
    spin lock among themselves. The guarded data must be made of atomics read and written relaxed. */
class SeqLock
{
public:
    template <typename Read>
    void read (Read&& reader) const noexcept
    {
        for (;;)
        {
            const auto before = sequence.load (std::memory_order_acquire);

            if ((before & 1u) == 0)
            {
                reader();
                std::atomic_thread_fence (std::memory_order_acquire);

                if (sequence.load (std::memory_order_relaxed) == before)
                    return;
            }
        }
    }

    template <typename Change>
    void write (Change&& change)
    {
        const juce::SpinLock::ScopedLockType sl (writeLock);
        const auto s = sequence.load (std::memory_order_relaxed);
        sequence.store (s + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        change();
        sequence.store (s + 2, std::memory_order_release);
    }

    /** True while a writer is inside its change. */
    bool isWriting() const noexcept { return (sequence.load (std::memory_order_relaxed) & 1u) != 0; }

private:
    std::atomic<uint32_t> sequence { 0 };
    juce::SpinLock writeLock;
};

/** Leading-number reading of a text field, as stored texts are read: blanks skipped, an optional
    sign, digits up to the first non-digit ("12ab" is 12, "" is 0). Values beyond the int range
    saturate. */
int readLeadingInt (const juce::String& field) noexcept;

/** The same, reading from a position inside a longer text (stops at the first non-digit). */
int readLeadingInt (juce::CharPointer_UTF8 field) noexcept;
} // namespace vx
