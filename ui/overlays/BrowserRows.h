#pragma once

#include "ui/look/VXPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the preset browser's two lists share: striped rows, the selected one lighter, and a name
    in white left-aligned with an ellipsis. */
namespace vx::browserRows
{
constexpr float textHeight = 12.0f;

inline juce::Colour background (int row, bool selected)
{
    if (selected)
        return palette::rowSelected;

    return row % 2 == 1 ? palette::raised : palette::sunken;
}

inline void paintRow (juce::Graphics& g, int row, bool selected, const juce::String& text, juce::Rectangle<int> textArea)
{
    g.fillAll (background (row, selected));
    g.setColour (palette::text);
    g.setFont (textHeight);
    g.drawText (text, textArea, juce::Justification::centredLeft, true);
}
} // namespace vx::browserRows
