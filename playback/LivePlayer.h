#pragma once

#include "engine/CCGenerator.h"
#include "engine/NoteCreator.h"
#include "playback/VXNoteList.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx
{
/** Plays without a loop. Freestyle creates steps in real time while the host plays; Trigger plays
    one generated note for every incoming note. Everything it keeps is of fixed size, allocated
    when it is made, so both steps run on the audio thread without allocating. */
class LivePlayer
{
public:
    struct Sources
    {
        NoteCreator* noteCreator = nullptr;
        std::array<CCGenerator*, 10> lanes {}; // cc.1 ... cc.8, mod, pitch
        std::atomic<float>* loopLength = nullptr;
        std::atomic<float>* ccOnly = nullptr;
    };

    static constexpr int maxPendingLanes = 32;
    static constexpr int maxLaneEvents = 4096;
    static constexpr int maxTriggerNotes = 256;

    explicit LivePlayer (Sources sources);

    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    /** Room for the output of a Trigger block; call before processing (prepareToPlay). */
    void prepare (int midiBytes);

    void freestyleStep (juce::MidiBuffer& midi, int numSamples, const juce::AudioPlayHead::PositionInfo& position);
    void triggerStep (juce::MidiBuffer& midi, const juce::AudioPlayHead::PositionInfo& position);

    /** The pitches of the step's notes (rests included), then the notes Trigger started; forgets
        them and the pending controller moves. */
    template <typename Add>
    void takeSoundingNotes (Add&& add)
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        for (int i = 0; i < soundingNotes.size; ++i)
            add (soundingNotes.notes[(size_t) i].pitch);
        for (int i = 0; i < numTriggerNotes; ++i)
            add (triggerNotes[(size_t) i].outputNote);

        soundingNotes.size = 0;
        numPending = 0;
        numTriggerNotes = 0;
    }

    void reset() noexcept;

    int getNumPendingLanes() const noexcept { return numPending; }

private:
    struct LaneEvent
    {
        double sample;
        juce::MidiMessage message;
    };

    struct PendingLane
    {
        std::vector<LaneEvent> events; // sized once, never grown
        int first = 0, count = 0;
    };

    struct TriggerNote
    {
        int sampleOffset, inputNote, outputNote;
    };

    struct BlockTiming
    {
        double samplesPerQuarter, ticksPerSample, loopSpan;
    };

    BlockTiming timingFor (const juce::AudioPlayHead::PositionInfo&) const noexcept;
    void realign() noexcept;
    void startStep (juce::MidiBuffer& midi, int sample, bool notesToo, const BlockTiming&);
    void sendDueLaneEvents (juce::MidiBuffer& midi, int sample);
    void dropSpentLanes() noexcept;

    Sources sources;
    double sampleRate = 44100.0;

    juce::SpinLock lock;
    StepNotes soundingNotes;
    double tickPosition = 0.0;
    juce::int64 noteOffTick = 0, nextStepTick = 0;
    double sampleCounter = 0.0;
    bool resync = true;

    std::array<PendingLane, maxPendingLanes> pending;
    int numPending = 0;

    std::array<TriggerNote, maxTriggerNotes> triggerNotes {};
    int numTriggerNotes = 0;
    juce::MidiBuffer triggerOutput;

    JUCE_DECLARE_NON_COPYABLE (LivePlayer)
};
} // namespace vx
