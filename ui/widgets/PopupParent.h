#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where pop-ups of the editor's components live (value bubbles, the chord bubble, inline alerts):
    in the component the editor marks, its content drawn at the window size, so a pop-up is drawn at
    that size too. Without a mark, the component's top-level component. */
namespace vx::popups
{
void markAsParent (juce::Component&);

/** The nearest marked ancestor of the component, else its top-level component (itself when it has
    no parent). */
juce::Component& parentFor (juce::Component&);
} // namespace vx::popups
