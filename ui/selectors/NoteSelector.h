#pragma once

#include "core/VXToastBoard.h"
#include "ui/selectors/NoteMenus.h"
#include "ui/selectors/VXSelector.h"
#include "ui/widgets/MessageThreadReaction.h"
#include "ui/widgets/ParameterSlider.h"

/** The pitch-class weights: twelve columns in the song key's order (its root first) and spelling.
    With chord 0 selected on the chord track ("selC") the sliders are the parameters n.c ... n.b;
    with any other chord they edit that chord's stored weights ("chord." + id). "Select Chord" and
    "Select Scale" fill all twelve from a preset rooted on any note of the key. Both kinds of slider
    behave alike: a drag is one undo step, a double-click resets, the value shows in a bubble.

    Changes of the key, the selection and the selected chord are followed on the message thread,
    whatever thread made them. */
class NoteSelector : public VXSelector,
                     private juce::Button::Listener,
                     private juce::ValueTree::Listener,
                     private juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numPitchClasses = 12;
    static constexpr int labelHeight = 30;

    explicit NoteSelector (juce::AudioProcessorValueTreeState&);
    ~NoteSelector() override;

    void resized() override;

    const juce::String& getKeyName() const noexcept { return keyName; }
    const juce::StringArray& getNoteNames() const noexcept { return noteNames; }
    const NoteMenus& getMenus() const noexcept { return menus; }
    int getSelectedChord() const noexcept { return selectedChord; }

    /** The pitch class shown in column k, or -1 while the columns have not been placed. */
    int pitchClassInColumn (int column) const noexcept;

    ParameterSlider& getParameterSlider (int pitchClass) noexcept { return *parameterSliders[pitchClass]; }
    ParameterSlider& getChordSlider (int pitchClass) noexcept { return *chordSliders[pitchClass]; }
    juce::Label& getNoteLabel (int pitchClass) noexcept { return *labels[pitchClass]; }
    juce::TextButton& getChordButton() noexcept { return chordButton; }
    juce::TextButton& getScaleButton() noexcept { return scaleButton; }

    /** What choosing item id of a menu built with the given names does (0: dismissed). */
    void handleMenuResult (bool isScale, int itemId, const juce::StringArray& itemNames);

private:
    void parameterChanged (const juce::String&, float) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected (juce::ValueTree&) override;
    void writeChordWeights();
    void buttonClicked (juce::Button*) override;

    void followKey();
    void refreshNames();
    void applySelection();
    void loadChordSliders();
    void showMenu (bool isScale);

    juce::AudioProcessorValueTreeState& state;
    std::atomic<float>* key = nullptr;

    juce::OwnedArray<ParameterSlider> parameterSliders;
    juce::OwnedArray<ParameterSlider> chordSliders;
    juce::OwnedArray<juce::Label> labels;
    juce::TextButton chordButton { "Select Chord" }, scaleButton { "Select Scale" };

    juce::String keyName;
    juce::StringArray noteNames;
    NoteMenus menus;
    int selectedChord = 0;
    std::array<int, numPitchClasses> columnPitchClass;

    juce::SharedResourcePointer<vx::ToastBoard> toasts;
    MessageThreadReaction keyChanged { [this] { followKey(); } };
    MessageThreadReaction selectionChanged { [this] { applySelection(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteSelector)
};
