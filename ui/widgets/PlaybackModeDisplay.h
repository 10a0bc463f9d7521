#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The play/stop indicator of the top bar: a play triangle and a stop square, one of them lit. */
class PlaybackModeDisplay : public juce::Component
{
public:
    PlaybackModeDisplay() { setInterceptsMouseClicks (false, false); }

    /** Repaints only when the state changes. */
    void setPlaying (bool shouldShowPlaying);
    bool isPlaying() const noexcept { return playing; }

    void paint (juce::Graphics&) override;

private:
    bool playing = false;
};
