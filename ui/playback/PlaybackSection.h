#pragma once

#include "ui/playback/InstrumentMenu.h"
#include "ui/playback/LevelMeter.h"
#include "ui/playback/MacroSlider.h"
#include "ui/playback/PluginWindow.h"
#include "ui/widgets/ImageButtonBorder.h"
#include "ui/widgets/TextButtonDifferent.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Vorlix3AudioProcessor;

/** The Playback section: the playback mode, swing, MIDI thru and CC Only, the hosted instrument
    (its Load menu, its window, its gain and level) and the eight macros.

    Instrument changes chosen in the menu happen 200 ms later (timer 0), outside the menu's
    callback; timer 1 (100 ms) hides CC Only in Trigger mode, enables the edit button while the
    instrument is ready and names each macro's state under its knob (learning, or its parameter).
    Children carry component ids ("mode", "load", "edit", "macro1", "macroLabel1", ...). */
class PlaybackSection : public juce::Component,
                        private juce::Button::Listener,
                        private juce::MultiTimer,
                        private juce::ValueTree::Listener,
                        private juce::ChangeListener,
                        private vx::SynthSlot::RemovalListener
{
public:
    enum Timers
    {
        deferredChangeTimer = 0,
        pollTimer = 1
    };

    enum class PendingAction
    {
        remove = 0,
        load = 1
    };

    static constexpr int deferredChangeMs = 200, pollMs = 100;
    static constexpr const char* noPluginsTitle = "No Plugins Found";
    static constexpr const char* noPluginsText = "There are no plugins loaded. Please open the options and scan for plugins.";

    PlaybackSection (Vorlix3AudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~PlaybackSection() override;

    void resized() override;

    /** The Load button's click: the menu, or the "No Plugins Found" box when a scan found nothing. */
    void loadButtonClicked();

    /** The Load menu as it would show now. */
    juce::PopupMenu buildLoadMenu();

    /** What a choice in the Load menu does; 0 (dismissed) does nothing. */
    void handleLoadMenuResult (int result);

    /** Timer 0's work: the instrument change chosen in the menu. */
    void runDeferredChange();

    /** Timer 1's work. */
    void poll();

    /** The edit button's click: the instrument's own editor in a window. */
    void editButtonClicked();

    PluginWindow* getPluginWindow() const noexcept { return pluginWindow.get(); }
    void closePluginWindow();

    bool isChangePending() const noexcept { return isTimerRunning (deferredChangeTimer); }
    /** A scan has ended (the processor's scan, whoever started it). When this section started it
        and it found nothing, the "No Plugins Found" box says so. */
    void scanFinished();
    LevelMeter& getMeter() noexcept { return meter; }
    MacroSlider& getMacro (int position) noexcept { return *macroKnobs[(size_t) position]; }

    /** Shows the "No Plugins Found" box; replaceable, so a test sees it without a window. */
    std::function<void()> showNoPluginsBox;

    /** Starts a scan for instruments; replaceable by whatever else scans. */
    std::function<void()> startScan;

private:
    void buttonClicked (juce::Button*) override;
    void timerCallback (int timerID) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected (juce::ValueTree&) override;
    void instanceAboutToGo (juce::AudioPluginInstance&) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void showInstrument();
    void setUpChildren();

    Vorlix3AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;

    juce::ComboBox modeBox;
    juce::Slider gainKnob, swingKnob;
    TextButtonDifferent divisionButton { "8th", "16th" };
    juce::TextButton loadButton { "Load" };
    ImageButtonBorder editButton { "window-restore.png" };
    juce::ToggleButton ccOnlyButton { "CC Only" }, thruButton { "MIDI Thru" };
    LevelMeter meter;
    std::array<std::unique_ptr<MacroSlider>, 8> macroKnobs;
    std::array<juce::Label, 8> macroLabels;
    juce::Label gainLabel, swingLabel, modeLabel, synthLabel, amountLabel, divisionLabel;

    juce::AudioProcessorValueTreeState::ComboBoxAttachment modeAttachment;
    juce::AudioProcessorValueTreeState::SliderAttachment gainAttachment, swingAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment divisionAttachment, ccOnlyAttachment, thruAttachment;

    InstrumentMenu loadMenu;
    bool scannedOnce = false, scanStartedHere = false, wasScanning = false;
    PendingAction pendingAction = PendingAction::remove;
    std::optional<juce::PluginDescription> chosenInstrument;
    std::unique_ptr<PluginWindow> pluginWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaybackSection)
};
