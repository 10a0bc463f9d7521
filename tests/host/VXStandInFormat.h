#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vx::test
{
/** A plug-in format whose "files" are identifiers and whose scan of each runs the given function:
    a scan of a set length or pace, one that holds until released, or a format name the search
    path depends on. It makes no instances. */
struct StandInFormat : juce::AudioPluginFormat
{
    using Scan = std::function<void (juce::OwnedArray<juce::PluginDescription>&, const juce::String& id)>;

    StandInFormat (const juce::String& formatName, const juce::StringArray& identifiers, Scan scanFunction)
        : name (formatName), ids (identifiers), scan (std::move (scanFunction)) {}

    juce::String getName() const override { return name; }

    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results, const juce::String& id) override
    {
        if (scan)
            scan (results, id);
    }

    /** An instrument of a format, named by its identifier. */
    static juce::PluginDescription instrument (const juce::String& id, const juce::String& formatName)
    {
        juce::PluginDescription d;
        d.name = id;
        d.fileOrIdentifier = id;
        d.pluginFormatName = formatName;
        d.isInstrument = true;
        d.uniqueId = id.hashCode();
        return d;
    }

    void addInstrument (juce::OwnedArray<juce::PluginDescription>& results, const juce::String& id) const
    {
        results.add (new juce::PluginDescription (instrument (id, name)));
    }

    bool fileMightContainThisPluginType (const juce::String&) override { return true; }
    juce::String getNameOfPluginFromIdentifier (const juce::String& id) override { return id; }
    bool pluginNeedsRescanning (const juce::PluginDescription&) override { return false; }
    bool doesPluginStillExist (const juce::PluginDescription&) override { return true; }
    bool canScanForPlugins() const override { return true; }
    bool isTrivialToScan() const override { return false; }
    juce::StringArray searchPathsForPlugins (const juce::FileSearchPath&, bool, bool) override { return ids; }
    juce::FileSearchPath getDefaultLocationsToSearch() override { return juce::FileSearchPath ("/usr/lib/" + name); }
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const override { return false; }

    void createPluginInstance (const juce::PluginDescription&, double, int, PluginCreationCallback callback) override
    {
        callback (nullptr, "not a real format");
    }

    const juce::String name;
    const juce::StringArray ids;
    Scan scan;
};
} // namespace vx::test
