#pragma once

#include "presets/VXPresetInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vx
{
/** Where presets live, the list of all of them, and loading and saving the live state.

    Factory presets are read from the factory folder's "Presets", user presets from (and saved to)
    the per-user folder's "Presets". The list holds the factory presets, then the user ones, each
    sorted by name (then path), so program numbers are the same on every machine; a factory "Init"
    is always first. Change listeners hear (asynchronously) after every load and save.

    Message thread, except load, which a host may call for a program change from a thread of its
    own; the list is guarded for that. */
class VXPresetManager2 : public juce::ChangeBroadcaster
{
public:
    static constexpr const char* presetsFolderName = "Presets";
    static constexpr const char* defaultAuthor = "Beta Tester";

    /** How the manager reports to the user; both are optional. */
    struct Notifications
    {
        std::function<void (const juce::String&)> showError;
        std::function<void (const juce::String&)> showInfo;
    };

    enum class SaveResult
    {
        saved,
        failed,
        refusedFactory,
        needsName   // nothing current to save over: the caller asks for a name (Save As)
    };

    VXPresetManager2 (juce::AudioProcessorValueTreeState& state, Notifications notifications);
    ~VXPresetManager2() override;

    /** Rebuilds the list from both folders. */
    void scan();

    /** Replaces the live state with the preset of that index. Logs and keeps the state when there
        is no such preset or its file is no longer a preset. A change message follows in any case. */
    void load (int index);

    PresetInfo presetAt (int index) const;
    PresetInfo find (const juce::String& name) const;
    PresetInfo current() const;
    int count() const;

    /** Makes the first preset with that name current, without loading it or telling listeners. */
    void select (const juce::String& name);

    /** Makes the listed preset of that file current (none when no listed preset has it), without
        loading it; listeners are told. */
    void makeCurrent (const juce::String& file);

    /** Saves the live state as a user preset in the top of the user folder (Save As), over the
        file of a preset with exactly that name. The file name is made safe; a name whose safe file
        name another preset's file already has gets a numbered file ("a_b (2)"); "presetname" keeps
        the name as typed. The file just written becomes current. */
    SaveResult save (const juce::String& name, const juce::String& description);

    /** True when save (name) would write over an existing user preset of exactly that name. */
    bool wouldOverwrite (const juce::String& name) const { return userFileFor (name).existsAsFile(); }

    /** Saves the live state over the current preset's own file (the editor's Save). Factory presets
        are refused; with no current user preset the caller is told to ask for a name. */
    SaveResult saveOverCurrent();

    /** The direct subfolders of the factory folder, by name. */
    juce::StringArray factoryFolders() const;

    void setAuthorName (const juce::String& name) { authorName = name; }
    const juce::String& getAuthorName() const noexcept { return authorName; }

    /** Called before every save, so the owner can store what the tree does not hold live. */
    std::function<void()> onStoreState;

    /** Called on the message thread right after a preset's state has replaced the live one. */
    std::function<void()> onStateLoaded;

    const juce::File& getFactoryFolder() const noexcept { return factoryFolder; }
    const juce::File& getUserFolder() const noexcept { return userFolder; }

private:
    void scanFolder (const juce::File& folder, bool isFactory, const juce::StringArray& subfolders,
                     std::vector<PresetInfo>& into) const;
    juce::File userFileFor (const juce::String& name) const;
    SaveResult writeAndRescan (const juce::File& file, const juce::String& name, const juce::String& description);
    void selectFile (const juce::String& path);
    void showError (const juce::String& text) const;
    void showInfo (const juce::String& text) const;

    juce::AudioProcessorValueTreeState& parameters;
    Notifications notifications;
    juce::File factoryFolder, userFolder;
    juce::String authorName { defaultAuthor };

    mutable juce::CriticalSection listLock;
    std::vector<PresetInfo> presets;
    PresetInfo currentPreset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VXPresetManager2)
};
} // namespace vx
