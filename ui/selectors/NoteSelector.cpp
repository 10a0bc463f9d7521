/*
 * Shows twelve pitch-class columns, each holding two sliders on the same bounds, with only one set
 * visible at a time. One set is bound to the pitch-class parameters; the other edits the selected
 * chord's weights, which are stored as text on the state tree. Changes to the key parameter, the
 * selection or any chord's text come in through listeners on any thread. They only request work,
 * which runs followKey or applySelection on the message thread. followKey rebuilds the spelling,
 * labels, menus and column order; applySelection picks the visible slider set and reloads chord
 * weights. The chord and scale menus run asynchronously and feed handleMenuResult, which applies a
 * preset as one undo transaction.
 */
#include "ui/selectors/NoteSelector.h"
#include "core/VXUndoHistory.h"
#include "engine/VXChordPresetApply.h"
#include "engine/VXChords.h"
#include "engine/VXSongKeys.h"
#include "ui/look/VXPalette.h"

namespace
{
// Parameter ids by pitch class from C upward. The chord sliders use the same ids behind a "chord."
// prefix.
const char* const pitchClassIds[] = { "n.c", "n.cs", "n.d", "n.ds", "n.e", "n.f", "n.fs", "n.g", "n.gs", "n.a", "n.as", "n.b" };
const juce::Identifier selectedChordId ("selC");
constexpr int noteSliderInset = 5, buttonInset = 4;

// The state property holding a chord's text: id 3 gives "chord.3".
juce::String chordProperty (int id) { return "chord." + juce::String (id); }
} // namespace

NoteSelector::NoteSelector (juce::AudioProcessorValueTreeState& s) : state (s), key (s.getRawParameterValue ("key"))
{
    // -1 marks every column as unplaced until resized finds a known root.
    columnPitchClass.fill (-1);
    state.addParameterListener ("key", this);

    for (int pc = 0; pc < numPitchClasses; ++pc)
    {
        // Both slider sets start hidden; applySelection decides which set is shown.
        addChildComponent (parameterSliders.add (new ParameterSlider (state, pitchClassIds[pc], {})));

        // A chord's weights are no parameters: a new chord starts with all of them at 0.
        auto* chordSlider = chordSliders.add (new ParameterSlider (vx::UndoHistory::find (state), "chord." + juce::String (pitchClassIds[pc]),
                                                                   { 0.0, 127.0, 1.0 }, 0.0, {}));
        // Every value change rewrites the whole chord from all twelve sliders. loadChordSliders
        // sets values without notification, so loading never writes back.
        chordSlider->onValueChange = [this] { writeChordWeights(); };
        chordSlider->stepName = [this, pc] { return "Chord " + noteNames[pc]; };
        addChildComponent (chordSlider);

        auto* label = labels.add (new juce::Label());
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    chordButton.setTooltip ("Set the probablity of notes using a preset chord.");
    scaleButton.setTooltip ("Set the probablity of notes using a preset scale.");
    for (auto* button : { &chordButton, &scaleButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // followKey fills the key name, note names and menus before anything can show them.
    // applySelection then picks the visible set for the chord stored now.
    followKey();
    state.state.addListener (this);
    applySelection();
}

NoteSelector::~NoteSelector()
{
    // Listeners are removed first, so no callback reaches members that are being destroyed.
    state.state.removeListener (this);
    state.removeParameterListener ("key", this);
    chordButton.removeListener (this);
    scaleButton.removeListener (this);
}

int NoteSelector::pitchClassInColumn (int column) const noexcept
{
    // Out-of-range columns give -1 instead of reading past the array.
    return juce::isPositiveAndBelow (column, numPitchClasses) ? columnPitchClass[(size_t) column] : -1;
}

void NoteSelector::resized()
{
    VXSelector::resized();
    const auto& content = getControlArea();
    const auto& strip = getCaptionArea();

    // Columns start at the key's root and rise through the pitch classes.
    const auto root = vx::SongKeys::pitchClassOf (keyName.upToFirstOccurrenceOf (" ", false, false));
    // If the text before the key name's first space is no known note, the sliders and labels keep
    // their previous bounds and column map.
    if (root >= 0)
    {
        const auto w = content.getWidth() / numPitchClasses;
        const auto sliderHeight = juce::jmax (0, content.getHeight() - labelHeight);

        for (int column = 0; column < numPitchClasses; ++column)
        {
            // With root D (2), column 0 shows pitch class 2 and column 10 wraps to (2 + 10) % 12 =
            // 0, which is C.
            const auto pc = (root + column) % numPitchClasses;
            const auto x = content.getX() + column * w;
            // Both sets share one area, so switching visibility needs no relayout. The inset trims
            // 5 px from each side of the slider, clamped at zero width.
            const juce::Rectangle<int> sliderArea (x + noteSliderInset, content.getY(), juce::jmax (0, w - 2 * noteSliderInset), sliderHeight);
            parameterSliders[pc]->setBounds (sliderArea);
            chordSliders[pc]->setBounds (sliderArea);
            labels[pc]->setBounds (x, content.getY() + content.getHeight() - labelHeight, w, labelHeight);
            columnPitchClass[(size_t) column] = pc;
        }
    }

    // The caption strip is halved, with chord on the left and scale on the right. Each button is
    // inset 4 px from the left edge of its half.
    const auto half = strip.getWidth() / 2;
    const auto buttonWidth = juce::jmax (0, half - buttonInset);
    chordButton.setBounds (strip.getX() + buttonInset, strip.getY(), buttonWidth, strip.getHeight());
    scaleButton.setBounds (strip.getX() + half + buttonInset, strip.getY(), buttonWidth, strip.getHeight());
}

void NoteSelector::parameterChanged (const juce::String&, float)
{
    // Automation may come on the audio thread, which must not wait for the message thread.
    keyChanged.request();
}

void NoteSelector::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Only properties of the root state tree matter; changes in child trees are ignored.
    if (tree != state.state)
        return;

    // A change to any chord's text triggers a reload, not only the selected chord's. This includes
    // the write made by writeChordWeights itself.
    if (property == selectedChordId || property.toString().startsWith ("chord."))
        selectionChanged.request();
}

void NoteSelector::valueTreeRedirected (juce::ValueTree&)
{
    // The redirected tree can hold a different selection and different chords, so both are
    // re-read.
    selectionChanged.request();
}

void NoteSelector::followKey()
{
    // The key parameter holds an index, truncated to int to look up the key's name.
    keyName = vx::SongKeys::nameOf ((int) key->load());
    noteNames = vx::SongKeys::noteNames (keyName);
    refreshNames();
    menus = NoteMenus::build (keyName);

    // Also while hidden: the columns must be in the new order when the tab is shown.
    resized();
}

void NoteSelector::refreshNames()
{
    for (int pc = 0; pc < numPitchClasses; ++pc)
    {
        const auto& name = noteNames[pc];
        labels[pc]->setText (name, juce::dontSendNotification);
        labels[pc]->setColour (juce::Label::textColourId, NoteMenus::colourOfNote (name, vx::palette::text));

        const auto tooltip = "Set the chance of a " + name + " note occuring.";
        parameterSliders[pc]->setTooltip (tooltip);
        chordSliders[pc]->setTooltip (tooltip);
    }
}

void NoteSelector::applySelection()
{
    // A missing selC property counts as chord 0.
    auto s = (int) state.state.getProperty (selectedChordId, 0);

    if (s != 0 && ! state.state.hasProperty (chordProperty (s)))
    {
        // The chord is gone: back to chord 0, which always exists (its weights are parameters).
        s = 0;
        state.state.setProperty (selectedChordId, 0, nullptr);
    }

    selectedChord = s;

    // Chord 0's sliders are parameters and need no loading.
    if (s != 0)
        loadChordSliders();

    for (int pc = 0; pc < numPitchClasses; ++pc)
    {
        parameterSliders[pc]->setVisible (s == 0);
        chordSliders[pc]->setVisible (s != 0);
    }
}

void NoteSelector::loadChordSliders()
{
    // Values are loaded with dontSendNotification, so writeChordWeights does not fire back.
    const auto chord = vx::readChordText (state.state.getProperty (chordProperty (selectedChord)).toString());

    for (int pc = 0; pc < numPitchClasses; ++pc)
        chordSliders[pc]->setValue (chord.weights[(size_t) pc], juce::dontSendNotification);
}

void NoteSelector::writeChordWeights()
{
    const auto property = chordProperty (selectedChord);
    // Nothing is written for chord 0, or for a chord whose property has gone; the property is not
    // recreated here.
    if (selectedChord == 0 || ! state.state.hasProperty (property))
        return;

    // The stored chord is parsed first, and only its weights are replaced.
    auto chord = vx::readChordText (state.state.getProperty (property).toString());
    for (int pc = 0; pc < numPitchClasses; ++pc)
        chord.weights[(size_t) pc] = (uint8_t) juce::jlimit (0, 127, (int) chordSliders[pc]->getValue());

    chord.updateSum();
    // No undo manager is passed, so this write is not an undo step of its own.
    state.state.setProperty (property, vx::chordToText (chord), nullptr);
}

void NoteSelector::buttonClicked (juce::Button* button)
{
    // Any button other than the scale button opens the chord menu.
    showMenu (button == &scaleButton);
}

void NoteSelector::showMenu (bool isScale)
{
    auto& menu = isScale ? menus.scaleMenu : menus.chordMenu;
    auto& target = isScale ? scaleButton : chordButton;

    // The result is read against the names the menu was shown with: the key may change while it is open.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                        [safe = juce::Component::SafePointer<NoteSelector> (this), isScale,
                         names = isScale ? menus.scaleNames : menus.chordNames] (int result)
                        {
                            // The selector may have been deleted while the menu was open; the
                            // SafePointer then makes the result a no-op.
                            if (safe != nullptr)
                                safe->handleMenuResult (isScale, result, names);
                        });
}

void NoteSelector::handleMenuResult (bool isScale, int itemId, const juce::StringArray& itemNames)
{
    // 0 means dismissed, and ids past the captured names are dropped. Entry 0, "Nothing", is never
    // applied.
    if (itemId <= 0 || itemId >= itemNames.size())
        return;

    // An "In Key" chord is the same chord as its item in the note submenus.
    if (! isScale && itemId >= NoteMenus::firstInKeyId)
        itemId = itemNames.indexOf (itemNames[itemId]);

    // The preset's changes undo as one step, named after the kind of menu used.
    const vx::UndoTransaction edit (state, isScale ? "Scale" : "Chord preset");
    // Error messages from applying the preset go to the shared toast board.
    vx::applyChordPreset (state, keyName, itemNames[itemId], isScale, selectedChord,
                          [this] (const juce::String& message) { toasts->showError (message); });

    // Reloads a stored chord at once instead of waiting for the deferred selection reaction.
    if (selectedChord > 0)
        loadChordSliders();
}
