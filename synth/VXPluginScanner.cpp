#include "synth/VXPluginScanner.h"
#include "platform/VXAppPaths.h"
#include "synth/VXKnownPlugins.h"

namespace vx
{
namespace
{
constexpr const char* vst3Folders = "~/.vst3;/usr/lib/vst3;/usr/local/lib/vst3";

juce::String shortName (const juce::String& fileOrIdentifier)
{
    return fileOrIdentifier.fromLastOccurrenceOf ("/", false, false);
}

juce::FileSearchPath formatDefaults (juce::AudioPluginFormat& format)
{
    if (format.getName() == "VST3")
        return juce::FileSearchPath (vst3Folders);

    // JUCE's own LV2 defaults leave out LV2_PATH, which the other LV2 hosts honour.
    if (format.getName() == "LV2")
    {
        const auto lv2Path = juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {});
        if (lv2Path.isNotEmpty())
            return juce::FileSearchPath (lv2Path.replaceCharacter (':', ';'));
    }

    return format.getDefaultLocationsToSearch();
}

/** The folders of path the format still has to load. JUCE's LV2 format loads every bundle of its
    default folders when it is made, and again every folder a scan names: lilv then warns of each
    plug-in it loads a second time. What those folders hold is known to the format already. */
juce::FileSearchPath foldersToLoad (juce::AudioPluginFormat& format, const juce::FileSearchPath& path)
{
    if (dynamic_cast<juce::LV2PluginFormat*> (&format) == nullptr)
        return path;

    const auto loaded = format.getDefaultLocationsToSearch();
    juce::FileSearchPath rest;

    for (int i = 0; i < path.getNumPaths(); ++i)
    {
        bool known = false;
        for (int j = 0; j < loaded.getNumPaths() && ! known; ++j)
            known = path[i] == loaded[j];

        if (! known)
            rest.add (path[i]);
    }

    return rest;
}
} // namespace

PluginScanner::PluginScanner (juce::KnownPluginList& list, juce::AudioPluginFormatManager& formats)
    : juce::Thread ("Scanner"), knownPlugins (list), formatManager (formats)
{
}

PluginScanner::~PluginScanner()
{
    // A plug-in's code is never cut off mid-call: the scan ends after the file in hand.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

juce::File PluginScanner::crashFile()
{
    return AppPaths::userFolder().getChildFile (crashFileName);
}

void PluginScanner::setCustomFolder (const juce::String& folder)
{
    const juce::ScopedLock sl (statusLock);
    customFolder = folder;
}

juce::String PluginScanner::getCustomFolder() const
{
    const juce::ScopedLock sl (statusLock);
    return customFolder;
}

juce::String PluginScanner::getStatus() const
{
    const juce::ScopedLock sl (statusLock);
    return status;
}

void PluginScanner::setDefaultSearchPath (const juce::String& formatName, const juce::FileSearchPath& path)
{
    const juce::ScopedLock sl (statusLock);
    defaultSearchPaths[formatName] = path;
}

juce::FileSearchPath PluginScanner::getSearchPathFor (juce::AudioPluginFormat& format) const
{
    juce::FileSearchPath path;
    juce::FileSearchPath defaults;

    {
        const juce::ScopedLock sl (statusLock);

        // The custom folder is one of the user's VST3 folders; LV2 plug-ins are found by LV2_PATH.
        if (format.getName() != "LV2" && juce::File::isAbsolutePath (customFolder))
            path.add (juce::File (customFolder));

        const auto overridden = defaultSearchPaths.find (format.getName());
        if (overridden != defaultSearchPaths.end())
            defaults = overridden->second;
        else
            defaults = formatDefaults (format);
    }

    path.addPath (defaults);
    path.removeRedundantPaths();
    return path;
}

void PluginScanner::setStatus (const juce::String& newStatus)
{
    {
        const juce::ScopedLock sl (statusLock);
        status = newStatus;
    }

    sendChangeMessage();

    if (onStatusChange)
        onStatusChange (newStatus);
}

void PluginScanner::run()
{
    scanNow();
}

void PluginScanner::scanNow()
{
    setStatus ("0% - Scanning:");
    juce::Logger::writeToLog ("\nStarting scan of plugins... ");

    // The crash file is written before each plug-in is opened; its folder may not exist yet.
    crashFile().getParentDirectory().createDirectory();

    const auto formats = formatManager.getFormats();

    for (int i = 0; i < formats.size() && ! threadShouldExit(); ++i)
        scanFormat (*formats.getUnchecked (i), i, formats.size());

    setStatus ({});
    juce::Logger::writeToLog ("Scan complete\n");

    // The filter may have skipped the list's messages while files were being scanned.
    knownPlugins.sendChangeMessage();
}

void PluginScanner::scanFormat (juce::AudioPluginFormat& format, int formatIndex, int numFormats)
{
    std::unique_ptr<juce::PluginDirectoryScanner> directoryScanner;
    {
        const juce::ScopedLock sl (KnownPlugins::scanLock());
        directoryScanner = std::make_unique<juce::PluginDirectoryScanner> (knownPlugins, format,
                                                                           foldersToLoad (format, getSearchPathFor (format)),
                                                                           true, crashFile());
    }
    auto& scanner = *directoryScanner;

    const auto first = shortName (scanner.getNextPluginFileThatWillBeScanned());
    if (first.isNotEmpty())
        juce::Logger::writeToLog ("Scanning: " + first);

    juce::String nameBeingScanned;

    const auto scanNextFile = [&]
    {
        const juce::ScopedLock sl (KnownPlugins::scanLock());
        return scanner.scanNextFile (true, nameBeingScanned);
    };

    while (! threadShouldExit() && scanNextFile())
    {
        const auto p = (int) ((float) (formatIndex + scanner.getProgress()) / (float) numFormats * 100.0f);
        const auto name = shortName (scanner.getNextPluginFileThatWillBeScanned());
        setStatus (juce::String (p) + "% - Scanning: " + name);
        juce::Logger::writeToLog ("Scanning: " + name);
    }

    for (auto& failed : scanner.getFailedFiles())
        juce::Logger::writeToLog ("There was an error scanning: " + failed);
}
} // namespace vx
