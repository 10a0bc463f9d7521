#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The translucent shade behind an open overlay. Lying above the sections, it keeps clicks from
    reaching them; a click on it calls onClick (the editor closes the overlay). */
class ModalBackground : public juce::Component
{
public:
    std::function<void()> onClick;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
};
