#pragma once

#include "presets/VXPresetInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <set>
#include <vector>

/** The preset browser's preset list: a copy of the manager's list, the part of it the chosen folder
    shows, and each row's synth icon, faded when that instrument is not among the scanned ones.
    Rows are told apart by their file, never by their place in a list that a rescan may reorder. */
class PresetBrowserModel : public juce::ListBoxModel
{
public:
    /** A folder of the folder list: the user's presets, all factory presets, or one factory subfolder. */
    struct Folder
    {
        enum Kind
        {
            user,
            factory,
            factorySubfolder
        };

        Kind kind = factory;
        juce::String name;
    };

    explicit PresetBrowserModel (juce::KnownPluginList&);

    /** Takes a fresh copy of the manager's list and filters it again. */
    void setPresets (std::vector<vx::PresetInfo> all);

    /** Shows the presets of a folder: user presets only under the user folder, factory presets under
        "FACTORY", and those of one factory subfolder under its name. */
    void setFolder (const Folder&);
    static bool belongsTo (const vx::PresetInfo&, const Folder&);

    const std::vector<vx::PresetInfo>& getAll() const noexcept { return all; }
    const std::vector<vx::PresetInfo>& getShown() const noexcept { return shown; }

    /** The shown row of a file, -1 when it is not shown. */
    int rowOfFile (const juce::String& file) const;

    /** The preset of a file in the whole list; an empty record when there is none. */
    vx::PresetInfo findFile (const juce::String& file) const;

    /** Reads the names of the scanned instruments again. */
    void updateInstalledSynths();
    bool isInstalled (const juce::String& synth) const { return installedSynths.count (synth) > 0; }

    /** Called when the user picks a row (click or arrow key), with its preset. */
    std::function<void (const vx::PresetInfo&)> onPresetChosen;

    int getNumRows() override { return (int) shown.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;

private:
    juce::KnownPluginList& knownPlugins;
    std::vector<vx::PresetInfo> all, shown;
    Folder folder;
    std::set<juce::String> installedSynths;
};
