/*
 * Shows a folder list and a preset list with the shown preset's details on the right, and loads a
 * picked preset after a delay. The manager and the known-plugin list both broadcast changes. A
 * manager change rebuilds everything through `refresh()`; a plugin-list change only repaints the
 * synth icons. Selections the code sets itself run under `selectingQuietly`, so the list callbacks
 * tell them apart from user picks. A picked preset's file waits in `pendingFile` until the timer
 * calls `loadPending()`, which looks the file up in the manager's current list.
 */
#include "ui/overlays/PresetBrowser.h"
#include "ui/look/VXPalette.h"

namespace
{
// Fixed positions in the panel. The preset list ends at x 438, just left of the details column at
// 450.
const juce::Rectangle<int> folderListBounds { 25, 60, 100, 200 };
const juce::Rectangle<int> presetListBounds { 138, 60, 300, 200 };

constexpr int detailsX = 450, detailsWidth = 300;
constexpr int nameBaseline = 80, authorBaseline = 100, detailsBaseline = 130;
constexpr float nameHeight = 20.0f, detailsHeight = 14.0f;
} // namespace

PresetBrowser::PresetBrowser (vx::VXPresetManager2& m, juce::KnownPluginList& known)
    : manager (m), knownPlugins (known), presetModel (known)
{
    setOpaque (true);
    setWantsKeyboardFocus (true);

    presetList.setComponentID ("presetList");
    folderList.setComponentID ("folderList");
    addAndMakeVisible (folderList);
    addAndMakeVisible (presetList);

    // Both callbacks ignore selections made while `selectingQuietly` is set, so a highlight set in
    // code never counts as a pick.
    folderModel.onFolderChosen = [this] (int row)
    {
        if (! selectingQuietly)
            folderChosen (row);
    };
    presetModel.onPresetChosen = [this] (const vx::PresetInfo& preset)
    {
        if (! selectingQuietly)
            presetChosen (preset);
    };

    manager.addChangeListener (this);
    knownPlugins.addChangeListener (this);

    refresh();
}

PresetBrowser::~PresetBrowser()
{
    // The timer is stopped first, so no pending load can fire while the browser is being torn
    // down.
    stopTimer();
    knownPlugins.removeChangeListener (this);
    manager.removeChangeListener (this);
}

// Row 0 is the user folder, `factoryRow` is all factory presets, and any other row is a factory
// subfolder named by that row.
PresetBrowserModel::Folder PresetBrowser::folderOfRow (const FolderBrowserModel& folders, int row)
{
    if (row == 0)
        return { PresetBrowserModel::Folder::user, folders.nameAt (row) };
    if (row == FolderBrowserModel::factoryRow)
        return { PresetBrowserModel::Folder::factory, folders.nameAt (row) };

    return { PresetBrowserModel::Folder::factorySubfolder, folders.nameAt (row) };
}

void PresetBrowser::refresh()
{
    // Empty records from the manager are left out of the browser's copy.
    std::vector<vx::PresetInfo> presets;
    for (int i = 0, n = manager.count(); i < n; ++i)
        if (auto preset = manager.presetAt (i); ! preset.isEmpty())
            presets.push_back (std::move (preset));

    // The chosen folder stays chosen; a subfolder that went leaves "FACTORY" chosen.
    const auto chosenName = folderModel.nameAt (folderRow);
    folderModel.setSubfolders (manager.factoryFolders());
    if (folderRow > FolderBrowserModel::factoryRow)
        folderRow = juce::jmax ((int) FolderBrowserModel::factoryRow, folderModel.getNames().indexOf (chosenName));

    folderList.updateContent();
    {
        // The folder row is selected quietly, so `folderChosen` does not run a second time.
        const juce::ScopedValueSetter<bool> quietly (selectingQuietly, true);
        folderList.selectRow (folderRow);
    }
    // `setPresets` filters with the old folder; `setFolder` then filters again with the row chosen
    // above.
    presetModel.setPresets (std::move (presets));
    presetModel.setFolder (folderOfRow (folderModel, folderRow));
    presetList.updateContent();

    highlightCurrent();
    // After a refresh the details show the current preset, even when a load is still waiting.
    shownPreset = manager.current();
    repaint();
}

void PresetBrowser::highlightCurrent()
{
    const auto row = presetModel.rowOfFile (manager.current().file);

    // Quietly: highlighting the current preset must not pick it.
    const juce::ScopedValueSetter<bool> quietly (selectingQuietly, true);
    if (row >= 0)
        presetList.selectRow (row);
    else
        presetList.deselectAllRows();
}

// Switching folders loads nothing. It only refilters the list and highlights the current preset if
// this folder contains it.
void PresetBrowser::folderChosen (int row)
{
    folderRow = row;
    presetModel.setFolder (folderOfRow (folderModel, row));
    presetList.updateContent();
    highlightCurrent();
    presetList.repaint();
}

void PresetBrowser::presetChosen (const vx::PresetInfo& preset)
{
    shownPreset = preset;
    repaint();

    // Matched by file, not by row, because rows shift between folders and rescans.
    if (preset.file == manager.current().file)
    {
        // Back on the current preset before the delay ran out: nothing is to load.
        pendingFile = {};
        stopTimer();
        return;
    }

    pendingFile = preset.file;
    // `startTimer` restarts the count, so each new pick pushes the load back by another 300 ms.
    startTimer (loadDelayMs);
}

void PresetBrowser::timerCallback()
{
    loadPending();
}

void PresetBrowser::loadPending()
{
    // Stopping the timer makes the load happen once. Clearing `pendingFile` before loading means a
    // refresh set off by the load sees nothing waiting.
    stopTimer();
    const auto file = std::exchange (pendingFile, {});

    if (file.isEmpty())
        return;

    // Found again by its file in the manager's list as it is now.
    for (int i = 0, n = manager.count(); i < n; ++i)
    {
        if (manager.presetAt (i).file == file)
        {
            if (loadPreset)
                loadPreset (i);
            else
                manager.load (i);
            return;
        }
    }
}

void PresetBrowser::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A change to the known plugins only changes which synth icons are faded, so a repaint is
    // enough.
    if (source == &knownPlugins)
    {
        presetModel.updateInstalledSynths();
        presetList.repaint();
        return;
    }

    refresh();
}

void PresetBrowser::open()
{
    refresh();

    if (isShowing())
        presetList.grabKeyboardFocus();
}

bool PresetBrowser::keyPressed (const juce::KeyPress& key)
{
    // Without `onClose`, Escape is not consumed and passes on.
    if (key == juce::KeyPress::escapeKey && onClose)
    {
        onClose();
        return true;
    }

    return false;
}

juce::String PresetBrowser::detailsText (const juce::String& description, const juce::String& synth)
{
    // For example, an empty description with synth "X" gives "---\n\nSynth: X".
    auto text = description.isEmpty() ? juce::String ("---") : description;

    if (synth.isNotEmpty())
        text << "\n\nSynth: " << synth;

    return text;
}

void PresetBrowser::paint (juce::Graphics& g)
{
    g.fillAll (vx::palette::browserBackground);

    // The name and author are skipped for an empty record. The details line is still drawn and
    // shows "---".
    if (shownPreset.name.isNotEmpty())
    {
        g.setColour (vx::palette::text);
        g.setFont (nameHeight);
        g.drawSingleLineText (shownPreset.name, detailsX, nameBaseline);
        g.setFont (detailsHeight);
        g.drawSingleLineText ("by: " + shownPreset.author, detailsX, authorBaseline);
    }

    // When the repainted region lies wholly left of the details column, the text layout is
    // skipped.
    if (g.getClipBounds().getRight() <= detailsX)
        return;

    juce::GlyphArrangement text;
    text.addJustifiedText (juce::Font (detailsHeight), detailsText (shownPreset.description, shownPreset.synth),
                           (float) detailsX, (float) detailsBaseline, (float) detailsWidth, juce::Justification::left);
    g.setColour (vx::palette::browserDetails);
    text.draw (g);
}

void PresetBrowser::resized()
{
    folderList.setBounds (folderListBounds);
    presetList.setBounds (presetListBounds);
}
