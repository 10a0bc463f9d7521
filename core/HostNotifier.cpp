/*
 * Watches the parameter state tree and nudges the internalupdater parameter so the host registers
 * an edit. The nudge comes once a burst of reported property changes has been quiet for delayMs.
 */
#include "core/HostNotifier.h"

namespace vx
{
HostNotifier::HostNotifier (juce::AudioProcessorValueTreeState& p) : parameters (p)
{
    parameters.state.addListener (this);
}

HostNotifier::~HostNotifier()
{
    stopTimer();
    parameters.state.removeListener (this);
}

bool HostNotifier::isReported (const juce::String& name)
{
    // Case-sensitive: "presetName" is reported, the preset's own "presetname" is not.
    static const char* const prefixes[] = { "cc", "mod", "pitch", "chord", "midiClip", "crds", "deno", "nume", "ppq",
                                            "presetName", "author", "description", "version", "clip", "v." };

    for (auto* prefix : prefixes)
        if (name.startsWith (prefix))
            return true;

    return false;
}

void HostNotifier::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // Each reported change restarts the timer, so a burst gives a single bump delayMs after its
    // last change.
    if (isReported (property.toString()))
        startTimer (delayMs);
}

void HostNotifier::bump()
{
    if (auto* parameter = parameters.getParameter ("internalupdater"))
    {
        // Steps by 0.01, and a value reaching 1 wraps to 0, so the parameter stays in range.
        auto value = parameter->getValue() + 0.01f;
        if (value >= 1.0f)
            value = 0.0f;

        parameter->setValueNotifyingHost (value);
    }
}

void HostNotifier::flush()
{
    // Without a pending bump, flush leaves the parameter alone.
    if (isTimerRunning())
        timerCallback();
}

void HostNotifier::timerCallback()
{
    stopTimer();
    bump();
}
} // namespace vx
