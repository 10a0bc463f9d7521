#pragma once

#include "presets/VXPresetManager2.h"
#include "ui/overlays/FolderBrowserModel.h"
#include "ui/overlays/PresetBrowserModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

/** The panel the preset name opens below the top bar: the folders, the presets of the chosen
    folder, and the name, author, description and instrument of the preset shown.

    Picking a preset (click or arrow keys) loads it 300 ms later, so moving quickly through the list
    loads only where the user stops. What waits is the preset's file, so a rescan in between cannot
    turn it into another preset. Switching folders loads nothing: the current preset is highlighted
    (by its file) where the folder shows it. The browser follows the manager while hidden. */
class PresetBrowser : public juce::Component,
                      private juce::ChangeListener,
                      private juce::Timer
{
public:
    static constexpr int loadDelayMs = 300;

    PresetBrowser (vx::VXPresetManager2&, juce::KnownPluginList&);
    ~PresetBrowser() override;

    /** Shows the current preset and puts the keyboard focus on the list (when the browser opens). */
    void open();

    /** Called on Escape. */
    std::function<void()> onClose;

    /** How a preset of the list (by index) is loaded; empty: straight through the manager. The
        editor makes the load one step of the undo history. */
    std::function<void (int)> loadPreset;

    /** The file that loads when the delay is over; empty when none waits. */
    const juce::String& getPendingFile() const noexcept { return pendingFile; }

    /** What the delay's end does: loads the waiting preset, found by its file. */
    void loadPending();

    /** The details text under the name and author. */
    static juce::String detailsText (const juce::String& description, const juce::String& synth);

    /** The preset whose details are drawn. */
    const vx::PresetInfo& getShownPreset() const noexcept { return shownPreset; }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    void refresh();
    void folderChosen (int row);
    void presetChosen (const vx::PresetInfo&);
    void highlightCurrent();
    static PresetBrowserModel::Folder folderOfRow (const FolderBrowserModel&, int row);

    vx::VXPresetManager2& manager;
    juce::KnownPluginList& knownPlugins;

    PresetBrowserModel presetModel;
    juce::ListBox presetList { "Preset Browser", &presetModel };
    FolderBrowserModel folderModel;
    juce::ListBox folderList { "Folder Browser", &folderModel };

    vx::PresetInfo shownPreset;
    juce::String pendingFile;
    int folderRow = FolderBrowserModel::factoryRow;
    bool selectingQuietly = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
