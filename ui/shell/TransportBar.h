#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
class StandaloneTransport;
}

class NotificationToast;

/** Play and stop, tempo and time signature of the Standalone app's own transport. Without an
    audio device nothing can play: the bar says so, and Play tells where to choose one. */
class TransportBar : public juce::Component,
                     private juce::Timer
{
public:
    TransportBar (vx::StandaloneTransport&, NotificationToast&);

    /** What Play and the space bar do. */
    void togglePlaying();

    void resized() override;
    void paint (juce::Graphics&) override;

    static constexpr const char* noAudioDeviceMessage
        = "No audio device is open: choose one under Options > Audio/MIDI Settings.";

private:
    void timerCallback() override;
    void showTransport();

    vx::StandaloneTransport& transport;
    NotificationToast& notifications;
    juce::TextButton playButton { "Play" };
    juce::Slider tempo { juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft };
    juce::ComboBox numerator, denominator;
    juce::Label hint;
};
