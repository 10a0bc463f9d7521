#pragma once

#include "synth/VXPluginScanner.h"

#include <functional>

/** Scanning for instruments from the Playback section: one scan at a time on the scanner's thread,
    its progress line for the menu, and a call on the message thread when it has ended. */
class InstrumentScan : private juce::ChangeListener
{
public:
    InstrumentScan (juce::KnownPluginList&, juce::AudioPluginFormatManager&);
    ~InstrumentScan() override;

    /** Starts a scan (customFolder first, when not empty) unless one runs. */
    void start (const juce::String& customFolder);

    bool isScanning() const noexcept { return scanning; }

    /** The folders searched for a format instead of its defaults (as PluginScanner's). */
    void setDefaultSearchPath (const juce::String& formatName, const juce::FileSearchPath& path) { searchPaths[formatName] = path; }

    /** The progress line of the running scan; empty when none runs. */
    juce::String getStatus() const;

    /** Called on the message thread when a scan has ended. */
    std::function<void()> onFinished;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::KnownPluginList& known;
    juce::AudioPluginFormatManager& formats;
    std::unique_ptr<vx::PluginScanner> scanner;
    bool scanning = false;
    std::map<juce::String, juce::FileSearchPath> searchPaths;
};
