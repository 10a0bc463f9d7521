/*
 * Builds the plug-in window's content: creates the sections, title bars, top bar and overlays,
 * gives them ids and look-and-feels, and routes button clicks and change messages to them.
 * Settings feed applySettings, which feeds applySize; applySize picks a fit through
 * vx::layout::fitWindow and sets the bounds, and resized then lays out the fixed rectangles and
 * the section column. A 33 ms timer polls the processor's host state for the top bar. Only one
 * overlay can be open at a time; the shade behind it, Escape and each overlay's close callback all
 * lead to closeOverlays.
 */
#include "ui/shell/EditorShell.h"
#include "core/Vorlix3AudioProcessor.h"
#include "platform/VXAppPaths.h"
#include "platform/VXDesktopOpener.h"
#include "ui/look/VXPalette.h"
#include "ui/overlays/InlineAlert.h"
#include "ui/shell/KeyShortcuts.h"

namespace
{
constexpr int shellFrameIntervalMs = 33;
// Tooltips are switched off by giving the shared tooltip window a 100-second delay, not by
// removing it.
constexpr int tooltipDelayMs = 700, tooltipsOffDelayMs = 100000;

void setUpLabel (juce::Label& label, const juce::String& id, const juce::String& text, float height,
                 juce::Justification justification)
{
    label.setComponentID (id);
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, vx::palette::text);
    label.setFont (juce::Font (height));
    label.setJustificationType (justification);
}

std::optional<juce::Rectangle<int>> usableAreaOfDisplayShowing (juce::Component& c)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (displays.displays.isEmpty())
        return std::nullopt;

    // A window not yet on the desktop is measured against the primary display; no display, or no
    // display found for the window, gives nothing, which makes fitWindow keep the chosen size.
    const auto* top = c.getTopLevelComponent();
    const auto* display = top->isOnDesktop() ? displays.getDisplayForRect (top->getScreenBounds()) : displays.getPrimaryDisplay();
    if (display == nullptr)
        return std::nullopt;

    return display->userArea;
}
} // namespace

EditorShell::EditorShell (Vorlix3AudioProcessor& p, juce::AudioProcessorValueTreeState& state)
    : displayArea ([this] { return usableAreaOfDisplayShowing (*this); }),
      processor (p),
      presets (p.getPresetManager()),
      parametersSection (p, state),
      sequenceSection (p, state),
      playbackSection (p, state),
      presetBrowser (p.getPresetManager(), p.getKnownPlugins()),
      saveDialog (p.getPresetManager()),
      sideMenu (sideMenuServices())
{
    setOpaque (true);

    parametersLook.setAccent (vx::palette::parametersAccent);
    sequenceLook.setAccent (vx::palette::sequenceAccent);
    playbackLook.setAccent (vx::palette::playbackAccent);
    topBarLook.setBackground (vx::palette::topBar);

    // Each title bar and its section share one look-and-feel, so both take that section's accent
    // colour.
    const std::tuple<juce::Component*, const char*, juce::LookAndFeel*> sections[] = {
        { &parametersBar, "parametersBar", &parametersLook }, { &parametersSection, "parameters", &parametersLook },
        { &sequenceBar, "sequenceBar", &sequenceLook },       { &sequenceSection, "sequence", &sequenceLook },
        { &playbackBar, "playbackBar", &playbackLook },       { &playbackSection, "playback", &playbackLook }
    };

    for (auto [component, id, look] : sections)
    {
        component->setComponentID (id);
        component->setLookAndFeel (look);
        addAndMakeVisible (component);
    }

    // Both toggles start open; layoutSections hides them at full height or closes Parameters at
    // the collapsed height.
    for (auto [toggle, id] : { std::pair { &parametersToggle, "parametersToggle" }, std::pair { &sequenceToggle, "sequenceToggle" } })
    {
        toggle->setComponentID (id);
        toggle->setClickingTogglesState (true);
        toggle->setToggleState (true, juce::dontSendNotification);
        toggle->addListener (this);
        addAndMakeVisible (toggle);
    }

    addAndMakeVisible (topBar);

    saveButton.setComponentID ("save");
    saveButton.setTooltip (vx::KeyShortcuts::withKey ("Overwrite the preset with the current state.", vx::KeyShortcuts::save));
    saveAsButton.setComponentID ("saveAs");
    saveAsButton.setTooltip (vx::KeyShortcuts::withKey ("Save the state as a new preset.", vx::KeyShortcuts::saveAs));
    for (auto* button : { &saveButton, &saveAsButton })
    {
        button->setLookAndFeel (&topBarLook);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    setUpLabel (tempoLabel, "tempo", "---", 18.0f, juce::Justification::right);
    setUpLabel (bpmCaption, "bpmCaption", "BPM", 14.0f, juce::Justification::left);
    // Passes the default Label justification, so only the id, text, colour and font differ from a
    // plain label.
    setUpLabel (signatureLabel, "signature", "- / -", 18.0f, juce::Label().getJustificationType());
    for (auto* label : { &tempoLabel, &bpmCaption, &signatureLabel })
        addAndMakeVisible (label);

    playIndicator.setComponentID ("playIndicator");
    addAndMakeVisible (playIndicator);

    shade.setComponentID ("shade");
    addChildComponent (shade);
    presetBrowser.setComponentID ("presetBrowser");
    addChildComponent (presetBrowser);
    saveDialog.setComponentID ("saveDialog");
    // The save dialog and side menu start transparent and hidden; the side menu is made opaque
    // again when cogClicked prepares it.
    saveDialog.setAlpha (0.0f);
    addChildComponent (saveDialog);

    presetButton.setComponentID ("presetName");
    presetButton.addListener (this);
    addAndMakeVisible (presetButton);

    sideMenu.setComponentID ("sideMenu");
    sideMenu.setAlpha (0.0f);
    addChildComponent (sideMenu);

    cogButton.setComponentID ("cog");
    cogButton.setClickingTogglesState (true);
    cogButton.addListener (this);
    addAndMakeVisible (cogButton);

    // The shared overlay is the topmost child; it shows itself when a toast arrives.
    toasts->attachTo (*this);

    shade.onClick = [this] { closeOverlays(); };
    presetBrowser.onClose = [this] { closeOverlays(); };
    presetBrowser.loadPreset = [&p = processor] (int index)
    {
        // The load runs inside an undo transaction named "Preset load" that covers the whole
        // state.
        const vx::UndoTransaction edit (p.getUndoHistory(), "Preset load", vx::UndoHistory::Scope::wholeState);
        p.getPresetManager().load (index);
    };
    saveDialog.onClose = [this] { closeOverlays(); };
    sideMenu.onClose = [this] { closeOverlays(); };

    sideMenu.addChangeListener (this);
    presets.addChangeListener (this);
    presetButton.setButtonText (presets.current().name);

    applySettings();

    // The sequence view rebuilds its grid for the window it is now in.
    processor.loopLengthChanged = true;

    applySize();
    updateHostDisplay();
    startTimer (shellFrameIntervalMs);
}

EditorShell::~EditorShell()
{
    // The timer is stopped and listeners removed first, so no callback reaches a half-destroyed
    // editor.
    stopTimer();
    presets.removeChangeListener (this);
    sideMenu.removeChangeListener (this);

    for (auto* button : std::initializer_list<juce::Button*> { &parametersToggle, &sequenceToggle, &saveButton, &saveAsButton,
                                                               &presetButton, &cogButton })
        button->removeListener (this);

    toasts->detachFrom (*this);

    // Every child drops its look-and-feel pointer here, before the look-and-feel members (declared
    // first) are destroyed.
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
}

//==============================================================================
void EditorShell::applySettings()
{
    auto& settings = processor.getSettings();
    showTooltips = settings.showTooltips();
    // Reading showTooltips again on each settings change keeps the delay in step with the side
    // menu's switch.
    tooltips->setMillisecondsBeforeTipAppears (showTooltips ? tooltipDelayMs : tooltipsOffDelayMs);
    showAnimations = settings.showAnimations();

    chosenWindowSize = settings.windowSize();

    applySize();

    if (onSettingsApplied)
        onSettingsApplied();
}

void EditorShell::applySize()
{
    // Without a surroundings callback the window is taken to add nothing around the content.
    const auto fit = vx::layout::fitWindow (chosenWindowSize, processor.getSettings().forceCollapse(),
                                            displayArea ? displayArea() : std::nullopt,
                                            windowSurroundings ? windowSurroundings() : vx::layout::WindowSurroundings());

    const auto scale = (float) fit.percent / 100.0f;
    // Exact float comparison is enough: both values come from the same integer percent divided by
    // 100.
    const auto scaleChanged = scale != windowScale;
    windowScale = scale;

    // The bounds stay unscaled at 800 wide and the fitted height; the scale is passed on only
    // through windowScale and onWindowScaleChanged.
    setBounds (getX(), getY(), vx::layout::editorWidth, fit.height);

    if (scaleChanged && onWindowScaleChanged)
        onWindowScaleChanged();
}

void EditorShell::resized()
{
    const auto w = getWidth(), h = getHeight();
    namespace layout = vx::layout;

    topBar.setBounds (layout::topBar (w));
    saveButton.setBounds (layout::saveButton);
    saveAsButton.setBounds (layout::saveAsButton);
    tempoLabel.setBounds (layout::tempoLabel);
    bpmCaption.setBounds (layout::tempoCaption);
    signatureLabel.setBounds (layout::signatureLabel);
    playIndicator.setBounds (layout::playIndicator);
    shade.setBounds (getLocalBounds());
    presetBrowser.setBounds (layout::presetBrowser (w));
    saveDialog.setBounds (getLocalBounds());
    presetButton.setBounds (layout::presetName);
    sideMenu.setBounds (layout::sideMenu (w, h));
    cogButton.setBounds (layout::cog (w));
    toasts->hostResized (*this);

    layoutSections();
}

void EditorShell::layoutSections()
{
    // Above 700 pixels both sections are always shown and their toggles hidden; at 700 or less at
    // most one stays open, and Parameters closes if both were open.
    if (getHeight() > vx::layout::collapseThreshold)
    {
        for (auto* toggle : { &sequenceToggle, &parametersToggle })
        {
            toggle->setToggleState (true, juce::dontSendNotification);
            toggle->setVisible (false);
        }
    }
    else
    {
        if (sequenceToggle.getToggleState() && parametersToggle.getToggleState())
            parametersToggle.setToggleState (false, juce::dontSendNotification);

        sequenceToggle.setVisible (true);
        parametersToggle.setVisible (true);
    }

    const auto sequenceOpen = sequenceToggle.getToggleState();
    const auto parametersOpen = parametersToggle.getToggleState();
    const auto rows = vx::layout::layOutSections (getLocalBounds(), sequenceOpen, parametersOpen);

    playbackBar.setBounds (rows.playbackBar);
    playbackSection.setBounds (rows.playback);
    sequenceBar.setBounds (rows.sequenceBar);
    parametersBar.setBounds (rows.parametersBar);

    // A closed section keeps its old bounds and is only hidden.
    if (sequenceOpen)
        sequenceSection.setBounds (rows.sequence);
    if (parametersOpen)
        parametersSection.setBounds (rows.parameters);

    sequenceSection.setVisible (sequenceOpen);
    parametersSection.setVisible (parametersOpen);

    sequenceToggle.setBounds (vx::layout::sectionToggle (rows.sequenceBar));
    parametersToggle.setBounds (vx::layout::sectionToggle (rows.parametersBar));
}

void EditorShell::paint (juce::Graphics& g)
{
    g.fillAll (vx::palette::background);
    g.setColour (vx::palette::topBar);
    g.fillRect (vx::layout::topBar (getWidth()));

    g.setColour (vx::palette::text);
    g.setFont (40.0f);
    g.drawText ("Vorlix 3", vx::layout::title, juce::Justification::centred, true);
}

//==============================================================================
void EditorShell::timerCallback()
{
    updateHostDisplay();
}

void EditorShell::updateHostDisplay()
{
    const auto host = processor.getHostState();
    const auto shown = vx::HostDisplay::describe (host.bpm, host.numerator, host.denominator, host.playing);

    if (shown == shownHost)
        return;

    // Labels and the indicator repaint themselves only when their content changes.
    tempoLabel.setText (shown.tempo, juce::dontSendNotification);
    signatureLabel.setText (shown.signature, juce::dontSendNotification);
    playIndicator.setPlaying (shown.playing);
    shownHost = shown;
}

void EditorShell::buttonClicked (juce::Button* button)
{
    if (button == &presetButton)
        presetButtonClicked();
    else if (button == &cogButton)
        cogClicked();
    else if (button == &saveButton)
        save();
    else if (button == &saveAsButton)
        openSaveDialog();
    else if (button == &sequenceToggle || button == &parametersToggle)
        sectionToggleClicked (*button);
}

void EditorShell::presetButtonClicked()
{
    // The preset browser is the overlay; the side menu and the save dialog block it while either
    // is visible.
    toggleOverlay (presetButton, presetBrowser, { &sideMenu, &saveDialog }, [this]
    {
        presetBrowser.setBounds (vx::layout::presetBrowser (getWidth()));
    });

    // open runs only when the toggle actually showed the browser, not when another overlay refused
    // it.
    if (presetBrowser.isVisible())
        presetBrowser.open();
}

void EditorShell::cogClicked()
{
    toggleOverlay (cogButton, sideMenu, { &presetBrowser, &saveDialog }, [this]
    {
        sideMenu.setBounds (vx::layout::sideMenu (getWidth(), getHeight()));
        sideMenu.refresh();
        sideMenu.setAlpha (1.0f);
    });

    // Focus is grabbed only when the menu is really on screen, not just flagged visible.
    if (sideMenu.isVisible() && sideMenu.isShowing())
        sideMenu.grabKeyboardFocus();
}

void EditorShell::closeOverlays()
{
    // The toggles are reset without notification so buttonClicked does not run again.
    presetButton.setToggleState (false, juce::dontSendNotification);
    cogButton.setToggleState (false, juce::dontSendNotification);

    for (auto* overlay : std::initializer_list<juce::Component*> { &presetBrowser, &sideMenu, &shade })
        overlay->setVisible (false);

    // The save dialog is closed through its own close, not just hidden like the other overlays.
    if (saveDialog.isVisible())
        saveDialog.close();
}

bool EditorShell::isOverlayOpen() const
{
    return presetBrowser.isVisible() || sideMenu.isVisible() || saveDialog.isVisible();
}

bool EditorShell::keyPressed (const juce::KeyPress& key)
{
    // Any other key, or Escape with nothing open, returns false and goes on to other key
    // listeners.
    if (key == juce::KeyPress::escapeKey && isOverlayOpen())
    {
        closeOverlays();
        return true;
    }

    return false;
}

void EditorShell::openSaveDialog()
{
    // Closing first lets Save open the dialog even while the browser or side menu is showing.
    closeOverlays();
    saveDialog.open();
}

SideMenuModal::Services EditorShell::sideMenuServices()
{
    // Aggregate order matters: settings, plug-in scan, scan starter, file opener, an empty field,
    // manual and log files, undo history, host flag.
    return { processor.getSettings(),
             processor.getPluginScan(),
             [&p = processor] { return p.startPluginScan(); },
             [] (const juce::File& file) { return vx::DesktopOpener::open (file) ? juce::String() : vx::DesktopOpener::failureReason(); },
             {},
             vx::AppPaths::manualFile(),
             vx::AppPaths::logFile(),
             &processor.getUndoHistory(),
             processor.isInHost() };
}

void EditorShell::toggleOverlay (juce::Button& opener, juce::Component& overlay,
                                 std::initializer_list<juce::Component*> others, const std::function<void()>& prepare)
{
    // One overlay at a time: the button refuses (and stays off) while another one is open.
    for (auto* other : others)
    {
        if (other->isVisible())
        {
            opener.setToggleState (false, juce::dontSendNotification);
            return;
        }
    }

    // Read after the click, so it is the state the click toggled to.
    const auto open = opener.getToggleState();
    if (open)
    {
        prepare();
        // The shade becomes opaque when an overlay opens, and follows the overlay's visibility
        // either way.
        shade.setAlpha (1.0f);
    }

    overlay.setVisible (open);
    shade.setVisible (open);
}

void EditorShell::save()
{
    // The manager stores what the tree does not hold live first, refuses a factory preset with an
    // error toast, and otherwise writes the current preset's own file.
    if (presets.saveOverCurrent() == vx::VXPresetManager2::SaveResult::needsName)
        openSaveDialog();
}

void EditorShell::saveAfterAsking()
{
    const auto current = presets.current();

    // An empty or factory preset goes straight to save, which either shows an error toast or opens
    // the dialog.
    if (current.isEmpty() || current.isFactory)
    {
        save();
        return;
    }

    // A host may load another preset while the question is open: the answer saves only over the
    // preset it was asked about.
    InlineAlert::show (*this, "Save Preset", "Replace the user preset \"" + current.name + "\" with the current state?",
                       { "Replace", "Cancel" }, this, [this, file = current.file] (int button)
                       {
                           // Button 0 is Replace; a changed current preset file turns the answer
                           // into a no-op.
                           if (button == 0 && presets.current().file == file)
                               save();
                       });
}

void EditorShell::sectionToggleClicked (juce::Button& clicked)
{
    // At full height both sections are always open, so a click changes nothing.
    if (getHeight() >= vx::layout::collapseThreshold)
        return;

    auto& other = &clicked == &sequenceToggle ? parametersToggle : sequenceToggle;

    // Keeps exactly one section open. Example: Sequence open, click Sequence: it closes, both are
    // now closed, so Parameters opens. Click the closed Parameters: it opens and Sequence closes.
    if (other.getToggleState())
        other.setToggleState (false, juce::dontSendNotification);

    if (! clicked.getToggleState() && ! other.getToggleState())
        other.setToggleState (true, juce::dontSendNotification);

    // resized lays out again, which runs layoutSections with the new toggle states.
    resized();
}

void EditorShell::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A preset change renames the preset button; a side-menu change re-reads every setting and may
    // resize the window.
    if (source == &presets)
        presetButton.setButtonText (presets.current().name);
    else if (source == &sideMenu)
        applySettings();
}
