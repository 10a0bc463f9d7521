#pragma once

#include <array>
#include <cstdint>

namespace vx
{
/** Note numbers a player has started and not yet ended, in the order they started; duplicates
    allowed. Fixed capacity, so the audio thread never allocates. */
template <int Capacity>
class NoteList
{
public:
    bool isFull() const noexcept { return count == Capacity; }
    bool isEmpty() const noexcept { return count == 0; }
    int size() const noexcept { return count; }
    int operator[] (int index) const noexcept { return notes[(size_t) index]; }
    void clear() noexcept { count = 0; }

    void add (int note) noexcept
    {
        if (count < Capacity)
            notes[(size_t) count++] = (uint8_t) note;
    }

    /** Removes the first entry equal to note, if any. */
    void removeFirst (int note) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            if (notes[(size_t) i] == note)
            {
                removeAt (i);
                return;
            }
        }
    }

    void removeAt (int index) noexcept
    {
        for (int i = index + 1; i < count; ++i)
            notes[(size_t) i - 1] = notes[(size_t) i];
        --count;
    }

    bool contains (int note) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (notes[(size_t) i] == note)
                return true;
        return false;
    }

private:
    std::array<uint8_t, Capacity> notes {};
    int count = 0;
};

/** The notes a flush ends: as many as the players can hold together. */
using FlushNotes = NoteList<1024 + 512>;
} // namespace vx
