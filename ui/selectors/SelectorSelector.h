#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The Parameters section's frame under its title bar; the tabbed selectors join it as they are
    built. */
class SelectorSelector : public juce::Component
{
};
