#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx
{
/** Makes hosts notice state changes that are not parameter changes: one second after the last of a
    burst of such tree changes it steps the hidden `internalupdater` parameter, which hosts see as
    an edit of the project. */
class HostNotifier : public juce::ValueTree::Listener,
                     private juce::Timer
{
public:
    static constexpr int delayMs = 1000;

    explicit HostNotifier (juce::AudioProcessorValueTreeState& parameters);
    ~HostNotifier() override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    /** True while a bump is waiting for its second to pass. */
    bool isPending() const { return isTimerRunning(); }

    /** The timer's work, callable directly: steps `internalupdater` (100 wraps to 1). */
    void bump();

    /** A bump still waiting for its second is made now. */
    void flush();

    /** Whether a change of this property is reported to the host. */
    static bool isReported (const juce::String& propertyName);

private:
    void timerCallback() override;

    juce::AudioProcessorValueTreeState& parameters;
};
} // namespace vx
