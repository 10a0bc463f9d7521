#include "ui/playback/InstrumentScan.h"

InstrumentScan::InstrumentScan (juce::KnownPluginList& k, juce::AudioPluginFormatManager& f) : known (k), formats (f) {}

InstrumentScan::~InstrumentScan()
{
    if (scanner != nullptr)
        scanner->removeChangeListener (this);
}

void InstrumentScan::start (const juce::String& customFolder)
{
    if (scanning)
        return;

    if (scanner != nullptr)
        scanner->removeChangeListener (this);

    scanner = std::make_unique<vx::PluginScanner> (known, formats);
    scanner->setCustomFolder (customFolder);
    for (auto& [format, path] : searchPaths)
        scanner->setDefaultSearchPath (format, path);
    scanner->addChangeListener (this);
    scanning = true;
    scanner->startThread();
}

juce::String InstrumentScan::getStatus() const
{
    return scanning && scanner != nullptr ? scanner->getStatus() : juce::String();
}

void InstrumentScan::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The last status of a scan is the empty line; the messages are coalesced, so a short scan may
    // send just that one.
    if (! scanning || scanner->getStatus().isNotEmpty())
        return;

    scanning = false;
    if (onFinished)
        onFinished();
}
