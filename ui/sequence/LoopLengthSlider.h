#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The loop-length slider, in beats from 1 to the longest loop. It shows the loop length as the
    engine uses it, whoever set it (a host's automation included); with Length In Bars on, what
    the user does with it (a drag, the wheel, the keys) lands on whole bars. */
class LoopLengthSlider : public juce::Slider
{
public:
    LoopLengthSlider();

    /** Beats per step of the user's moves: a bar's beats with Length In Bars on, else 1. */
    void setStepBeats (int beats) noexcept;
    int getStepBeats() const noexcept { return stepBeats; }

    /** A drag lands on the nearest bar (one bar at least); a step (the wheel, the keys) moves to
        the next bar up or down. */
    double snapValue (double attemptedValue, DragMode) override;

private:
    int stepBeats = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopLengthSlider)
};
