#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The preset browser's folder list: "USER", "FACTORY", then the factory subfolders, indented. */
class FolderBrowserModel : public juce::ListBoxModel
{
public:
    static constexpr const char* userFolder = "USER";
    static constexpr const char* factoryFolder = "FACTORY";
    static constexpr int factoryRow = 1;

    /** The rows: "USER", "FACTORY", then the subfolders in the order given. */
    void setSubfolders (const juce::StringArray& factorySubfolders);

    const juce::StringArray& getNames() const noexcept { return names; }

    /** The folder of a row; empty out of range. */
    juce::String nameAt (int row) const { return names[row]; }

    /** Called when the user picks a folder, with its row. */
    std::function<void (int row)> onFolderChosen;

    int getNumRows() override { return names.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;

private:
    juce::StringArray names { userFolder, factoryFolder };
};
