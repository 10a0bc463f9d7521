#pragma once

#include "engine/VXChords.h"
#include "engine/VXNoteChoice.h"
#include "engine/VXParameterLinks.h"
#include "engine/VXWeightTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>

namespace vx
{
/** Decides the notes of a step from the probability controls: how many at once, their pitches
    (from the chord active at the step), velocities, the step's length, how long the notes are held,
    and whether the step is a rest.

    It never reads parameters while choosing: listener callbacks keep cached weights current, and
    every choice reads a consistent copy of the one table it walks, so choices run on any thread
    without waiting.

    Pitch-class parameters edit chord 0 through its "chord.0" property. That property is written on
    the message thread: a change arriving on another thread (automation on the audio thread) is
    kept and written by a short timer. Pitch choices see a kept change at once. */
class NoteCreator : public juce::ValueTree::Listener,
                    private juce::Timer
{
public:
    static constexpr int maxStepTicks = 3840;
    static constexpr std::array<int, 16> lengthTicks { 120, 180, 160, 240, 360, 320, 480, 720,
                                                       640, 960, 1440, 1280, 1920, 2880, 2560, 3840 };

    explicit NoteCreator (juce::AudioProcessorValueTreeState& parameters);
    ~NoteCreator() override;

    /** Registers the listeners and takes the current values. */
    void initialise();

    StepNotes createNotes (int tick) const;
    int pitchAt (int tick) const;
    int chooseVelocity() const;
    int firstEnabledLength() const;

    const ChordList& getChords() const noexcept { return chords; }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Pulls a legato bound that the other passed (the timer does this on its own; a whole new
        state calls it at once, so the bounds it loads are settled when the load returns). Never
        from inside a parameter's notification. */
    void applyPendingLegatoPulls();

    /** Held by a restore while it sets the parameters on a host's thread: a pull asked for
        before the restore is dropped, and none is applied while the restored values go in. */
    std::unique_lock<std::mutex> holdLegatoPullsForRestore();

    /** Writes pending chord 0 edits made on other threads (the timer does this on its own). */
    void flushPendingChordEdits();

    /** Puts the pending chord 0 edits into a copy of the state being saved, which any thread may
        change: a save right after an edit on another thread keeps it. */
    void addPendingChordEditsTo (juce::ValueTree& savedState) const;

    /** The listened parameters, in the order of their indices. */
    static const juce::StringArray& listenedParameters();

private:
    static constexpr int noPendingWeight = -1;

    void timerCallback() override
    {
        applyPendingLegatoPulls();
        flushPendingChordEdits();
    }

    void parameterChanged (int index, float value);
    void pitchClassChanged (int pitchClass, int weight);
    void writePendingPitchClass (int pitchClass);
    void writeChordZeroWeight (int pitchClass, int weight);
    ActiveChord chordAt (int tick) const noexcept;

    juce::AudioProcessorValueTreeState& parameters;
    bool initialised = false;

    WeightTable<128> velocityWeights;
    WeightTable<10> octaveWeights;
    WeightTable<16> lengthWeights;
    WeightTable<16> polyphonyWeights;
    std::atomic<int> legatoLow { 0 }, legatoHigh { 127 }, restChance { 0 };
    juce::RangedAudioParameter* legatoLowParameter = nullptr;
    juce::RangedAudioParameter* legatoHighParameter = nullptr;

    // A pull of the low (0) or high (1) legato bound waiting for the timer, or -1.
    std::array<std::atomic<float>, 2> pendingLegatoPull { -1.0f, -1.0f };
    // Never taken on the audio thread, which only stores pulls.
    std::mutex legatoPullLock;
    ChordList chords;

    // Pitch-class weights not yet in "chord.0", or noPendingWeight.
    std::array<std::atomic<int>, 12> pendingPitchWeights;

    // Last, so it is gone before anything it reports to.
    ParameterLinks links;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteCreator)
};
} // namespace vx
