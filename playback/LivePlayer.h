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

    static constexpr int numLanes = 10;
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
        dropPendingLanes();
        numTriggerNotes = 0;
    }

    void reset() noexcept;

    int getNumPendingLanes() const noexcept;

    /** The most events one step of a lane can bring: a glide moves at most once a tick over the
        longest step, or through every controller value; pitch bend adds its return to the centre. */
    static int laneCapacity (bool pitchBend) noexcept { return pitchBend ? NoteCreator::maxStepTicks + 2 : 130; }

private:
    struct LaneEvent
    {
        double sample;
        uint8_t bytes[3];
        uint8_t numBytes;
    };

    /** One lane's moves of the current step, waiting for their samples. A glide ends within its
        step, so a lane never has moves of two steps waiting: what is left when the next step begins
        is due and goes out first. */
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
    void sendAllLaneEvents (PendingLane& lane, juce::MidiBuffer& midi, int sample);
    void dropPendingLanes() noexcept;
    void followJumps (juce::MidiBuffer& midi, int numSamples, double ticksPerSample);

    Sources sources;
    double sampleRate = 44100.0;

    juce::SpinLock lock;
    StepNotes soundingNotes;
    double tickPosition = 0.0;
    juce::int64 noteOffTick = 0, nextStepTick = 0;
    double sampleCounter = 0.0;
    bool resync = true;

    // Where the last Freestyle block ended, to tell a jump of the host (a cycle, a seek) from playing on.
    bool hasLastBlock = false;
    double lastBlockEndTick = 0.0, lastTicksPerSample = 0.0;
    int lastNumSamples = 0;

    std::array<PendingLane, numLanes> pending;

    std::array<TriggerNote, maxTriggerNotes> triggerNotes {};
    int numTriggerNotes = 0;
    juce::MidiBuffer triggerOutput;

    JUCE_DECLARE_NON_COPYABLE (LivePlayer)
};
} // namespace vx
