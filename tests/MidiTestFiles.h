#pragma once

#include "TestSupport.h"
#include "engine/VXSequence.h"

#include <vector>

/** MIDI files and sequences for the tests of files moving in and out of the instrument. */
namespace vx::test
{
/** A MIDI file made with the framework's writer. */
inline juce::MemoryBlock midiFile (std::vector<vx::Sequence> tracks, short timeFormat, int format = 1)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (timeFormat);
    for (auto& track : tracks)
        file.addTrack (track);

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    file.writeTo (out, format);
    out.flush();
    return bytes;
}

inline vx::Sequence oneNote (int note, double start, double end)
{
    vx::Sequence s;
    s.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), start);
    s.addEvent (juce::MidiMessage::noteOff (1, note), end);
    s.updateMatchedPairs();
    return s;
}

/** Writes the bytes to a file of that name in the test run's folder. */
inline juce::File writeTo (const juce::String& name, const juce::MemoryBlock& bytes)
{
    auto file = testRoot().getChildFile ("midi").getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

inline std::vector<double> noteOnTimes (const vx::Sequence& s)
{
    std::vector<double> times;
    for (auto* e : s)
        if (e->message.isNoteOn())
            times.push_back (e->message.getTimeStamp());
    return times;
}

/** The sequence text of what a MIDI file read back holds, without the meta events the writer adds
    (tempo, time signature, end of track). */
inline juce::String loopText (const vx::Sequence& s)
{
    vx::Sequence events;
    for (auto* e : s)
        if (! e->message.isMetaEvent())
            events.addEvent (e->message);
    return vx::sequenceToText (events);
}

/** A mouse event on the component at (10, 10) with the modifiers. */
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys mods, bool dragged = false)
{
    const juce::Point<float> p (10.0f, 10.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0, 0, 0, 0, &component,
                             &component, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, dragged);
}
} // namespace vx::test
