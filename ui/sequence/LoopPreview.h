#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Vorlix3AudioProcessor;

/** Draws the loop that plays: one bar per note, pitch upwards, with the play position. Follows the
    processor's changed flag, as any view of the loop does. */
class LoopPreview : public juce::Component,
                    private juce::Timer
{
public:
    explicit LoopPreview (Vorlix3AudioProcessor&);

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;
    juce::Rectangle<int> playHeadColumn (double tick) const;

    struct Note
    {
        double start, end;
        int pitch;
    };

    Vorlix3AudioProcessor& processor;
    std::vector<Note> notes;
    int lowest = 60, highest = 72;
    double loopTicks = 3840.0, playTick = -1.0;
};
