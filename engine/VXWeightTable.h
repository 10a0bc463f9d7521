#pragma once

#include "engine/VXRandom.h"
#include "engine/VXSeqLock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <juce_core/juce_core.h>

namespace vx
{
/** A consistent copy of a weight table: entries, how many there are, and their total (the sum, or 1
    when the sum is 0 or there are no entries). */
template <int Capacity>
struct WeightSnapshot
{
    std::array<uint8_t, Capacity> weights {};
    int size = 0;
    int total = 1;

    /** The weighted choice: r = draw mod total, then the first index whose running sum exceeds r;
        fallback when the walk ends without a result. Always makes one draw. */
    int choose (int fallback) const noexcept { return chooseWith (Random::draw(), fallback); }

    int chooseWith (int drawn, int fallback) const noexcept
    {
        const int r = drawn % total;
        int sum = 0;

        for (int i = 0; i < size; ++i)
        {
            sum += weights[(size_t) i];
            if (r < sum)
                return i;
        }

        return fallback;
    }
};

/** Weights written by listener callbacks on any thread and read by choices on any other, the audio
    thread included: a reader copies the table without ever waiting. */
template <int Capacity>
class WeightTable
{
public:
    WeightTable() = default;

    explicit WeightTable (std::initializer_list<int> initial) { assign (initial.begin(), (int) initial.size()); }

    template <typename Value>
    void assign (const Value* values, int count) noexcept
    {
        count = juce::jlimit (0, Capacity, count);
        write ([&]
               {
                   for (int i = 0; i < count; ++i)
                       weights[(size_t) i].store ((uint8_t) values[i], std::memory_order_relaxed);
                   size.store (count, std::memory_order_relaxed);
               });
    }

    void set (int index, uint8_t weight) noexcept
    {
        if (index < 0 || index >= Capacity)
            return;

        write ([&]
               {
                   weights[(size_t) index].store (weight, std::memory_order_relaxed);
                   if (index >= size.load (std::memory_order_relaxed))
                       size.store (index + 1, std::memory_order_relaxed);
               });
    }

    WeightSnapshot<Capacity> snapshot() const noexcept
    {
        WeightSnapshot<Capacity> copy;

        lock.read ([&]
                   {
                       copy.size = size.load (std::memory_order_relaxed);
                       for (int i = 0; i < copy.size; ++i)
                           copy.weights[(size_t) i] = weights[(size_t) i].load (std::memory_order_relaxed);
                   });

        int sum = 0;
        for (int i = 0; i < copy.size; ++i)
            sum += copy.weights[(size_t) i];

        copy.total = sum > 0 ? sum : 1;
        return copy;
    }

private:
    template <typename Change>
    void write (Change&& change) noexcept { lock.write (change); }

    std::array<std::atomic<uint8_t>, Capacity> weights {};
    std::atomic<int> size { 0 };
    SeqLock lock;
};

/** Reads a curve's weight list (a JSON array of numbers) into at most maxEntries integers, each
    truncated to 8 bits. Text that is not such an array yields nothing. */
/** Whether the framework's recursive JSON parser may be given this text: brackets and braces,
    counted everywhere (inside strings too), never nest deeper than maxDepth and never close more
    than they opened. */
bool isShallowJson (const juce::String& text, int maxDepth);

std::vector<int> parseWeightList (const juce::String& json, int maxEntries);
} // namespace vx
