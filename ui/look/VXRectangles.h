#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Splitting a rectangle into rows, columns and cells for the fixed pixel layouts. Edges are
    computed from the cumulative percentages and truncated, so neighbouring parts may overlap or
    leave a gap of one pixel, and percentages that add up to less than 100 leave the rest empty. */
namespace vx
{
using Rectangles = std::vector<juce::Rectangle<int>>;

Rectangles splitRowsByPercent (juce::Rectangle<int> area, const std::vector<int>& percentages);
Rectangles splitColumnsByPercent (juce::Rectangle<int> area, const std::vector<int>& percentages);
Rectangles splitColumnsEvenly (juce::Rectangle<int> area, int count);
Rectangles splitRowsEvenly (juce::Rectangle<int> area, int count);

/** rows x columns cells, row by row. */
Rectangles splitGrid (juce::Rectangle<int> area, int rows, int columns);
} // namespace vx
