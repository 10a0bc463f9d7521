#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>

namespace vx
{
/** Scans the plug-in folders into a known-plug-in list, on its own thread ("Scanner") or on the
    calling thread (scanNow).

    Every format of the format manager is scanned in turn, recursively: VST3 in the custom folder,
    then ~/.vst3, /usr/lib/vst3 and /usr/local/lib/vst3; LV2 in LV2_PATH when it is set, else in the
    format's default folders; any other format in the custom folder, then its default folders. The
    file being scanned is recorded in "BrokenPlugins.txt" in the user folder first, so that a
    plug-in that crashes the scan is blacklisted by the next one.

    The status line ("0% - Scanning:", then p + "% - Scanning: " + next file, empty when idle) is
    rebuilt under the status lock; listeners hear of each change through (asynchronous) change
    messages, and onStatusChange, when set, is called on the scanning thread. The scan checks
    threadShouldExit between files. */
class PluginScanner : public juce::Thread,
                      public juce::ChangeBroadcaster
{
public:
    static constexpr const char* crashFileName = "BrokenPlugins.txt";

    PluginScanner (juce::KnownPluginList& knownPlugins, juce::AudioPluginFormatManager& formats);

    /** Stops a running scan (it ends after the file in hand). */
    ~PluginScanner() override;

    /** An extra folder searched first; set before starting. Empty: none. */
    void setCustomFolder (const juce::String& folder);
    juce::String getCustomFolder() const;

    /** The current progress line, empty when no scan runs. */
    juce::String getStatus() const;

    /** Replaces the folders searched after the custom folder for the named format ("VST3", "LV2", ...). */
    void setDefaultSearchPath (const juce::String& formatName, const juce::FileSearchPath& path);

    /** The folders the scan searches for the format, in order. */
    juce::FileSearchPath getSearchPathFor (juce::AudioPluginFormat& format) const;

    /** Runs the whole scan on the calling thread (for tools that must scan before they go on).
        Plug-ins are created on this thread: call it where the formats allow that. */
    void scanNow();

    /** Called on the scanning thread after each status change. */
    std::function<void (const juce::String& status)> onStatusChange;

    static juce::File crashFile();

private:
    void run() override;
    void scanFormat (juce::AudioPluginFormat& format, int formatIndex, int numFormats);
    void setStatus (const juce::String& newStatus);

    juce::KnownPluginList& knownPlugins;
    juce::AudioPluginFormatManager& formatManager;

    mutable juce::CriticalSection statusLock;
    juce::String status, customFolder;
    std::map<juce::String, juce::FileSearchPath> defaultSearchPaths;

    JUCE_DECLARE_NON_COPYABLE (PluginScanner)
};
} // namespace vx
