#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vx
{
/** Notes that passed through as note-ons and have not seen their note-off yet, each with its MIDI
    channel, in the order they arrived. Fixed capacity (every channel x note), so it never allocates. */
class HeldNotes
{
public:
    struct Note
    {
        int channel; // 1 ... 16
        int note;    // 0 ... 127
    };

    /** Adds the note unless it is already held. Out-of-range input is ignored. */
    void noteOn (int channel, int note) noexcept;

    /** Removes the note if it is held on that channel. */
    void noteOff (int channel, int note) noexcept;

    void clear() noexcept;

    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }
    Note operator[] (int index) const noexcept;

    template <typename Function>
    void forEach (Function&& f) const
    {
        for (int i = 0; i < count; ++i)
            f ((*this)[i]);
    }

private:
    static constexpr int capacity = 16 * 128;
    static int keyOf (int channel, int note) noexcept;

    std::array<uint16_t, capacity> order {};
    std::array<bool, capacity> held {};
    int count = 0;
};
} // namespace vx
