/*
 * Keeps one indexed list of every preset file found under the factory and user folders, reading
 * only each file's header, and loads or saves the live parameter state against it. load reads a
 * whole file through PresetFormat and replaces the state, and each save writes through
 * PresetFormat, rescans both folders and then marks the written file current. The list and the
 * current preset are shared with a host thread that may call load, so every read or swap of them
 * takes listLock. scan must run before select, because select looks names up in the list.
 */
#include "presets/VXPresetManager2.h"
#include "platform/VXAppPaths.h"
#include "presets/VXPresetFormat.h"
#include "presets/VXSafeFiles.h"

namespace vx
{
namespace
{
// Natural order puts "Pad 2" before "Pad 10". Equal names fall back to the full path, so ties do
// not depend on the order the folder listing returned.
bool comesBefore (const PresetInfo& a, const PresetInfo& b)
{
    if (const auto order = a.name.compareNatural (b.name); order != 0)
        return order < 0;

    return a.file < b.file;
}

constexpr const char* initName = "Init";
} // namespace

VXPresetManager2::VXPresetManager2 (juce::AudioProcessorValueTreeState& state, Notifications n)
    : parameters (state),
      notifications (std::move (n)),
      factoryFolder (AppPaths::factoryFolder().getChildFile (presetsFolderName)),
      userFolder (AppPaths::userFolder().getChildFile (presetsFolderName))
{
    // When no factory "Init" was found, find returns an empty record and nothing is current.
    scan();
    select (initName);
}

VXPresetManager2::~VXPresetManager2() = default;

juce::StringArray VXPresetManager2::factoryFolders() const
{
    juce::StringArray names;

    for (const auto& folder : factoryFolder.findChildFiles (juce::File::findDirectories, false, "*",
                                                            juce::File::FollowSymlinks::noCycles))
        names.add (folder.getFileName());

    names.sortNatural();
    return names;
}

void VXPresetManager2::scanFolder (const juce::File& folder, bool isFactory, const juce::StringArray& subfolders,
                                   std::vector<PresetInfo>& into) const
{
    std::vector<PresetInfo> found;

    for (const auto& file : SafeFiles::listFiles (folder, PresetFormat::extension))
    {
        const auto header = PresetFormat::readHeader (file);

        if (header == nullptr)
            continue;

        PresetInfo info;
        info.file = file.getFullPathName();
        info.name = header->getStringAttribute ("presetname");
        info.author = header->getStringAttribute ("author");
        info.description = header->getStringAttribute ("description");
        info.synth = header->getStringAttribute ("plugin");
        info.hasSynth = info.synth.isNotEmpty();
        info.isFactory = isFactory;

        // The factory subfolder names are applied to user files too. A user file directly in
        // "Presets/Bass" gets folder "Bass" only when the factory folder also has a "Bass"
        // subfolder.
        if (const auto parentName = file.getParentDirectory().getFileName(); subfolders.contains (parentName))
            info.folder = parentName;

        found.push_back (std::move (info));
    }

    std::sort (found.begin(), found.end(), comesBefore);

    // The factory "Init" leads the list: it is what a new instance starts from.
    if (isFactory)
        std::stable_partition (found.begin(), found.end(), [] (const PresetInfo& p) { return p.name == initName; });

    for (auto& info : found)
    {
        // The index is the position in the combined list, so user indices follow the factory ones.
        // With 40 factory presets, the first user preset is index 40.
        info.index = (int) into.size();
        into.push_back (std::move (info));
    }
}

void VXPresetManager2::scan()
{
    std::vector<PresetInfo> list;
    const auto subfolders = factoryFolders();

    scanFolder (factoryFolder, true, subfolders, list);

    // An empty factory list is only reported; user presets are still scanned.
    if (list.empty())
    {
        showError ("No factory presets found! This will probably break Vorlix. Please re-install the plugin.");
        juce::Logger::writeToLog ("ERROR: No factory presets found at " + factoryFolder.getFullPathName());
    }

    scanFolder (userFolder, false, subfolders, list);

    // The list is built without the lock and swapped in under it, so a concurrent load sees either
    // the old list or the new one whole.
    const juce::ScopedLock sl (listLock);
    presets = std::move (list);
}

PresetInfo VXPresetManager2::presetAt (int index) const
{
    const juce::ScopedLock sl (listLock);

    for (const auto& info : presets)
        if (info.index == index)
            return info;

    return {};
}

PresetInfo VXPresetManager2::find (const juce::String& name) const
{
    const juce::ScopedLock sl (listLock);

    // The first match wins. Factory presets come first, so a user preset with a factory name is
    // not found by name.
    for (const auto& info : presets)
        if (info.name == name)
            return info;

    return {};
}

PresetInfo VXPresetManager2::current() const
{
    const juce::ScopedLock sl (listLock);
    return currentPreset;
}

int VXPresetManager2::count() const
{
    const juce::ScopedLock sl (listLock);
    return (int) presets.size();
}

void VXPresetManager2::select (const juce::String& name)
{
    // find takes the lock itself, so the lookup and the assignment are two separate locked steps.
    auto info = find (name);
    const juce::ScopedLock sl (listLock);
    currentPreset = std::move (info);
}

void VXPresetManager2::selectFile (const juce::String& path)
{
    const juce::ScopedLock sl (listLock);
    currentPreset = {};

    for (const auto& info : presets)
        if (info.file == path)
            currentPreset = info;
}

void VXPresetManager2::makeCurrent (const juce::String& file)
{
    selectFile (file);
    sendChangeMessage();
}

void VXPresetManager2::load (int index)
{
    const auto info = presetAt (index);

    if (info.isEmpty())
    {
        juce::Logger::writeToLog ("Error loading preset with out of bounds index: " + juce::String (index));
    }
    else if (const auto xml = PresetFormat::read (juce::File (info.file)))
    {
        // The state is replaced before onStateLoaded runs and before the preset becomes current.
        parameters.replaceState (PresetFormat::toState (*xml, parameters));

        if (onStateLoaded != nullptr)
            onStateLoaded();

        const juce::ScopedLock sl (listLock);
        currentPreset = info;
    }
    else
    {
        juce::Logger::writeToLog ("Error loading preset data");
    }

    // Listeners are told even when loading failed.
    sendChangeMessage();
}

VXPresetManager2::SaveResult VXPresetManager2::save (const juce::String& name, const juce::String& description)
{
    // This runs before writeAndRescan copies the state, so whatever the owner stores lands in the
    // written file.
    if (onStoreState)
        onStoreState();

    return writeAndRescan (userFileFor (name), name, description);
}

juce::File VXPresetManager2::userFileFor (const juce::String& name) const
{
    const auto fileName = SafeFiles::fileNameFor (name);

    // Different names can make the same file name ("a/b" and "a_b"): a file is written over only
    // by a preset of exactly its name, and any other name gets a numbered file of its own.
    for (int number = 1;; ++number)
    {
        // For example, "a/b" tries "a_b.vx3pre", then "a_b (2)", then "a_b (3)". An invalid File,
        // returned when childFor refuses the name (such as ".."), ends the loop. A file whose
        // header cannot be read also moves on to the next number.
        const auto file = SafeFiles::childFor (userFolder, number == 1 ? fileName : fileName + " (" + juce::String (number) + ")",
                                               PresetFormat::extension);

        if (file == juce::File() || ! file.exists())
            return file;

        if (const auto header = PresetFormat::readHeader (file); header != nullptr && header->getStringAttribute ("presetname") == name)
            return file;
    }
}

VXPresetManager2::SaveResult VXPresetManager2::saveOverCurrent()
{
    if (onStoreState)
        onStoreState();

    const auto info = current();

    // An empty record is not a factory preset, so this check cannot hide the needsName case.
    if (info.isFactory)
    {
        showError ("You cannot overwite the factory presets");
        return SaveResult::refusedFactory;
    }

    if (info.isEmpty())
        return SaveResult::needsName;

    return writeAndRescan (juce::File (info.file), info.name, info.description);
}

VXPresetManager2::SaveResult VXPresetManager2::writeAndRescan (const juce::File& file, const juce::String& name,
                                                               const juce::String& description)
{
    // With no valid file, the message still shows a path built from the name as typed.
    const auto shownPath = file != juce::File() ? file.getFullPathName()
                                                : userFolder.getFullPathName() + juce::File::getSeparatorString() + name
                                                      + PresetFormat::extension;
    const bool written = file != juce::File()
                         && PresetFormat::write (parameters.copyState(), file, name, authorName, description);

    if (written)
        showInfo ("Preset saved: " + shownPath);
    else
        showError ("Couldn't save preset! " + shownPath);

    // The folders are rescanned even after a failed write. On success the path is selected,
    // because a numbered file may share its name with another preset; on failure the first preset
    // of that name, if any, becomes current.
    scan();

    if (written)
        selectFile (file.getFullPathName());
    else
        select (name);

    sendChangeMessage();
    return written ? SaveResult::saved : SaveResult::failed;
}

void VXPresetManager2::showError (const juce::String& text) const
{
    // Without a callback, messages go to the log.
    if (notifications.showError)
        notifications.showError (text);
    else
        juce::Logger::writeToLog ("ERROR: " + text);
}

void VXPresetManager2::showInfo (const juce::String& text) const
{
    if (notifications.showInfo)
        notifications.showInfo (text);
    else
        juce::Logger::writeToLog (text);
}
} // namespace vx
