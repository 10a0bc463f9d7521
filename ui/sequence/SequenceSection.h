#pragma once

#include "ui/sequence/ChordPositioner.h"
#include "ui/sequence/KeyCombo.h"
#include "ui/sequence/LoopLengthSlider.h"
#include "ui/sequence/MidiClip.h"
#include "ui/sequence/MidiExporter.h"
#include "ui/sequence/SequenceDrawer.h"
#include "ui/widgets/MomentaryButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Vorlix3AudioProcessor;

/** The Sequence section: everything that acts on the current loop. The eight clip slots with the
    history's Prev and Next, Generate and Regenerate, the song key, the loop length with its
    snapping to bars, the chord track and the sequence drawer. Outside Loop mode the loop
    cannot be changed from here: the buttons are disabled and the slots locked. */
class SequenceSection : public juce::Component,
                        private juce::Button::Listener,
                        private juce::Timer,
                        private juce::AudioProcessorValueTreeState::Listener,
                        private juce::AsyncUpdater
{
public:
    SequenceSection (Vorlix3AudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~SequenceSection() override;

    void resized() override;

    /** The timer's work: the label, and what the mode allows. */
    void update();

    /** What Generate does when pressed and released (nothing outside Loop mode). */
    void generate();

    /** What Next (1) and Prev (-1) do: the history's next or previous loop, if there is one. */
    void showHistoryStep (int step);

    /** What choosing a Regenerate item does (0 is a dismissed menu). */
    void handleRegenerateResult (int itemId);

    /** Snaps the loop length to bars when "Length In Bars" is on, and sets the slider's steps
        (the user's moves land on bars; a host's value shows as it is). */
    void applySnapping();

    MidiClip& getClip (int slotNumber) { return *clips[(size_t) slotNumber - 1]; }
    SequenceDrawer& getDrawer() noexcept { return drawer; }
    ChordPositioner& getChordTrack() noexcept { return chordTrack; }
    MidiExporter& getExporter() noexcept { return exporter; }

private:
    void buttonClicked (juce::Button*) override;
    void timerCallback() override { update(); }
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override { applySnapping(); }

    Vorlix3AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    MidiExporter exporter;

    std::array<std::unique_ptr<MidiClip>, MidiClip::numSlots> clips;
    juce::TextButton prevButton { "Prev" }, nextButton { "Next" };
    SequenceDrawer drawer;
    ChordPositioner chordTrack;
    LoopLengthSlider loopLengthSlider;
    juce::Label loopLengthLabel;
    juce::ToggleButton lengthInBars { "Length In Bars" };
    MomentaryButton generateButton { "Generate" };
    juce::TextButton regenerateButton { "Regenerate" };
    KeyCombo keyBox;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    SliderAttachment loopLengthAttachment { parameters, "looplength", loopLengthSlider };
    ButtonAttachment lengthInBarsAttachment { parameters, "snaplooplength", lengthInBars };
    ButtonAttachment generateAttachment { parameters, "generate", generateButton };
    ComboBoxAttachment keyAttachment { parameters, "key", keyBox };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequenceSection)
};
