/*
 * Keeps held notes as a flag per channel-and-note key for constant-time lookup and a list of keys
 * in arrival order. count is the number of valid list entries.
 */
#include "core/VXHeldNotes.h"

namespace vx
{
int HeldNotes::keyOf (int channel, int note) noexcept
{
    if (channel < 1 || channel > 16 || note < 0 || note > 127)
        return -1;

    // For example, channel 2 note 60 gives key 188, within 0 to 2047.
    return (channel - 1) * 128 + note;
}

void HeldNotes::noteOn (int channel, int note) noexcept
{
    const auto key = keyOf (channel, note);

    if (key < 0 || held[(std::size_t) key])
        return;

    held[(std::size_t) key] = true;
    // Because held keys are rejected, count never exceeds capacity.
    order[(std::size_t) count++] = (uint16_t) key;
}

void HeldNotes::noteOff (int channel, int note) noexcept
{
    const auto key = keyOf (channel, note);

    if (key < 0 || ! held[(std::size_t) key])
        return;

    held[(std::size_t) key] = false;

    for (int i = 0; i < count; ++i)
    {
        if (order[(std::size_t) i] == key)
        {
            // Shifting the tail down keeps the remaining notes in arrival order.
            for (int j = i + 1; j < count; ++j)
                order[(std::size_t) j - 1] = order[(std::size_t) j];

            --count;
            return;
        }
    }
}

void HeldNotes::clear() noexcept
{
    // Only the listed keys are reset, so clearing costs the number held rather than the capacity.
    for (int i = 0; i < count; ++i)
        held[order[(std::size_t) i]] = false;

    count = 0;
}

HeldNotes::Note HeldNotes::operator[] (int index) const noexcept
{
    const int key = order[(std::size_t) index];
    return { key / 128 + 1, key % 128 };
}
} // namespace vx
