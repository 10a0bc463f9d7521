#pragma once

#include "ui/NotificationToast.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/overlays/PresetBrowser.h"
#include "ui/overlays/SavePresetModal.h"
#include "ui/overlays/SideMenuModal.h"
#include "ui/playback/PlaybackSection.h"
#include "ui/selectors/SelectorSelector.h"
#include "ui/sequence/SequenceSection.h"
#include "ui/shell/EditorLayout.h"
#include "ui/shell/HostDisplay.h"
#include "ui/widgets/IconButton.h"
#include "ui/widgets/ModalBackground.h"
#include "ui/widgets/PlaybackModeDisplay.h"
#include "ui/widgets/PresetDropdown.h"
#include "ui/widgets/SectionHeader.h"
#include "ui/widgets/TopBarSection.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

class Vorlix3AudioProcessor;

/** The plug-in window's content, 800 pixels wide and 800 or 550 high: the top bar, the three
    sections under their title bars (collapsing to one of Sequence and Parameters at 550), the
    overlays and the shared notification overlay on top. It owns, lays out and routes; the sections
    do the work.

    Children carry component ids ("save", "cog", "sequenceBar", "sequence", ...) so that tests and
    snapshot scenarios can reach them. */
class EditorShell : public juce::Component,
                    private juce::Timer,
                    private juce::Button::Listener,
                    private juce::ChangeListener
{
public:
    EditorShell (Vorlix3AudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~EditorShell() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Reads the display settings (the window size among them), then applySize. */
    void applySettings();

    /** Chooses the window size and the height for the display the window is on: the chosen size
        at the full height (the small one with "forceCollapse"), or, where that window would not fit
        the display, the small height or a smaller size (vx::layout::fitWindow). */
    void applySize();

    /** The window size the content is shown at, 0.75 ... 2: the chosen one, or a smaller one that
        fits the display. */
    float getWindowScale() const noexcept { return windowScale; }

    /** Called when applySize chose another window size. */
    std::function<void()> onWindowScaleChanged;

    /** Called after applySettings read the settings again. */
    std::function<void()> onSettingsApplied;

    /** The section column at the current height. */
    void layoutSections();

    /** The timer's work: the top bar's tempo, time signature and play indicator. */
    void updateHostDisplay();

    /** The usable area of the display the window is on (the main display before it is on one);
        nothing when there is no display. Replaceable, so a test or a snapshot does not depend on
        the screen it runs on. */
    std::function<std::optional<juce::Rectangle<int>>()> displayArea;

    /** What the window adds around this content (the editor sets it); nothing by default. */
    std::function<vx::layout::WindowSurroundings()> windowSurroundings;

    bool areTooltipsShown() const noexcept { return showTooltips; }

    /** Closes whichever overlay is open (Escape, a click on the shade). */
    void closeOverlays();

    /** Whether the preset browser, the save dialog or the side menu is open. */
    bool isOverlayOpen() const;

    bool keyPressed (const juce::KeyPress&) override;

    /** What Save and Save As do. */
    void save();
    void openSaveDialog();

    /** What the Save key does: over a user preset it asks first (asynchronously, inside the
        window); a factory preset or none is handled as Save does. */
    void saveAfterAsking();

    SequenceSection& getSequenceSection() noexcept { return sequenceSection; }

private:
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    void sectionToggleClicked (juce::Button& clicked);
    void presetButtonClicked();
    void cogClicked();
    void toggleOverlay (juce::Button& opener, juce::Component& overlay, std::initializer_list<juce::Component*> others,
                        const std::function<void()>& prepare);
    SideMenuModal::Services sideMenuServices();

    Vorlix3AudioProcessor& processor;
    vx::VXPresetManager2& presets;

    // Look-and-feels first: the children that use them are destroyed before them.
    VX3DigitalLookAndFeel parametersLook, sequenceLook, playbackLook, topBarLook;
    juce::SharedResourcePointer<juce::TooltipWindow> tooltips;

    SectionHeader parametersBar { "Parameters" };
    SelectorSelector parametersSection;
    SectionHeader sequenceBar { "Sequence" };
    SequenceSection sequenceSection;
    SectionHeader playbackBar { "Playback" };
    PlaybackSection playbackSection;
    IconButton parametersToggle { "arrow-circle-right.png", "arrow-circle-down.png" };
    IconButton sequenceToggle { "arrow-circle-right.png", "arrow-circle-down.png" };

    TopBarSection topBar;
    juce::TextButton saveButton { "Save" }, saveAsButton { "Save As" };
    juce::Label tempoLabel, bpmCaption, signatureLabel;
    PlaybackModeDisplay playIndicator;

    ModalBackground shade;
    PresetBrowser presetBrowser;
    SavePresetModal saveDialog;
    PresetDropdown presetButton;
    SideMenuModal sideMenu;
    IconButton cogButton { "cog.png" };
    juce::SharedResourcePointer<NotificationToast> toasts;

    vx::HostDisplay shownHost { "---", "- / -", false };
    bool showTooltips = true, showAnimations = true;
    int chosenWindowSize = vx::SettingsStore::defaultWindowSize;
    float windowScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorShell)
};
