#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The translucent shade behind an open overlay. It has no mouse handling of its own: lying above
    the sections, it keeps clicks from reaching them. */
class ModalBackground : public juce::Component
{
public:
    void paint (juce::Graphics&) override;
};
