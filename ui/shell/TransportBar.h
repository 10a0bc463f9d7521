#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
class StandaloneTransport;
}

/** Play and stop, tempo and time signature of the Standalone app's own transport. */
class TransportBar : public juce::Component,
                     private juce::Timer
{
public:
    explicit TransportBar (vx::StandaloneTransport&);

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    vx::StandaloneTransport& transport;
    juce::TextButton playButton { "Play" };
    juce::Slider tempo { juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft };
    juce::ComboBox numerator, denominator;
    juce::Label hint { {}, "Space: play / stop" };
};
