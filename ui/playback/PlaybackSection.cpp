/*
 * Builds the editor's Playback section: mode, swing, gain and routing controls bound to
 * parameters, the Load menu and the instrument's editor window, the level meter, and eight macro
 * knobs with labels. Two timers drive it. The poll timer refreshes visibility, the edit button and
 * the macro labels. The one-shot deferred timer carries out a chosen load or removal after the
 * menu and the plugin window have gone. It listens to the processor's scan to notice when scans
 * end, to the parameter state for the loaded instrument's name, and to the synth slot so the
 * editor window closes before its instance is destroyed.
 */
#include "ui/playback/PlaybackSection.h"
#include "core/Vorlix3AudioProcessor.h"
#include "ui/NotificationToast.h"
#include "ui/look/VXImages.h"
#include "ui/playback/PlaybackLayout.h"

namespace
{
// The parameter state's property whose value the Load button shows as its text.
const juce::Identifier loadedPluginProperty ("plugin");
constexpr float macroLabelHeight = 11.0f;

constexpr const char* modeTooltip = "Choose the way MIDI is generated. \nLoop: A loop is generated and played back.\n"
                                    "Freestyle: The MIDI is created and played in realtime. \n"
                                    "Trigger: Incoming MIDI notes are processed and altered.\nOff: There is no generation.";

void makeKnob (juce::Slider& knob, const juce::String& id, const juce::String& tooltip)
{
    knob.setComponentID (id);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setTooltip (tooltip);
}

void makeLabel (juce::Label& label, const juce::String& text, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (justification);
    label.setInterceptsMouseClicks (false, false);
}

// Gives the primary display's full area, or nullopt when none is known, for placing the instrument
// window.
std::optional<juce::Rectangle<int>> mainDisplayArea()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->totalArea;
    return std::nullopt;
}
} // namespace

// The mode box's items and the division button's toggling are set inside the initialiser list
// before their attachments are made, so each attachment finds the items and toggle state it needs.
PlaybackSection::PlaybackSection (Vorlix3AudioProcessor& p, juce::AudioProcessorValueTreeState& s)
    : processor (p),
      parameters (s),
      meter ([&slot = p.getSynthSlot()] { return slot.getLevels(); }),
      modeAttachment (s, "loopMode", (modeBox.addItemList (p.getModeNames(), 1), modeBox)),
      gainAttachment (s, "synthgain", gainKnob),
      swingAttachment (s, "swingamount", swingKnob),
      divisionAttachment (s, "swingdivision", (divisionButton.setClickingTogglesState (true), divisionButton)),
      ccOnlyAttachment (s, "ccOnly", ccOnlyButton),
      thruAttachment (s, "thru", thruButton)
{
    setUpChildren();

    // An information box with OK and Cancel; either button just dismisses it.
    showNoPluginsBox = [this]
    {
        juce::NativeMessageBox::showAsync (juce::MessageBoxOptions()
                                               .withIconType (juce::MessageBoxIconType::InfoIcon)
                                               .withTitle (noPluginsTitle)
                                               .withMessage (noPluginsText)
                                               .withButton ("OK")
                                               .withButton ("Cancel")
                                               .withAssociatedComponent (this),
                                           [] (int) {});
    };

    // The processor owns the scan: it outlives this editor, and the side menu shows the same one.
    startScan = [this] { processor.startPluginScan(); };
    // Seeded with the current state, so a scan already running when the editor opens is still seen
    // ending in changeListenerCallback.
    wasScanning = processor.getPluginScan().isScanning();
    processor.getPluginScan().addChangeListener (this);

    processor.getSynthSlot().addRemovalListener (this);
    parameters.state.addListener (this);
    // Shown and polled once now, so the controls are right before the first timer tick.
    showInstrument();
    poll();
    startTimer (pollTimer, pollMs);
}

PlaybackSection::~PlaybackSection()
{
    // Timers stop and listeners detach before the window is closed, so no callback reaches this
    // section while it is being torn down.
    stopTimer (deferredChangeTimer);
    stopTimer (pollTimer);
    processor.getPluginScan().removeChangeListener (this);
    parameters.state.removeListener (this);
    processor.getSynthSlot().removeRemovalListener (this);
    loadButton.removeListener (this);
    editButton.removeListener (this);
    closePluginWindow();
}

void PlaybackSection::setUpChildren()
{
    modeBox.setComponentID ("mode");
    modeBox.setTooltip (modeTooltip);

    makeKnob (gainKnob, "gain", "Set the gain of your synth.");
    makeKnob (swingKnob, "swing", "Set the amount of swing, from straight to dotted.");
    divisionButton.setComponentID ("division");

    loadButton.setComponentID ("load");
    loadButton.setTooltip ("Load a synth plugin to embed in Vorlix.");
    loadButton.addListener (this);

    editButton.setComponentID ("edit");
    editButton.setTooltip ("Open the GUI of the embedded synth.");
    editButton.addListener (this);

    ccOnlyButton.setComponentID ("ccOnly");
    ccOnlyButton.setTooltip ("Only generates CC controller data, no notes.");
    thruButton.setComponentID ("thru");
    thruButton.setTooltip ("Allows incoming MIDI to pass through to the synth/output.");
    meter.setComponentID ("meter");

    // These children are added directly; the macro knobs and the text labels follow below.
    for (auto* child : std::initializer_list<juce::Component*> { &modeBox, &gainKnob, &swingKnob, &divisionButton, &loadButton,
                                                                 &editButton, &ccOnlyButton, &thruButton, &meter })
        addAndMakeVisible (child);

    for (int k = 0; k < 8; ++k)
    {
        auto& knob = macroKnobs[(size_t) k];
        // Each knob binds to "macro" + (k + 1) and reads its mapping from the processor's macros.
        knob = std::make_unique<MacroSlider> (parameters, processor.getMacros(), processor.getSynthSlot(), k);
        addAndMakeVisible (*knob);
        // The label row is 10 pixels high: the text fills it, without the label's usual border.
        auto& label = macroLabels[(size_t) k];
        makeLabel (label, knob->labelText(), juce::Justification::centred);
        label.setComponentID ("macroLabel" + juce::String (k + 1));
        label.setFont (juce::Font (macroLabelHeight));
        label.setBorderSize ({});
        addAndMakeVisible (label);
    }

    const std::pair<juce::Label*, const char*> labels[] = { { &gainLabel, "Gain" },     { &swingLabel, "Swing" },
                                                            { &modeLabel, "Mode" },     { &synthLabel, "Synth" },
                                                            { &amountLabel, "Amount" }, { &divisionLabel, "Division" } };
    for (auto [label, text] : labels)
    {
        makeLabel (*label, text, juce::Justification::centredBottom);
        addAndMakeVisible (label);
    }
}

void PlaybackSection::resized()
{
    // All geometry comes from layOut; this method only assigns it.
    const auto l = vx::playback::layOut (getLocalBounds());

    const std::pair<juce::Component*, juce::Rectangle<int>> placed[] = {
        { &swingLabel, l.swingLabel },   { &swingKnob, l.swingKnob },         { &amountLabel, l.amountLabel },
        { &divisionButton, l.divisionButton }, { &divisionLabel, l.divisionLabel }, { &modeLabel, l.modeLabel },
        { &modeBox, l.modeBox },         { &synthLabel, l.synthLabel },       { &loadButton, l.loadButton },
        { &editButton, l.editButton },   { &ccOnlyButton, l.ccOnly },         { &thruButton, l.thru },
        { &gainKnob, l.gainKnob },       { &gainLabel, l.gainLabel },         { &meter, l.meter },
    };
    for (auto [component, bounds] : placed)
        component->setBounds (bounds);

    for (size_t k = 0; k < macroKnobs.size(); ++k)
    {
        macroKnobs[k]->setBounds (l.macroKnobs[k]);
        macroLabels[k].setBounds (l.macroLabels[k]);
    }
}

//==============================================================================
void PlaybackSection::buttonClicked (juce::Button* button)
{
    if (button == &loadButton)
        loadButtonClicked();
    else if (button == &editButton)
        editButtonClicked();
}

// The box replaces the menu only when no plugins are known, a scan has ended at least once, and
// none runs now. Before the first scan the menu still opens, so its Scan item can start one.
void PlaybackSection::loadButtonClicked()
{
    // An empty list is one click from a scan; once a scan has found nothing, the box says so.
    if (processor.getKnownPlugins().getNumTypes() == 0 && scannedOnce && ! processor.getPluginScan().isScanning())
    {
        showNoPluginsBox();
        return;
    }

    // The menu answers after this call returns; the SafePointer drops the answer if the section
    // was deleted in the meantime.
    buildLoadMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&loadButton),
                                   [safe = juce::Component::SafePointer<PlaybackSection> (this)] (int result)
                                   {
                                       if (safe != nullptr)
                                           safe->handleLoadMenuResult (result);
                                   });
}

juce::PopupMenu PlaybackSection::buildLoadMenu()
{
    return loadMenu.build (processor.getKnownPlugins(), processor.getSynthSlot().isReady(), processor.getPluginScan().getStatus());
}

void PlaybackSection::handleLoadMenuResult (int result)
{
    if (result == InstrumentMenu::scanId)
    {
        // Records that this menu asked for the scan, so scanFinished shows the empty-list box only
        // for scans started here.
        scanStartedHere = true;
        startScan();
        return;
    }

    if (result == InstrumentMenu::removeId)
    {
        pendingAction = PendingAction::remove;
    }
    else if (auto chosen = loadMenu.instrumentFor (result))
    {
        pendingAction = PendingAction::load;
        chosenInstrument = std::move (chosen);
    }
    else
    {
        // Any other id has no listed instrument, so nothing happens.
        return;
    }

    // The window closes now, while the load or removal itself waits for the deferred timer and so
    // runs outside the menu's callback.
    closePluginWindow();
    startTimer (deferredChangeTimer, deferredChangeMs);
}

void PlaybackSection::runDeferredChange()
{
    // Stopped at once, so each choice runs only once.
    stopTimer (deferredChangeTimer);

    if (pendingAction == PendingAction::remove)
    {
        processor.unloadSynth (true);
    }
    else if (chosenInstrument.has_value())
    {
        // The instrument chosen, wherever a scan since has put it in the list.
        const auto index = InstrumentMenu::indexIn (processor.getKnownPlugins(), *chosenInstrument);
        // On failure, a toast shows the instrument's name and the slot's last error.
        if (! processor.loadSynth (index))
            juce::SharedResourcePointer<NotificationToast>()->showError (
                "Could not load the instrument \"" + chosenInstrument->name + "\": " + processor.getSynthSlot().getLastError());
    }

    // Back to the defaults until the next choice.
    pendingAction = PendingAction::remove;
    chosenInstrument.reset();
    // Refreshes the button text and the edit button for whatever is loaded now.
    showInstrument();
}

void PlaybackSection::editButtonClicked()
{
    // Only one window at a time; another click brings the existing one to the front.
    if (pluginWindow != nullptr)
    {
        pluginWindow->toFront (true);
        return;
    }

    auto* instance = processor.getSynthSlot().getInstance();
    // Without a ready instance there is nothing to edit.
    if (instance == nullptr || ! processor.getSynthSlot().isReady())
        return;

    // An instrument without an editor of its own (many LV2 instruments) shows its parameters.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    if (editor == nullptr)
        editor = std::make_unique<juce::GenericAudioProcessorEditor> (*instance);

    // The window takes ownership of the editor. Its close callback checks the SafePointer, so a
    // close after the section has gone does nothing.
    pluginWindow = std::make_unique<PluginWindow> (std::move (editor), [safe = juce::Component::SafePointer<PlaybackSection> (this)]
    {
        // Closed on the next message, not inside the window's own button callback.
        if (safe != nullptr && safe->pluginWindow != nullptr)
        {
            safe->pluginWindow->setVisible (false);
            juce::MessageManager::callAsync ([safe]
            {
                if (safe != nullptr)
                    safe->closePluginWindow();
            });
        }
    });

    // Positioned from the top-level editor's screen bounds by the rule in pluginWindowPosition.
    const auto* top = getTopLevelComponent();
    pluginWindow->setTopLeftPosition (
        vx::playback::pluginWindowPosition (mainDisplayArea(), top->getScreenBounds(), pluginWindow->getBounds()));
    pluginWindow->setVisible (true);
}

void PlaybackSection::closePluginWindow()
{
    // Resetting the pointer deletes the window, which owns the editor handed to it.
    pluginWindow = nullptr;
}

//==============================================================================
void PlaybackSection::timerCallback (int timerID)
{
    if (timerID == deferredChangeTimer)
        runDeferredChange();
    else if (timerID == pollTimer)
        poll();
}

void PlaybackSection::poll()
{
    // The raw value is rounded to an index into the mode names.
    const auto mode = juce::roundToInt (parameters.getRawParameterValue ("loopMode")->load());
    // The CC-only toggle is hidden in Trigger mode.
    ccOnlyButton.setVisible (mode != Vorlix3AudioProcessor::modeTrigger);
    editButton.setEnabled (processor.getSynthSlot().isReady());

    // Labels are refreshed on each tick, so "Learning..." and a new mapping's name appear without
    // a notification from the macros.
    for (size_t k = 0; k < macroKnobs.size(); ++k)
        macroLabels[k].setText (macroKnobs[k]->labelText(), juce::dontSendNotification);
}

void PlaybackSection::showInstrument()
{
    const auto& root = parameters.state;
    // With no such property the button reads "Load".
    loadButton.setButtonText (root.hasProperty (loadedPluginProperty) ? root[loadedPluginProperty].toString() : juce::String ("Load"));
    editButton.setEnabled (processor.getSynthSlot().isReady());
}

void PlaybackSection::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Only that one property of the root tree matters; other changes are ignored.
    if (tree == parameters.state && property == loadedPluginProperty)
        showInstrument();
}

// Called when the state is replaced as a whole; the name is read again from the new tree.
void PlaybackSection::valueTreeRedirected (juce::ValueTree& tree)
{
    if (tree == parameters.state)
        showInstrument();
}

// Only the window showing this exact instance closes; an unrelated removal leaves it open.
void PlaybackSection::instanceAboutToGo (juce::AudioPluginInstance& instance)
{
    // The window shows this instance's editor: it goes first, while the instance still exists.
    if (pluginWindow != nullptr && pluginWindow->getInstance() == &instance)
        closePluginWindow();
}

void PlaybackSection::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto scanning = processor.getPluginScan().isScanning();
    // Acts only on the change from scanning to not scanning. Change messages are coalesced, so
    // each callback compares against the last state it saw rather than counting messages.
    if (wasScanning && ! scanning)
        scanFinished();
    wasScanning = scanning;
}

void PlaybackSection::scanFinished()
{
    scannedOnce = true;
    // std::exchange clears the flag whatever happens. The box appears only when a scan started
    // from this menu left the list empty.
    if (std::exchange (scanStartedHere, false) && processor.getKnownPlugins().getNumTypes() == 0)
        showNoPluginsBox();
}
