#pragma once

#include "synth/VXPluginScanner.h"

namespace vx
{
/** The plug-in scan of one instance. The processor owns it, so a scan outlives the editor that
    started it and an editor that goes during a scan goes at once; any editor (or a part of one)
    starts scans and shows their progress through it.

    Listeners hear (on the message thread) when the progress line changes and when a scan ends.
    Going, it stops a running scan after the file in hand. Message thread, except what the scanner
    does on its own thread. */
class PluginScanService : public juce::ChangeBroadcaster,
                          private juce::ChangeListener
{
public:
    PluginScanService (juce::KnownPluginList& knownPlugins, juce::AudioPluginFormatManager& formats);
    ~PluginScanService() override;

    /** Starts a scan with an extra folder searched first (empty: none). False when one is running
        already; the formats must be set up by then. */
    bool start (const juce::String& customFolder);

    /** True from start until the scan's last progress message has been delivered. */
    bool isScanning() const noexcept { return scanning; }

    /** The progress line, empty when no scan runs. */
    juce::String getStatus() const { return scanner.getStatus(); }

    /** Asks a running scan to stop after the file in hand and waits for it that long at most;
        true when no scan runs any more. */
    bool stop (int timeoutMs);

    /** The scanner itself, for what it lets a caller set (the folders it searches, for tests). */
    PluginScanner& getScanner() noexcept { return scanner; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    PluginScanner scanner;
    bool scanning = false;

    JUCE_DECLARE_NON_COPYABLE (PluginScanService)
};
} // namespace vx
