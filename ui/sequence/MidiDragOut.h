#pragma once

#include "engine/VXSequence.h"
#include "presets/VXMidiFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A loop leaving the instrument as a MIDI file dragged with the mouse, from the sequence drawer or
    a clip slot. Each drag writes a file of its own (a host may still be reading an earlier one) and
    starts only once it is written. The operating system's drag may return at once and end later,
    and only one runs at a time: a second is refused until the first has ended. Message thread. */
struct MidiDragOut
{
    /** Starts the operating system's drag of the files (copy only) from the component and calls
        the function once it has ended; false when it did not start. */
    using StartDrag = std::function<bool (const juce::StringArray& files, juce::Component* source, std::function<void()> ended)>;

    /** The framework's external file drag. */
    static StartDrag systemDrag();

    /** Writes the sequence with its tempo and time signature to a new drag file; an invalid File
        (logged) when it could not be written. */
    static juce::File writeFile (const vx::Sequence& sequence, const vx::MidiFiles::Timing& timing);

    /** Drags a file that writeFile wrote. False (and no drag) when the file is missing or another
        drag is still running. */
    static bool drag (const juce::File& file, juce::Component* source, const StartDrag& startDrag);

    /** writeFile, then drag when the file was written. */
    static bool writeAndDrag (const vx::Sequence& sequence, const vx::MidiFiles::Timing& timing, juce::Component* source,
                              const StartDrag& startDrag);

    static bool isDragging() noexcept;
};
