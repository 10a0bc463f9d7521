#include "ui/sequence/MidiDragOut.h"
#include "presets/VXMidiFiles.h"

namespace
{
// The file of the drag that runs, or an invalid File.
juce::File& runningDragFile()
{
    static juce::File file;
    return file;
}

// A window closed in the middle of a drag may never report its end: after this, a drag counts as over.
constexpr juce::uint32 longestDragMs = 120000;
juce::uint32 dragStartMs = 0;
} // namespace

MidiDragOut::StartDrag MidiDragOut::systemDrag()
{
    return [] (const juce::StringArray& files, juce::Component* source, std::function<void()> ended)
    {
        return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, source, std::move (ended));
    };
}

juce::File MidiDragOut::writeFile (const vx::Sequence& sequence, const vx::MidiFiles::Timing& timing)
{
    // Files of drags long over go; a host has read them by now.
    vx::MidiFiles::deleteOldDragFiles (juce::RelativeTime::minutes (10), runningDragFile());
    const auto file = vx::MidiFiles::newDragFile();

    if (file == juce::File() || ! vx::MidiFiles::write (sequence, file, timing))
    {
        juce::Logger::writeToLog ("ERROR: Couldn't write the MIDI file to "
                                  + (file == juce::File() ? juce::String ("the temporary folder") : file.getFullPathName()));
        return {};
    }

    return file;
}

bool MidiDragOut::drag (const juce::File& file, juce::Component* source, const StartDrag& startDrag)
{
    if (isDragging() || ! file.existsAsFile() || startDrag == nullptr)
        return false;

    runningDragFile() = file;
    dragStartMs = juce::Time::getMillisecondCounter();
    const bool started = startDrag ({ file.getFullPathName() }, source, [file]
    {
        if (runningDragFile() == file)
            runningDragFile() = juce::File();
    });

    if (! started && runningDragFile() == file)
        runningDragFile() = juce::File();

    return started;
}

bool MidiDragOut::writeAndDrag (const vx::Sequence& sequence, const vx::MidiFiles::Timing& timing, juce::Component* source,
                                const StartDrag& startDrag)
{
    if (isDragging())
        return false;

    const auto file = writeFile (sequence, timing);
    return file != juce::File() && drag (file, source, startDrag);
}

bool MidiDragOut::isDragging() noexcept
{
    if (runningDragFile() != juce::File() && juce::Time::getMillisecondCounter() - dragStartMs > longestDragMs)
        runningDragFile() = juce::File();

    return runningDragFile() != juce::File();
}
