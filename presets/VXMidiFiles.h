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
        times are kept as they are). Events are otherwise untouched. Nothing when the data is not a
        MIDI file, has no track, or the file is larger than maxFileBytes. */
    static std::optional<Sequence> read (const juce::File& file);
    static std::optional<Sequence> read (const void* data, size_t size);

    /** A format-1 file with one track holding the sequence, 960 ticks per quarter note, and nothing
        added but the end-of-track event. */
    static juce::MemoryBlock toBytes (const Sequence& sequence);

    /** Writes the sequence through a temporary file and a rename. */
    static bool write (const Sequence& sequence, const juce::File& file);

    /** A new file for one drag out of the instrument: "Vorlix3 " + date and time + ".mid" in the
        private temporary folder, numbered when that name is taken, so a host still reading the file
        of an earlier drag keeps it. Invalid when that folder cannot be had. */
    static juce::File newDragFile();

    /** Deletes the drag files in the private temporary folder last written more than maxAge ago,
        except keep. */
    static void deleteOldDragFiles (juce::RelativeTime maxAge, const juce::File& keep);
};
} // namespace vx
