#pragma once

#include <juce_core/juce_core.h>
#include <array>

namespace vx
{
/** Controller numbers the editor queues for MIDI learn, drained by the audio thread.
    Single producer (message thread), single consumer (audio thread), no locks, no allocation. */
class LearnControllerQueue
{
public:
    /** Returns false when the queue is full or the number is not a controller number. */
    bool push (int controllerNumber) noexcept
    {
        if (controllerNumber < 0 || controllerNumber > 127)
            return false;

        if (fifo.getFreeSpace() < 1)
            return false;

        const auto scope = fifo.write (1);
        scope.forEach ([&] (int index) { numbers[(std::size_t) index] = (uint8_t) controllerNumber; });
        return true;
    }

    /** Calls f (number) for every queued number in order and empties the queue. */
    template <typename Function>
    void drain (Function&& f)
    {
        const auto scope = fifo.read (fifo.getNumReady());
        scope.forEach ([&] (int index) { f ((int) numbers[(std::size_t) index]); });
    }

    bool isEmpty() const noexcept { return fifo.getNumReady() == 0; }

private:
    static constexpr int capacity = 128;
    juce::AbstractFifo fifo { capacity };
    std::array<uint8_t, capacity> numbers {};
};
} // namespace vx
