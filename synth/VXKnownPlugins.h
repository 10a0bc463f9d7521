#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx
{
class SettingsStore;

/** Keeps the processor's known-plug-in list to the instruments it can host, and keeps it in the
    user settings under "pluginList" (the framework's list XML, one line of UTF-8 text).

    The processor calls filterAndSave on the list's change message (message thread). The filter's
    own removals send further change messages; they are asynchronous and coalesced, and the call they
    cause finds nothing to remove and writes nothing. */
struct KnownPlugins
{
    /** An entry that stays: an instrument whose name does not contain "Vorlix" (case-sensitive). */
    static bool isHostable (const juce::PluginDescription& description);

    /** Removes every other entry. Its file (or identifier) is blacklisted only when no entry that
        stays comes from it: a VST3 bundle may hold an effect beside an instrument, and the
        instrument, still listed, keeps the directory scanner from reading the bundle again, so the
        removed effect does not come back. Returns whether the list changed. */
    static bool filter (juce::KnownPluginList& list);

    /** Held by a scan while it reads and adds to a list, one file at a time: the framework's
        blacklist has no lock of its own. The filter leaves the list alone while a file is being
        scanned; the scan's change message after its last file brings it back. */
    static juce::CriticalSection& scanLock();

    /** The list as the settings hold it: the XML declaration, one blank, the list element, no line breaks. */
    static juce::String toText (const juce::KnownPluginList& list);

    /** Rebuilds the list from settings text. Text that is not a readable list leaves it empty and
        returns false. */
    static bool restoreFromText (juce::KnownPluginList& list, const juce::String& text);

    /** Stores the list under "pluginList" and writes the settings at once when the text changed. */
    static void save (const juce::KnownPluginList& list, SettingsStore& settings);

    /** Rebuilds the list from "pluginList" (at start). */
    static bool restore (juce::KnownPluginList& list, SettingsStore& settings);

    /** What the processor does whenever the list changes. */
    static void filterAndSave (juce::KnownPluginList& list, SettingsStore& settings);
};
} // namespace vx
