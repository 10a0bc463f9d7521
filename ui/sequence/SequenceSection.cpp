/*
 * Builds and drives the Sequence section. The constructor creates one MidiClip per slot, passes
 * one export callback to the clips and the drawer, listens to the history and regenerate buttons
 * and to the snap parameter, and starts a timer. update sets the length label, clip locks and
 * enabled states from the parameters and the history. showHistoryStep and generate call update
 * first and act only when the matching button is enabled, so they follow the same rules as a
 * click. Snap changes from any thread are turned into an asynchronous update.
 */
#include "ui/sequence/SequenceSection.h"
#include "core/Vorlix3AudioProcessor.h"
#include "ui/look/VXPalette.h"
#include "ui/sequence/LoopLengthRules.h"
#include "ui/sequence/RegenerateMenu.h"
#include "ui/sequence/SequenceLayout.h"
#include "ui/shell/KeyShortcuts.h"

namespace
{
constexpr int sectionFrameIntervalMs = 33;

juce::String clipTooltip (int n)
{
    // Slot numbers start at 1, matching the clip IDs.
    return "Storage for clip " + juce::String (n)
           + ". You can store MIDI sequences by dragging them into here, either from the sequence window to the left, "
             "or as MIDI files from your computer. Drag the clip from here to the sequence window to play it back.";
}
} // namespace

SequenceSection::SequenceSection (Vorlix3AudioProcessor& p, juce::AudioProcessorValueTreeState& state)
    : processor (p),
      parameters (state),
      exporter (p.getSettings()),
      drawer (state, p),
      chordTrack (state)
{
    // A single callback is shared by every clip and the drawer. It copies the sequence because
    // exportSequence swaps away what it receives.
    const auto exportMidi = [this] (const vx::Sequence& sequence, const juce::String& name)
    {
        exporter.exportSequence (vx::copySequence (sequence), processor.getFileTiming(), name);
    };
    // Reads the timing when called, so an export carries the tempo and signature current at that
    // moment.
    const auto fileTiming = [&p] { return p.getFileTiming(); };

    for (int n = 1; n <= MidiClip::numSlots; ++n)
    {
        // Slot n sits at index n - 1.
        auto& clip = clips[(size_t) n - 1];
        clip = std::make_unique<MidiClip> (parameters, n);
        clip->setComponentID ("clip" + juce::String (n));
        clip->setTooltip (clipTooltip (n));
        clip->exportMidi = exportMidi;
        clip->fileTiming = fileTiming;
        addAndMakeVisible (*clip);
    }

    using Keys = vx::KeyShortcuts;
    prevButton.setTooltip (Keys::withKey ("Go back a sequence in history.", Keys::previous));
    nextButton.setTooltip (Keys::withKey ("Go back a sequence in history.", Keys::next));
    regenerateButton.setTooltip ("Regenerate a particular part of the sequence");
    const std::pair<juce::Button*, const char*> listened[] = { { &prevButton, "prev" }, { &nextButton, "next" },
                                                               { &regenerateButton, "regenerate" } };
    // prev, next and regenerate share one listener, and buttonClicked tells them apart by address.
    for (auto [button, id] : listened)
    {
        button->setComponentID (id);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    drawer.setComponentID ("drawer");
    drawer.exportMidi = exportMidi;
    addAndMakeVisible (drawer);

    chordTrack.setComponentID ("chordTrack");
    addAndMakeVisible (chordTrack);

    loopLengthSlider.setComponentID ("loopLength");
    loopLengthSlider.setTooltip ("Set the length of a loop in bars.");
    addAndMakeVisible (loopLengthSlider);

    loopLengthLabel.setComponentID ("loopLengthLabel");
    loopLengthLabel.setColour (juce::Label::textColourId, vx::palette::text);
    loopLengthLabel.setJustificationType (juce::Justification::centredRight);
    loopLengthLabel.setFont (juce::Font (13.0f)); // clear of the Length In Bars toggle it overlaps
    addAndMakeVisible (loopLengthLabel);

    lengthInBars.setComponentID ("lengthInBars");
    lengthInBars.setColour (juce::ToggleButton::textColourId, vx::palette::text);
    lengthInBars.setTooltip ("Snaps the loop length to bars instead of beats");
    addAndMakeVisible (lengthInBars);

    generateButton.setComponentID ("generate");
    generateButton.setTooltip (Keys::withKey ("Create a new loop.", Keys::generate));
    addAndMakeVisible (generateButton);

    keyBox.setComponentID ("key");
    keyBox.setTooltip ("Set the song the key is in. This will show chords in the 'Select Chords' button of the 'Notes' "
                       "tab which work in this key.");
    addAndMakeVisible (keyBox);

    // The steps follow the switch as it is; opening the editor moves no parameter.
    const auto bars = parameters.getRawParameterValue ("snaplooplength")->load() >= 0.5f;
    // With snapping on, the slider steps by a bar's beats for the current numerator; otherwise it
    // steps by one beat.
    loopLengthSlider.setStepBeats (bars ? vx::looplength::barBeats (processor.getTimeSignature().numerator) : 1);

    parameters.addParameterListener ("snaplooplength", this);
    // Run once before the timer, so the enabled states are right from the first paint.
    update();
    startTimer (sectionFrameIntervalMs);
}

SequenceSection::~SequenceSection()
{
    parameters.removeParameterListener ("snaplooplength", this);
    // Listeners are removed before the buttons they were added to are destroyed.
    for (auto* button : { &prevButton, &nextButton, &regenerateButton })
        button->removeListener (this);
    cancelPendingUpdate();
}

void SequenceSection::resized()
{
    // layOut is skipped at zero size, and the bounds from the last real size stay.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto l = vx::sequence::layOut (getLocalBounds());
    for (size_t i = 0; i < clips.size(); ++i)
        clips[i]->setBounds (l.clips[i]);

    prevButton.setBounds (l.prev);
    nextButton.setBounds (l.next);
    generateButton.setBounds (l.generate);
    regenerateButton.setBounds (l.regenerate);
    keyBox.setBounds (l.key);
    lengthInBars.setBounds (l.lengthInBars);
    loopLengthLabel.setBounds (l.lengthLabel);
    loopLengthSlider.setBounds (l.lengthSlider);
    chordTrack.setBounds (l.chordTrack);
    drawer.setBounds (l.drawer);
}

void SequenceSection::update()
{
    const auto loopLength = parameters.getRawParameterValue ("looplength")->load();
    loopLengthLabel.setText (vx::looplength::label (loopLength, processor.getTimeSignature().numerator),
                             juce::dontSendNotification);

    // The clips, generate and regenerate all follow the mode parameter rather than the processor's
    // current mode.
    const bool loopMode = juce::roundToInt (parameters.getRawParameterValue ("loopMode")->load()) == Vorlix3AudioProcessor::modeLoop;
    for (auto& clip : clips)
        clip->setLocked (! loopMode);

    generateButton.setEnabled (loopMode);
    regenerateButton.setEnabled (loopMode);

    const auto count = (int) processor.getSequenceHistory().size();
    const auto index = processor.getHistoryIndex();
    // Example: with three entries, index 0 enables only next, index 2 only prev, and index 1 both.
    prevButton.setEnabled (loopMode && count >= 2 && index > 0);
    nextButton.setEnabled (loopMode && count >= 2 && index < count - 1);
}

void SequenceSection::buttonClicked (juce::Button* button)
{
    if (button == &nextButton || button == &prevButton)
    {
        // next steps forward one entry and prev back one.
        showHistoryStep (button == &nextButton ? 1 : -1);
    }
    else if (button == &regenerateButton)
    {
        // The SafePointer turns a menu result that arrives after the section is gone into nothing.
        vx::regenerate::buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&regenerateButton),
                                                   [safe = juce::Component::SafePointer<SequenceSection> (this)] (int result)
                                                   {
                                                       if (safe != nullptr)
                                                           safe->handleRegenerateResult (result);
                                                   });
    }
}

void SequenceSection::showHistoryStep (int step)
{
    // Enabled only where the step leads to a loop, and in Loop mode.
    update();
    auto& button = step > 0 ? nextButton : prevButton;
    if (! button.isEnabled())
        return;

    // The new index is never out of range, because the enabled check above used the same history.
    processor.showHistoryEntry (processor.getHistoryIndex() + step);
    update();
}

void SequenceSection::generate()
{
    // The state is refreshed first, so a keyboard shortcut outside Loop mode does nothing.
    update();
    if (! generateButton.isEnabled())
        return;

    // A press and a release, as the mouse makes them: the parameter's rising edge generates.
    generateButton.setToggleState (true, juce::sendNotification);
    generateButton.setToggleState (false, juce::sendNotification);
}

// A dismissed menu returns 0, which is ignored.
void SequenceSection::handleRegenerateResult (int itemId)
{
    // The menu is asynchronous: the mode may have left Loop meanwhile.
    if (itemId > 0 && regenerateButton.isEnabled())
        vx::regenerate::apply (processor, itemId);
}

void SequenceSection::parameterChanged (const juce::String&, float)
{
    // Host automation arrives on any thread; the slider is touched on the message thread only.
    triggerAsyncUpdate();
}

void SequenceSection::applySnapping()
{
    const auto numerator = processor.getTimeSignature().numerator;

    // Below 0.5 the switch is off: the value stays where it is and the step returns to one beat.
    if (parameters.getRawParameterValue ("snaplooplength")->load() < 0.5f)
    {
        loopLengthSlider.setStepBeats (1);
        return;
    }

    // The slider's value is snapped for the current numerator and compared with the value
    // truncated to whole beats.
    const auto current = (float) loopLengthSlider.getValue();
    const auto target = vx::looplength::snapped (current, numerator);

    // The value is set only when it actually changes, and the notification is asynchronous so the
    // listeners run after this call returns.
    if (target != (int) current)
        loopLengthSlider.setValue (target, juce::sendNotificationAsync);

    // The bar step is set after the value has moved onto a bar.
    loopLengthSlider.setStepBeats (vx::looplength::barBeats (numerator));
}
