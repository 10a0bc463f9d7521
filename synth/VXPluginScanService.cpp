#include "synth/VXPluginScanService.h"

namespace vx
{
namespace
{
// A scan whose last message has been delivered has only its return left to run.
constexpr int finishingScanWaitMs = 2000;
} // namespace

PluginScanService::PluginScanService (juce::KnownPluginList& knownPlugins, juce::AudioPluginFormatManager& formats)
    : scanner (knownPlugins, formats)
{
    scanner.addChangeListener (this);
}

PluginScanService::~PluginScanService()
{
    scanner.removeChangeListener (this);
    // The scanner's own destructor stops the scan after the file in hand.
}

bool PluginScanService::start (const juce::String& customFolder)
{
    if (scanning)
        return false;

    if (scanner.isThreadRunning() && ! scanner.waitForThreadToExit (finishingScanWaitMs))
        return false;

    scanner.setCustomFolder (customFolder);
    scanning = true;

    if (! scanner.startThread())
    {
        scanning = false;
        return false;
    }

    sendSynchronousChangeMessage();
    return true;
}

bool PluginScanService::stop (int timeoutMs)
{
    scanner.signalThreadShouldExit();
    return scanner.waitForThreadToExit (timeoutMs);
}

void PluginScanService::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Change messages are coalesced: the line read now is the newest, and an empty one after a
    // start means the scan has finished.
    if (scanning && scanner.getStatus().isEmpty())
        scanning = false;

    sendSynchronousChangeMessage();
}
} // namespace vx
