#include "presets/VXMidiFiles.h"
#include "platform/VXAppPaths.h"
#include "presets/VXSafeFiles.h"
#include "engine/VXMusicalTime.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace vx
{
std::optional<Sequence> MidiFiles::read (const void* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    juce::MidiFile file;

    // The framework's own note-off matching (and its copy of a matched track) grows with the square
    // of the track's length; the pairs are matched here in one pass instead.
    if (! file.readFrom (in, false) || file.getNumTracks() < 1)
        return std::nullopt;

    auto sequence = copySequence (*file.getTrack (0));

    // A loop plays on channel 1, and the notes it still sounds are ended there (on a stop, a jump,
    // a new loop): a note of the file's own channel would be left sounding.
    for (auto* holder : sequence)
        if (auto& m = holder->message; m.getChannel() > 1)
            m.setChannel (1);

    matchNotePairs (sequence);
    const auto timeFormat = file.getTimeFormat();

    if (timeFormat > 0)
    {
        const auto scale = (double) ticksPerQuarter / (double) timeFormat;

        for (auto* holder : sequence)
            holder->message.setTimeStamp (holder->message.getTimeStamp() * scale);
    }

    return sequence;
}

std::optional<Sequence> MidiFiles::read (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxFileBytes)
        return std::nullopt;

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return std::nullopt;

    return read (bytes.getData(), bytes.getSize());
}

juce::MemoryBlock MidiFiles::toBytes (const Sequence& sequence, const Timing& timing)
{
    const auto bpm = timing.bpm >= 1.0 && timing.bpm <= 999.0 ? timing.bpm : 120.0;
    auto tempo = juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60000000.0 / bpm));
    auto signature = juce::MidiMessage::timeSignatureMetaEvent (juce::jlimit (1, 255, timing.numerator),
                                                                juce::jlimit (1, 128, timing.denominator));

    // Built in time order, each event landing at the end: the framework's addTrack copies through
    // the sequence's copy constructor, which is quadratic in the number of notes.
    Sequence track;
    tempo.setTimeStamp (0.0);
    signature.setTimeStamp (0.0);
    track.addEvent (tempo);
    track.addEvent (signature);

    for (const auto* holder : sequence)
        if (! holder->message.isMetaEvent())
            track.addEvent (holder->message);

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack ({});
    const_cast<Sequence*> (file.getTrack (0))->swapWith (track);

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    file.writeTo (out, 1);
    out.flush();
    return bytes;
}

bool MidiFiles::write (const Sequence& sequence, const juce::File& file, const Timing& timing)
{
    const auto bytes = toBytes (sequence, timing);
    return SafeFiles::replaceWithData (file, bytes.getData(), bytes.getSize());
}

juce::File MidiFiles::newDragFile()
{
    const auto folder = AppPaths::privateTempFolder();
    if (folder == juce::File())
        return {};

    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H-%M-%S");
    return folder.getNonexistentChildFile (dragFilePrefix + stamp, ".mid", false);
}

void MidiFiles::deleteOldDragFiles (juce::RelativeTime maxAge, const juce::File& keep)
{
    const auto folder = AppPaths::privateTempFolder();
    if (folder == juce::File())
        return;

    const auto oldest = juce::Time::getCurrentTime() - maxAge;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String (dragFilePrefix) + "*.mid"))
        if (file != keep && file.getLastModificationTime() < oldest)
            file.deleteFile();
}
} // namespace vx
