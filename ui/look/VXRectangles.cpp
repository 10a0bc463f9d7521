/*
 * Splits rectangles into rows, columns and grid cells by integer percentages. splitLength turns
 * the percentages into spans along one axis, and the row and column functions lay those spans
 * across the rectangle. The even variants pass equal percentages, and splitGrid splits each even
 * row into even columns.
 */
#include "ui/look/VXRectangles.h"

namespace vx
{
namespace
{
struct Span
{
    int start, length;
};

// Part i of a length split by percentages: it starts after the parts before it and ends where the
// parts after it begin, both truncated toward zero.
std::vector<Span> splitLength (int length, const std::vector<int>& percentages)
{
    std::vector<Span> spans;
    spans.reserve (percentages.size());
    int before = 0;

    for (auto p : percentages)
    {
        const auto start = (int) ((double) before * length / 100.0);
        const auto after = (int) ((double) (100 - before - p) * length / 100.0);
        // Example: length 10 split as {33, 33, 33} gives spans 0–4, 3–7 and 6–10, each 4 long, so
        // neighbours overlap by one pixel.
        spans.push_back ({ start, juce::jmax (0, length - start) - after });
        before += p;
    }

    return spans;
}

std::vector<int> evenPercentages (int count)
{
    // A count of 3 gives {33, 33, 33}. A zero or negative count gives no percentages and so no
    // parts.
    return std::vector<int> ((size_t) juce::jmax (0, count), count > 0 ? 100 / count : 0);
}
} // namespace

Rectangles splitRowsByPercent (juce::Rectangle<int> area, const std::vector<int>& percentages)
{
    Rectangles rows;
    for (auto span : splitLength (area.getHeight(), percentages))
        rows.emplace_back (area.getX(), area.getY() + span.start, area.getWidth(), span.length);
    return rows;
}

Rectangles splitColumnsByPercent (juce::Rectangle<int> area, const std::vector<int>& percentages)
{
    Rectangles columns;
    for (auto span : splitLength (area.getWidth(), percentages))
        columns.emplace_back (area.getX() + span.start, area.getY(), span.length, area.getHeight());
    return columns;
}

Rectangles splitColumnsEvenly (juce::Rectangle<int> area, int count)
{
    return splitColumnsByPercent (area, evenPercentages (count));
}

Rectangles splitRowsEvenly (juce::Rectangle<int> area, int count)
{
    return splitRowsByPercent (area, evenPercentages (count));
}

Rectangles splitGrid (juce::Rectangle<int> area, int rows, int columns)
{
    Rectangles cells;
    for (auto row : splitRowsEvenly (area, rows))
        for (auto cell : splitColumnsEvenly (row, columns))
            cells.push_back (cell);
    return cells;
}
} // namespace vx
