#pragma once

#include "engine/VXSequence.h"

#include <vector>

namespace vx
{
/** The loops made so far, oldest first, and which of them is shown. A long session would otherwise
    keep every loop ever generated: at most maxEntries loops and maxEventBytes of events are kept,
    the oldest going first; the newest entry always stays, however large. Message thread. */
class SequenceHistory
{
public:
    static constexpr size_t maxEntries = 100;
    static constexpr size_t maxEventBytes = (size_t) 64 * 1024 * 1024;

    /** What one event of a kept sequence costs: its holder and the pointer to it. */
    static constexpr size_t bytesPerEvent = sizeof (juce::MidiMessageSequence::MidiEventHolder) + sizeof (void*);

    /** Appends the sequence (taken over) and shows it. Returns the entries dropped to stay within
        the limits, oldest first, so the caller decides where they are freed. */
    std::vector<Sequence> add (Sequence sequence);

    void clear();

    size_t size() const noexcept { return entries.size(); }
    bool empty() const noexcept { return entries.empty(); }
    const Sequence& operator[] (size_t i) const { return entries[i]; }

    int getIndex() const noexcept { return index; }

    /** Shows the entry at newIndex kept within 0 ... size - 1; returns the index now shown. */
    int setIndex (int newIndex) noexcept;

    size_t getEventBytes() const noexcept { return eventBytes; }

private:
    static size_t bytesOf (const Sequence& s) noexcept { return (size_t) s.getNumEvents() * bytesPerEvent; }

    std::vector<Sequence> entries;
    size_t eventBytes = 0;
    int index = 0;
};
} // namespace vx
