/*
 * Keeps the browser's copy of the presets and the subset the current folder shows, which is what
 * the list box draws and selects from. `setPresets` and `setFolder` both rebuild `shown`.
 * `installedSynths` is read from the known-plugin list and decides whether a row's synth icon is
 * faded. A user selection reaches `onPresetChosen` with the preset of that shown row.
 */
#include "ui/overlays/PresetBrowserModel.h"
#include "ui/look/VXImages.h"
#include "ui/overlays/BrowserRows.h"

namespace
{
constexpr float fadedIconAlpha = 0.4f;
constexpr int iconMargin = 5;
} // namespace

PresetBrowserModel::PresetBrowserModel (juce::KnownPluginList& known)
    : knownPlugins (known)
{
    updateInstalledSynths();
}

void PresetBrowserModel::setPresets (std::vector<vx::PresetInfo> presets)
{
    all = std::move (presets);
    // Refilters with the folder already chosen, so the visible folder stays the same.
    setFolder (folder);
}

bool PresetBrowserModel::belongsTo (const vx::PresetInfo& preset, const Folder& f)
{
    switch (f.kind)
    {
        case Folder::user:             return ! preset.isFactory;
        case Folder::factory:          return preset.isFactory;
        // A subfolder matches only factory presets whose folder name is exactly the subfolder's
        // name.
        case Folder::factorySubfolder: return preset.isFactory && preset.folder == f.name;
    }

    return false;
}

void PresetBrowserModel::setFolder (const Folder& f)
{
    folder = f;
    shown.clear();

    for (const auto& preset : all)
        if (belongsTo (preset, folder))
            shown.push_back (preset);
}

int PresetBrowserModel::rowOfFile (const juce::String& file) const
{
    // Linear search; the first shown row with that file wins.
    for (size_t row = 0; row < shown.size(); ++row)
        if (shown[row].file == file)
            return (int) row;

    return -1;
}

vx::PresetInfo PresetBrowserModel::findFile (const juce::String& file) const
{
    for (const auto& preset : all)
        if (preset.file == file)
            return preset;

    return {};
}

void PresetBrowserModel::updateInstalledSynths()
{
    installedSynths.clear();

    // Only instrument plugins count. `isInstalled` compares a preset's synth with these names
    // exactly.
    for (const auto& type : knownPlugins.getTypes())
        if (type.isInstrument)
            installedSynths.insert (type.name);
}

void PresetBrowserModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (row < 0 || row >= (int) shown.size())
        return;

    const auto& preset = shown[(size_t) row];
    // The text starts at `height` + 5, leaving a square on the left for the icon. With rows 30 px
    // high the icon is 20 px square at (5, 5).
    vx::browserRows::paintRow (g, row, rowIsSelected, preset.name, { height + 5, 0, width - height - 10, height });

    if (preset.hasSynth)
    {
        const auto side = juce::jmax (0, height - 2 * iconMargin);
        const juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (isInstalled (preset.synth) ? 1.0f : fadedIconAlpha);
        vx::Images::draw (g, "SynthIcon.png", { (float) iconMargin, (float) iconMargin, (float) side, (float) side });
    }
}

void PresetBrowserModel::selectedRowsChanged (int lastRowSelected)
{
    // `lastRowSelected` is -1 when the selection is cleared, and such changes are not reported.
    if (lastRowSelected < 0 || lastRowSelected >= (int) shown.size() || ! onPresetChosen)
        return;

    onPresetChosen (shown[(size_t) lastRowSelected]);
}
