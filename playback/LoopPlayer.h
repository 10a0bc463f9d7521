#pragma once

#include "engine/VXSequence.h"
#include "playback/VXNoteList.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vx
{
/** Plays the current loop in sync with the host: the loop repeats for as long as the transport
    runs, locked to the host's position in quarter notes, so starting mid-bar, cycling a region or
    jumping lands in the right place.

    A new loop is prepared off the audio thread and swapped in under the player's lock, so the lock
    is held for a pointer swap; the old loop is freed by the thread that brought the new one. */
class LoopPlayer
{
public:
    static constexpr int maxSoundingNotes = 1024;

    struct TimeSignatureSource
    {
        std::atomic<float>* loopLength = nullptr; // `looplength`
        const std::atomic<int>* numerator = nullptr;
        const std::atomic<int>* denominator = nullptr;
    };

    /** A sequence made ready to play: built off the audio thread (the generation thread builds it
        for a new loop), handed over by pointer. */
    struct Loop;

    explicit LoopPlayer (TimeSignatureSource source);

    /** The length of the loop that plays, in ticks, for the `looplength` value (its whole beats). */
    static double loopTicksFor (int denominator, float loopLength) noexcept;
    ~LoopPlayer();

    static std::shared_ptr<const Loop> makeLoop (const Sequence& sequence);

    /** Makes a prepared loop the one that plays, as takeSequence does, and returns the one it
        replaced so the caller decides where it is freed. Any thread but the audio thread. */
    std::shared_ptr<const Loop> install (std::shared_ptr<const Loop> next);

    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    /** Makes the sequence the one that plays: sounding notes end at the next played block and the
        position is found again. Any thread but the audio thread. */
    void takeSequence (const Sequence& sequence);

    /** Hands over the notes this player has sounding and forgets its place. Audio thread. */
    template <typename Add>
    void takeSoundingNotes (Add&& add)
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        nextIndex = -1;
        for (int i = 0; i < soundingNotes.size(); ++i)
            add (soundingNotes[i]);
        soundingNotes.clear();
    }

    /** Ends the sounding notes at the next played block and finds the position again, as a new
        copy of the same loop would (prepareToPlay). */
    void restart() noexcept;

    /** A copy of the sequence now playing. Not for the audio thread. */
    Sequence copyEvents() const;

    /** The loop now playing, shared: the lock is held for the pointer copy only, and the events
        stay valid for as long as the pointer is kept. Nullptr before the first loop. Not for the
        audio thread. */
    std::shared_ptr<const Loop> currentLoop() const;

    /** One block of mode Loop. Returns true when it ended sounding notes that the loop itself did
        not end (a new loop, a jump of the host, a shorter loop). */
    bool process (juce::MidiBuffer& midi, int numSamples, const juce::AudioPlayHead::PositionInfo& position);

    int getNumSoundingNotes() const noexcept { return soundingNotes.size(); }

    /** The notes the last process call ended on its own (what its return value speaks of). */
    const NoteList<maxSoundingNotes>& getNotesEndedByLastBlock() const noexcept { return notesEndedThisBlock; }

    struct Event
    {
        double tick;
        juce::MidiMessage message;
        bool startsNote, endsNote;
    };

    struct Loop
    {
        Sequence sequence;
        std::vector<Event> events;
    };

private:
    void addNoteOn (juce::MidiBuffer& midi, const juce::MidiMessage& message, int sample);
    bool endAllSounding (juce::MidiBuffer& midi, int sample);

    TimeSignatureSource source;
    double sampleRate = 44100.0;

    mutable juce::SpinLock lock;
    std::shared_ptr<const Loop> loop;
    NoteList<maxSoundingNotes> soundingNotes, notesEndedThisBlock;
    bool flushPending = false;
    int nextIndex = -1;
    bool wrapFlush = false;
    bool resync = true;

    // Where the last played block ended inside the loop, to tell a jump of the host from playing on.
    bool hasLastBlock = false;
    double lastBlockEnd = 0.0, lastBpm = 0.0;
    int lastNumSamples = 0;

    JUCE_DECLARE_NON_COPYABLE (LoopPlayer)
};
} // namespace vx
