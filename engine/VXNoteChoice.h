#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vx
{
/** One chosen note of a step. The first note of a step also carries the step's length and whether
    the step is a rest. */
struct NoteChoice
{
    int pitch = 60;          // 0 ... 127
    uint8_t velocity = 100;  // 1 ... 127
    int step = 480;          // ticks to the next step
    int duration = 1;        // ticks the note sounds: 1 ... step
    bool isRest = false;
};

/** The notes of one step, first note first; at most 16. Fixed size, so the players can ask for
    notes on the audio thread. */
struct StepNotes
{
    static constexpr int capacity = 16;

    std::array<NoteChoice, capacity> notes {};
    int size = 0;

    const NoteChoice& first() const noexcept { return notes[0]; }
    const NoteChoice* begin() const noexcept { return notes.data(); }
    const NoteChoice* end() const noexcept { return notes.data() + size; }
    void add (const NoteChoice& n) noexcept
    {
        if (size < capacity)
            notes[(std::size_t) size++] = n;
    }
};
} // namespace vx
