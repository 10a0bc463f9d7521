#pragma once

#include "engine/VXSequence.h"

#include <optional>

namespace vx
{
/** Standard MIDI files in and out of the instrument. */
struct MidiFiles
{
    static constexpr const char* dragFilePrefix = "Vorlix3 ";
    static constexpr juce::int64 maxFileBytes = 16 * 1024 * 1024;

    /** The first track of a MIDI file, its times converted to 960 ticks per quarter note (SMPTE
        times are kept as they are) and its channel events moved to channel 1, the loop's. Events
        are otherwise untouched. Nothing when the data is not a MIDI file, has no track, or the
        file is larger than maxFileBytes. */
    static std::optional<Sequence> read (const juce::File& file);
    static std::optional<Sequence> read (const void* data, size_t size);

    /** The tempo and time signature a file is written with, so that a host or a sequencer that
        opens it lays the bars out as they played. */
    struct Timing
    {
        double bpm = 120.0;
        int numerator = 4, denominator = 4;
    };

    /** A format-1 file with one track, 960 ticks per quarter note: a tempo and a time-signature
        event at its start, then the sequence (its own meta events left out), then the end-of-track
        event. A tempo outside 1 ... 999 bpm is written as 120; a denominator that is not a power
        of two as the next power of two above it. */
    static juce::MemoryBlock toBytes (const Sequence& sequence, const Timing& timing);

    /** Writes the sequence through a temporary file and a rename. */
    static bool write (const Sequence& sequence, const juce::File& file, const Timing& timing);

    /** A new file for one drag out of the instrument: "Vorlix3 " + date and time + ".mid" in the
        private temporary folder, numbered when that name is taken, so a host still reading the file
        of an earlier drag keeps it. Invalid when that folder cannot be had. */
    static juce::File newDragFile();

    /** Deletes the drag files in the private temporary folder last written more than maxAge ago,
        except keep. */
    static void deleteOldDragFiles (juce::RelativeTime maxAge, const juce::File& keep);
};
} // namespace vx
