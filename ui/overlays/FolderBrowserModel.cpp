/*
 * Holds the folder list's rows and paints them, with the subfolders indented below the two
 * top-level entries. A picked row is passed to the callback.
 */
#include "ui/overlays/FolderBrowserModel.h"
#include "ui/overlays/BrowserRows.h"

namespace
{
constexpr int topLevelIndent = 2, subfolderIndent = 12;
} // namespace

void FolderBrowserModel::setSubfolders (const juce::StringArray& factorySubfolders)
{
    // Reassigning restarts from the two fixed entries, so repeated calls never pile up subfolders.
    names = { userFolder, factoryFolder };
    names.addArray (factorySubfolders);
}

void FolderBrowserModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto indent = row <= factoryRow ? topLevelIndent : subfolderIndent;
    vx::browserRows::paintRow (g, row, rowIsSelected, nameAt (row), { indent, 0, width - indent - 2, height });
}

void FolderBrowserModel::selectedRowsChanged (int lastRowSelected)
{
    if (lastRowSelected >= 0 && onFolderChosen)
        onFolderChosen (lastRowSelected);
}
