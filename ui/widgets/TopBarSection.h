#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The background of the 30-pixel top bar. */
class TopBarSection : public juce::Component
{
public:
    TopBarSection() { setOpaque (true); }
    void paint (juce::Graphics&) override;
};
