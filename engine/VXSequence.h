#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <deque>
#include <vector>

namespace vx
{
/** A loop: JUCE's MidiMessageSequence with time stamps in ticks (960 per quarter note), every event
    on MIDI channel 1. The engine relies on three order rules:
      1. an event added at time t goes after every event whose time is <= t;
      2. merging appends the other events shifted in time, then sorts stably by time;
      3. matching pairs links each note-on to the next note-off of its note and channel; when another
         note-on of that note comes first, a note-off is inserted at that note-on's time instead. */
using Sequence = juce::MidiMessageSequence;

/** A copy with the same note pairs. JUCE's own copy looks up every note-off by a linear search,
    which grows with the square of the sequence's length. */
Sequence copySequence (const Sequence& source);

/** Rule 3 in one pass over the sequence (JUCE's own matching walks ahead from every note-on, which
    grows with the square of the sequence's length). */
void matchNotePairs (Sequence& sequence);

struct TimedEvent
{
    double time;
    juce::MidiMessage message;
};

/** Sorts a batch stably by time (without allocating for small batches) and appends it to the
    sequence, whose events must all be no later than the batch's earliest. Adding event by event
    by rule 1 or merging the batch by rule 2 would give the same sequence. Empties the batch. */
void appendBatch (Sequence& sequence, std::vector<TimedEvent>& batch);

/** Collects a loop's events and builds the sequence once at the end. The result is the sequence
    that adding each event by rule 1 and merging each batch by rule 2 would give, because both rules
    amount to a stable sort by time of the events in the order they were added. Events that arrive
    in time order are not sorted again, and storage grows in chunks, so building stays linear in
    the number of events and never copies what it holds. */
class SequenceBuilder
{
public:
    using TimedEvent = vx::TimedEvent;

    void add (const juce::MidiMessage& message, double time);

    /** Adds a batch (for example one step of a loop) after sorting it stably by time. */
    void addBatch (std::vector<TimedEvent>& batch);

    /** Sorts the events stably by time where needed, matches note pairs and returns the sequence. */
    Sequence build();

    size_t size() const noexcept { return events.size(); }

private:
    std::deque<TimedEvent> events;
    bool inOrder = true;
};

/** What the loop player plays of a sequence in a loop of loopTicks: its MIDI events before the
    loop's end (meta events are no MIDI to play), and a note-off at the loop's end for every note
    still sounding there (the player ends those as it wraps). What lies at or beyond the end, and
    whatever a loop that was shortened keeps there, is left out. */
Sequence loopAsPlayed (const Sequence& sequence, double loopTicks);

/** The sequence as "midiClip" text: "NOn:pitch:velocity:tick", "NOff:pitch:tick",
    "CC:controller:value:tick" and "P:value:tick" tokens joined by "|"; other events leave an empty
    token. Ticks are truncated toward zero. */
juce::String sequenceToText (const Sequence& sequence);

/** Reads "midiClip" text. Never fails: tokens it cannot read are skipped, fields are read as leading
    numbers, every data byte is masked into MIDI range, and ticks that are not finite numbers read
    as 0. */
Sequence textToSequence (const juce::String& text);
} // namespace vx
