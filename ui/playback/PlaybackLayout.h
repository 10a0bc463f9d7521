#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

/** Where the Playback section's controls go, as numbers: the swing and mode column on the left, the
    instrument column in the middle, the eight macros on the right. */
namespace vx::playback
{
struct Layout
{
    // The swing and mode column.
    juce::Rectangle<int> swingLabel, swingKnob, amountLabel, divisionButton, divisionLabel, modeLabel, modeBox;
    // The instrument column.
    juce::Rectangle<int> synthLabel, loadButton, editButton, ccOnly, thru, gainKnob, gainLabel, meter;
    // The macros, 1 ... 8 at 0 ... 7.
    std::array<juce::Rectangle<int>, 8> macroKnobs, macroLabels;
};

/** The layout of a section of the given bounds (its own, from 0, 0). */
Layout layOut (juce::Rectangle<int> bounds);

/** Where the instrument's window opens: its top-left corner 150 pixels left of and above the centre
    of the main display; with no display known, centred on the editor. */
juce::Point<int> pluginWindowPosition (std::optional<juce::Rectangle<int>> mainDisplay, juce::Rectangle<int> editorOnScreen,
                                       juce::Rectangle<int> window);
} // namespace vx::playback
