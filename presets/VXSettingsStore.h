#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vx
{
/** The user's own choices, shared by every instance in every host: one settings file in the
    per-user folder ("Vorlix 3.settings", the framework's XML properties format), with a file of the
    same name in the factory folder as read-only fallback for missing keys. A missing or unreadable
    file reads as all defaults. Changes are saved 3 s later, at once with saveIfNeeded, and when the
    store goes. Message thread only. */
class SettingsStore
{
public:
    static constexpr const char* fileName = "Vorlix 3.settings";

    static constexpr const char* showTooltipsKey = "showTooltips";
    static constexpr const char* showAnimationsKey = "showAnimations";
    static constexpr const char* forceCollapseKey = "forceCollapse";
    static constexpr const char* pluginLocationKey = "userDefinedPluginLocation";
    static constexpr const char* pluginListKey = "pluginList";
    static constexpr const char* windowSizeKey = "windowSize";

    // Whether the editor answers its keyboard shortcuts; kept apart for the plug-ins in a host (off
    // unless turned on: a DAW keeps its keys) and the Standalone app (on unless turned off).
    static constexpr const char* keyboardShortcutsKey = "keyboardShortcuts";
    static constexpr const char* standaloneKeyboardShortcutsKey = "standaloneKeyboardShortcuts";
    static constexpr const char* noPluginLocation = "None";

    /** The window sizes offered, in percent of the editor's own size. */
    static constexpr int windowSizes[] = { 75, 100, 125, 150, 200 };
    static constexpr int defaultWindowSize = 100;

    SettingsStore();
    ~SettingsStore();

    /** The user file's properties, opened on first use (nothing is created on disk until a save). */
    juce::PropertiesFile& getUserSettings();

    bool showTooltips()          { return getUserSettings().getBoolValue (showTooltipsKey, true); }
    bool showAnimations()        { return getUserSettings().getBoolValue (showAnimationsKey, true); }
    bool forceCollapse()         { return getUserSettings().getBoolValue (forceCollapseKey, false); }
    juce::String pluginLocation() { return getUserSettings().getValue (pluginLocationKey, noPluginLocation); }
    juce::String pluginList()    { return getUserSettings().getValue (pluginListKey, {}); }

    static const char* keyboardShortcutsKeyFor (bool inHost)
    {
        return inHost ? keyboardShortcutsKey : standaloneKeyboardShortcutsKey;
    }

    bool keyboardShortcuts (bool inHost) { return getUserSettings().getBoolValue (keyboardShortcutsKeyFor (inHost), ! inHost); }

    /** The window size in percent: one of windowSizes, the default for anything else in the file. */
    int windowSize();

    /** Sets a key and writes the file at once, as the side menu's toggles do. */
    void setAndSave (const juce::String& key, const juce::var& value);

    static juce::File userFile();
    static juce::PropertiesFile::Options options();

private:
    std::unique_ptr<juce::PropertiesFile> user, common;

    JUCE_DECLARE_NON_COPYABLE (SettingsStore)
};
} // namespace vx
