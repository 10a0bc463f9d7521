#pragma once

#include "engine/VXChords.h"
#include "engine/VXNoteChoice.h"
#include "engine/VXWeightTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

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
    kept and written by a short timer. */
class NoteCreator : public juce::AudioProcessorValueTreeState::Listener,
                    public juce::ValueTree::Listener,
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

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Writes pending chord 0 edits made on other threads (the timer does this on its own). */
    void flushPendingChordEdits();

    static const juce::StringArray& listenedParameters();

private:
    void timerCallback() override { flushPendingChordEdits(); }
    void writeChordZeroWeight (int pitchClass, int weight);
    void setOtherLegatoBound (const char* id, float value);

    juce::AudioProcessorValueTreeState& parameters;
    bool initialised = false;

    WeightTable<128> velocityWeights;
    WeightTable<10> octaveWeights;
    WeightTable<16> lengthWeights;
    WeightTable<16> polyphonyWeights;
    std::atomic<int> legatoLow { 0 }, legatoHigh { 127 }, restChance { 0 };
    ChordList chords;

    std::array<std::atomic<int>, 12> pendingPitchWeights {};
    std::atomic<uint32_t> pendingPitchMask { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteCreator)
};
} // namespace vx
