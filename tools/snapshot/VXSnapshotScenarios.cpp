/*
 * Holds the scenario table and the Session that each scenario runs in. A Session gives the
 * processor a fixed two-bar loop, plays 100 blocks at 120 BPM in 4/4, then opens the editor with
 * no display limit and lets it settle. A scenario's set-up then changes things through parameters,
 * the state tree, clicks on components found by ID, or a subject component that is drawn in place
 * of the editor. render finds the scenario by name, builds a fresh Session, runs the set-up,
 * settles again and takes the picture, and the Session's destructor clears toasts and the saved
 * settings so the next render starts the same way.
 */
#include "VXSnapshotScenarios.h"
#include "VXDialogScenarios.h"
#include "VXOverlayScenarios.h"
#include "host/VXMessagePump.h"
#include "host/VXTestInstrument.h"
#include "presets/VXSettingsStore.h"
#include "ui/envelope/DrawableEnvelopeSaveWindow.h"

namespace vx::snapshot
{
Sequence fixedLoop()
{
    // Two bars of a rising and falling figure in eighths, with a held chord at the end.
    SequenceBuilder builder;
    const int pitches[] = { 60, 64, 67, 72, 71, 67, 64, 62, 60, 62, 64, 65, 67, 69, 71, 72 };
    constexpr double eighth = ticksPerQuarter / 2.0;

    // Twelve eighth notes, each held for 80% of an eighth, with velocity rising by 3 from 80 to
    // 113.
    for (int i = 0; i < 12; ++i)
    {
        builder.add (juce::MidiMessage::noteOn (1, pitches[i], (juce::uint8) (80 + 3 * i)), eighth * i);
        builder.add (juce::MidiMessage::noteOff (1, pitches[i]), eighth * i + eighth * 0.8);
    }

    // The chord starts at eighth 12 and ends one tick before eighth 16, so the loop fills 16
    // eighths, which is 8 quarters or two bars.
    for (int pitch : { 55, 59, 62, 67 })
    {
        builder.add (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 90), eighth * 12);
        builder.add (juce::MidiMessage::noteOff (1, pitch), eighth * 16 - 1.0);
    }

    return builder.build();
}

Session::Session()
{
    // A loop length of 8 quarters matches fixedLoop's two bars, and it is set before the sequence.
    processor.getParameterState().getParameter ("looplength")->setValueNotifyingHost (
        processor.getParameterState().getParameterRange ("looplength").convertTo0to1 (8.0f));
    processor.setCurrentSequence (fixedLoop(), true);

    host.transport.setTempo (120.0);
    host.transport.setTimeSignature (4, 4);
    host.transport.play();
    // The transport plays before the editor exists, so the editor opens on a loop that is already
    // playing.
    for (int block = 0; block < 100; ++block)
        host.processBlock();

    // If createEditor returns some other editor, the cast gives null, which the assertion catches
    // in debug builds.
    editor.reset (dynamic_cast<Vorlix3AudioProcessorEditor*> (processor.createEditor()));
    jassert (editor != nullptr);

    // An empty optional means no display limit, so the shell applies its full size, which the
    // "full" scenario describes as 800 x 800.
    shell().displayArea = [] { return std::optional<juce::Rectangle<int>>(); };
    shell().applySize();
    settle();
}

Session::~Session()
{
    // The toasts live in a shared resource that outlasts the Session, so they are dismissed here
    // to keep them out of the next picture.
    juce::SharedResourcePointer<NotificationToast>()->dismissAll();
    subject = nullptr;
    editor = nullptr;

    // A scenario may have changed a setting (the window size); the next one starts from none.
    SettingsStore::userFile().deleteFile();
}

void Session::settle (int milliseconds)
{
    // The condition is never true, so messages are pumped for the whole time before the shell
    // updates the host display.
    vx::test::runMessagesUntil ([] { return false; }, milliseconds);
    shell().updateHostDisplay();
}

juce::Image Session::snapshot()
{
    auto& shown = subject != nullptr ? *subject : static_cast<juce::Component&> (*editor);
    // When a subject is set, it is drawn instead of the editor. The picture is clipped to the
    // component at scale 1.0, so its size in pixels equals the component's bounds.
    return shown.createComponentSnapshot (shown.getLocalBounds(), true, 1.0f);
}

juce::Component& Session::child (const juce::String& id)
{
    auto* found = shell().findChildWithID (id);
    // The ID must exist under the shell; the assertion only checks this in debug builds.
    jassert (found != nullptr);
    return *found;
}

void Session::click (const juce::String& id)
{
    // A child that is not a button is not clicked, but messages are still pumped afterwards.
    if (auto* button = dynamic_cast<juce::Button*> (&child (id)))
        button->triggerClick();

    settle (60);
}

namespace
{
SelectorSelector& parametersPanel (Session& s) { return dynamic_cast<SelectorSelector&> (s.child ("parameters")); }

// Depth-first search that needs both the Slider type and the matching ID, and returns null if
// there is none.
juce::Slider* findSlider (juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && child->getComponentID() == id)
            return slider;
        if (auto* found = findSlider (*child, id))
            return found;
    }
    return nullptr;
}

void setParameter (Session& s, const juce::String& id, float value)
{
    auto* parameter = s.processor.getParameterState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** A tab of the Parameters section on show, with weights a musician might have set. */
void showParameters (Session& s, int tab)
{
    const std::pair<const char*, float> weights[] = {
        { "l.sq", 60.0f },  { "l.q", 127.0f },    { "l.qd", 35.0f },   { "l.c", 90.0f },     { "l.m", 20.0f },
        { "l.rest", 25.0f }, { "l.leg.low", 70.0f }, { "l.leg.high", 110.0f }, { "o.2", 30.0f }, { "o.3", 100.0f },
        { "o.4", 127.0f },  { "o.5", 64.0f },     { "p.1", 127.0f },   { "p.2", 80.0f },     { "p.3", 45.0f },
        { "p.4", 20.0f },   { "p.6", 8.0f },
    };
    for (auto [id, value] : weights)
        setParameter (s, id, value);

    // The five [x, y] pairs are the velocity curve's nodes, with x going from 0 to 1.
    s.processor.getParameterState().state.setProperty (
        "v.n", "[[0, 0.9], [0.2, 0.35], [0.45, 0.1], [0.7, 0.55], [1, 0.8]]", nullptr);
    // The tab is shown after the weights are set, so it draws them.
    parametersPanel (s).showTab (tab);
    s.settle();
}

/** A controller lane's tab with a drawn curve, its chances and glide default set. */
void showControllerLane (Session& s, int tab, const juce::String& prefix)
{
    showParameters (s, tab);
    auto& tree = s.processor.getParameterState().state;
    tree.setProperty (prefix + ".n", "[[0, 0.95], [0.15, 0.3], [0.4, 0.05], [0.55, 0.6], [0.8, 0.25], [1, 0.7]]", nullptr);
    setParameter (s, prefix + ".c", 90.0f);
    setParameter (s, prefix + ".g", 40.0f);
    setParameter (s, prefix + ".de", 1.0f);
    setParameter (s, prefix + ".d", 64.0f);
    // Only lanes whose prefix starts with "cc." get a controller number; the mod and pitch lanes
    // have none.
    if (prefix.startsWith ("cc."))
        tree.setProperty (prefix + ".cc", 74, nullptr);
    s.settle();
}

/** The window at a size the user chose in the settings. */
void setWindowSize (Session& s, int percent)
{
    // setAndSave writes the user settings file, which ~Session deletes, and applySettings makes
    // the shell take the new size, so 150 gives 1200 x 1200.
    s.processor.getSettings().setAndSave (SettingsStore::windowSizeKey, percent);
    s.shell().applySettings();
    s.settle();
}

/** A mouse event at the middle of a component, as a press or a hover brings it. */
juce::MouseEvent mouseAt (juce::Component& c, juce::ModifierKeys mods)
{
    const auto p = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // The same centre point serves as both the position and the mouse-down position, with a click
    // count of 1 and the current time for both timestamps.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0, 0, 0, 0, &c, &c, now, p, now, 1, false);
}

/** The in-process test instrument loaded and ready, with the loop played into it for a while. */
void playInstrument (Session& s)
{
    s.processor.getFormatManager().addFormat (new test::TestInstrumentFormat());
    test::TestInstrumentFormat::addAllTo (s.processor.getKnownPlugins());
    s.processor.loadSynthByName ("VX Test Instrument");
    // The instrument loads asynchronously, so messages are pumped for up to 3 seconds until its
    // slot reports ready.
    test::runMessagesUntil ([&s] { return s.processor.getSynthSlot().isReady(); }, 3000);

    // Its level parameter up, so the meter shows it plainly.
    if (auto* instance = s.processor.getSynthSlot().getInstance())
        instance->getParameters()[test::TestInstrument::numParameters - 1]->setValue (1.0f);

    // Forty blocks of the loop played into the instrument, so its output level is there when the
    // picture is taken.
    for (int block = 0; block < 40; ++block)
        s.host.processBlock();
}
} // namespace

const std::vector<Scenario>& scenarios()
{
    // Built once, on the first call; each name is also the command-line name and the PNG name for
    // --all.
    static const std::vector<Scenario> all {
        { "full", "the window at 800 x 800 with a loop playing", [] (Session&) {} },
        { "collapsed", "800 x 550 on a small display: Sequence open, Parameters closed",
          [] (Session& s)
          {
              s.shell().displayArea = [] { return displayOfHeight (600); };
              s.shell().applySize();
          } },
        { "collapsed-parameters", "800 x 550 after the Parameters arrow: Parameters open, Sequence closed",
          [] (Session& s)
          {
              s.shell().displayArea = [] { return displayOfHeight (600); };
              s.shell().applySize();
              s.click ("parametersToggle");
          } },
        { "toasts", "three stacked toasts: an error, an information and an error too long for its toast",
          [] (Session& s)
          {
              auto& toasts = s.editor->getNotifications();
              toasts.showError ("Could not read the preset file");
              toasts.showInfo ("Preset saved: Bright Arpeggio");
              toasts.showError ("The preset \"Evening Arpeggio in A minor, slow, with the long release\" could not be read: "
                                "its file ends before the last parameter");
          } },
        { "preset-browser", "the preset browser open on FACTORY below the top bar", [] (Session& s) { s.click ("presetName"); } },
        { "preset-browser-user", "the preset browser on USER: instrument icons (one faded), the current preset's details",
          overlays::browseUserFolder },
        { "side-menu", "the settings menu open from the cog", [] (Session& s) { s.click ("cog"); } },
        { "side-menu-scanning", "the settings menu while a scan runs: its progress line, Set, Remove and Scan disabled",
          overlays::sideMenuScanning },
        { "side-menu-undo", "the settings menu after two edits, the last one undone: Undo and Redo name them",
          overlays::sideMenuUndo },
        { "save-as", "the Save As dialog", [] (Session& s) { s.click ("saveAs"); } },
        { "save-as-no-name", "Save with the name left empty: the warning over the dialog", overlays::saveWithoutName },
        { "parameters-velocity", "the velocity curve with five nodes",
          [] (Session& s) { showParameters (s, SelectorSelector::velocityTab); } },
        { "parameters-octave", "the octave weights, captions -2 ... 7",
          [] (Session& s) { showParameters (s, SelectorSelector::octaveTab); } },
        { "parameters-poly", "the polyphony weights 1 ... 16", [] (Session& s) { showParameters (s, SelectorSelector::polyTab); } },
        { "parameters-length", "the note lengths, rest and legato range with their symbols",
          [] (Session& s) { showParameters (s, SelectorSelector::lengthTab); } },
        { "parameters-trigger", "Trigger mode: the tabs it does not use greyed out, the length selector still shown",
          [] (Session& s)
          {
              showParameters (s, SelectorSelector::lengthTab);
              setParameter (s, "loopMode", (float) Vorlix3AudioProcessor::modeTrigger);
              parametersPanel (s).updateTabsForMode();
          } },
        { "playback-empty", "the Playback section with no instrument: swing at 0.6 in eighths, gain at -12 dB, thru off",
          [] (Session& s)
          {
              setParameter (s, "swingamount", 0.6f);
              setParameter (s, "swingdivision", 1.0f);
              setParameter (s, "synthgain", -12.0f);
              setParameter (s, "thru", 0.0f);
          } },
        { "playback-instrument", "the test instrument loaded and playing: its name on Load, the meter up, macros 1 and 3 mapped",
          [] (Session& s)
          {
              playInstrument (s);
              auto& root = s.processor.getParameterState().state;
              root.setProperty ("macroID1", 0, nullptr);
              root.setProperty ("macroID3", 2, nullptr);
              setParameter (s, "macro1", 0.25f);
              setParameter (s, "macro3", 0.8f);
          } },
        { "playback-trigger", "Trigger mode: CC Only hidden",
          [] (Session& s) { setParameter (s, "loopMode", (float) Vorlix3AudioProcessor::modeTrigger); } },
        { "curve-name", "the curve-name window over the velocity curve",
          [] (Session& s)
          {
              showParameters (s, SelectorSelector::velocityTab);
              auto& envelope = parametersPanel (s).getVelocitySelector().getWrapper().getEnvelope();
              envelope.handleBackgroundMenuResult (DrawableEnvelope::saveCurveId, {}, {});
              envelope.getSaveWindow().getNameEditor().setText ("Soft Hill");
          } },
        { "parameters-notes-chord", "the note weights in Bb Major with chord 6 selected: flat names, columns from Bb",
          [] (Session& s)
          {
              showParameters (s, SelectorSelector::notesTab);
              setParameter (s, "key", 15.0f);
              auto& tree = s.processor.getParameterState().state;
              tree.setProperty ("chord.6", "90|0|40|0|0|110|0|20|0|0|127|0|387|3840", nullptr);
              tree.setProperty ("crds", "0,6", nullptr);
              tree.setProperty ("selC", 6, nullptr);
          } },
        { "parameters-cc", "controller lane 3 on controller 74 with a drawn curve and glide default on",
          [] (Session& s) { showControllerLane (s, SelectorSelector::firstControllerTab + 2, "cc.3"); } },
        { "parameters-mod", "the modulation lane: no controller button",
          [] (Session& s) { showControllerLane (s, SelectorSelector::modTab, "mod"); } },
        { "parameters-pitch", "the pitch-bend lane: no controller button, no glide default",
          [] (Session& s) { showControllerLane (s, SelectorSelector::pitchTab, "pitch"); } },
        { "scaled-150-parameters", "Window Size 150 %, 1200 x 1200: the note-length symbols, sliders and texts made at the scale",
          [] (Session& s)
          {
              setWindowSize (s, 150);
              showParameters (s, SelectorSelector::lengthTab);
          } },
        { "scaled-150-sequence", "Window Size 150 % at the small height, 1200 x 825: the loop in the drawer, the arrows and the cog",
          [] (Session& s)
          {
              s.shell().displayArea = [] { return displayOfHeight (900); };
              setWindowSize (s, 150);
          } },
        { "scaled-150-value-bubble", "Window Size 150 %: an octave weight pressed, its value bubble drawn at the size",
          [] (Session& s)
          {
              setWindowSize (s, 150);
              showParameters (s, SelectorSelector::octaveTab);
              if (auto* slider = findSlider (parametersPanel (s), "o.4"))
                  slider->mouseDown (mouseAt (*slider, juce::ModifierKeys::leftButtonModifier));
          } },
        { "scaled-150-chord-bubble", "Window Size 150 %: the mouse on the first chord's marker, its bubble drawn at the size",
          [] (Session& s)
          {
              setWindowSize (s, 150);
              auto& track = dynamic_cast<SequenceSection&> (s.child ("sequence")).getChordTrack();
              if (auto* marker = track.getMarker (0))
                  marker->mouseEnter (mouseAt (*marker, {}));
          } },
        { "dialog-audio-settings", "the app's Audio/MIDI Settings drawn with the editor's look: a device of two outputs, the first on",
          dialogs::audioSettings },
        { "dialog-export-midi", "the Export MIDI file chooser drawn with the editor's look: two files, a name typed",
          dialogs::exportChooser },
    };
    // Also built once, from a copy of all, so the sequence scenarios come after this file's own in
    // --list and --all.
    static const auto withSequence = [] (std::vector<Scenario> list)
    {
        for (auto& s : sequenceScenarios())
            list.push_back (s);
        return list;
    }(all);
    return withSequence;
}

juce::StringArray names()
{
    juce::StringArray result;
    // Names come out in table order, which is the order --list prints and --all renders.
    for (auto& s : scenarios())
        result.add (s.name);
    return result;
}

juce::Image render (const juce::String& name)
{
    for (auto& scenario : scenarios())
    {
        if (scenario.name == name)
        {
            // Each render gets a fresh Session, which is destroyed once the image has been
            // returned.
            Session session;
            scenario.setUp (session);
            session.settle();
            return session.snapshot();
        }
    }

    // An invalid image tells renderTo that no scenario has this name.
    return {};
}
} // namespace vx::snapshot
