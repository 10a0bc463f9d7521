#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The play head: a line filled in one colour. As a child of its own, moving it repaints only the
    strips it leaves and enters. */
class FollowerLine : public juce::Component
{
public:
    explicit FollowerLine (juce::Colour c) : colour (c)
    {
        setInterceptsMouseClicks (false, false);
        setOpaque (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (colour); }

private:
    juce::Colour colour;
};
