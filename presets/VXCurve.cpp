/*
 * Converts probability-curve nodes between their stored coordinates, the editor's pixel squares,
 * sampled heights, the 0 ... 127 weights and two texts. Every coordinate read from outside passes
 * through clampCoordinate. squareOf and nodeOfSquare undo each other on whole pixels, which
 * snapToArea relies on. sampleHeights builds the editor's polyline from node-square centres,
 * flattens it and reads one height per weight position, and weightsOf truncates those heights into
 * weights. nodesToText and nodesFromText carry nodes as a JSON array of pairs, toFileText and
 * fromFileText as "x,y|x,y" text, both written through numberText.
 */
#include "presets/VXCurve.h"
#include "engine/VXWeightTable.h"

#include <juce_graphics/juce_graphics.h>

#include <charconv>
#include <cmath>

namespace vx::Curve
{
namespace
{
// Tolerance handed to PathFlatteningIterator: the flattened segments stay within this many pixels
// of the path.
constexpr float flatteningTolerance = 0.6f;
// Nesting limit checked before the nodes text is parsed, so deeper text is refused without being
// parsed at all.
constexpr int maxTextDepth = 4;

/** Plain decimal, as short as reads back to the same double ("0", "1", "0.48014440433212996"). */
juce::String numberText (double value)
{
    // NaN and infinities are written as 0, the same value clampCoordinate gives them on reading.
    if (! std::isfinite (value))
        return "0";

    // Fixed notation of the largest finite doubles runs past 300 digits, so the buffer is sized
    // for that.
    char buffer[400];
    // Without a precision argument, to_chars gives the shortest fixed-notation text that parses
    // back to the same double.
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

// A string is parsed as a number, so "0.5" reads as 0.5; numbers and bools convert, true giving 1;
// anything else, such as an object or void, reads as 0.
double numberOf (const juce::var& v)
{
    if (v.isString())
        return v.toString().getDoubleValue();

    return v.isDouble() || v.isInt() || v.isInt64() || v.isBool() ? (double) v : 0.0;
}

/** Element i of an array, or 0 when v is not an array or too short (the framework's own index
    operator assumes both). */
double coordinateOf (const juce::var& v, int i)
{
    const auto* array = v.getArray();
    return array != nullptr && i < array->size() ? numberOf (array->getReference (i)) : 0.0;
}

} // namespace

double clampCoordinate (double value) noexcept
{
    // jlimit maps 1.3 to 1 and -0.2 to 0; NaN fails isfinite and becomes 0.
    return std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : 0.0;
}

juce::Point<int> squareOf (CurveNode node, CurveArea area)
{
    // Half a square, 5 pixels for a side of 10: subtracting it turns a centre into a top-left
    // corner, and nodeOfSquare adds it back.
    constexpr double half = CurveArea::nodeSize * 0.5;
    // Worked: x 0.5 in width 277 gives 138.5 - 5 = 133.5, which std::round takes to 134.
    return { (int) std::round (area.width * clampCoordinate (node.x) - half),
             (int) std::round (area.height * clampCoordinate (node.y) - half) };
}

CurveNode nodeOfSquare (juce::Point<int> topLeft, CurveArea area)
{
    constexpr double half = CurveArea::nodeSize * 0.5;
    // With no area there is no scale to divide by, so the node at 0, 0 is returned.
    if (area.width <= 0 || area.height <= 0)
        return {};

    // Continuing the example, a square at 134 reads back as (134 + 5) / 277 = 139 / 277.
    return { (topLeft.x + half) / area.width, (topLeft.y + half) / area.height };
}

CurveNode snapToArea (CurveNode node, CurveArea area)
{
    return nodeOfSquare (squareOf (node, area), area);
}

std::vector<float> sampleHeights (const CurveNodes& nodes, CurveArea area)
{
    std::vector<float> heights;

    // One empty result covers both cases; without an area the heights would also divide by zero.
    if (nodes.empty() || area.width <= 0 || area.height <= 0)
        return heights;

    constexpr int half = CurveArea::nodeSize / 2;
    // Centre of each node's square in pixels: y 0 in height 86 gives round (-5) + 5 = 0, the top
    // edge.
    auto centreOf = [&area] (const CurveNode& n) { return (squareOf (n, area) + juce::Point<int> (half, half)).toFloat(); };

    juce::Path path;
    // The path starts at the left edge at the first node's height and ends at the right edge at
    // the last node's, so verticals outside the nodes still meet a flat stretch.
    path.startNewSubPath (0.0f, centreOf (nodes.front()).y);

    for (const auto& node : nodes)
        path.lineTo (centreOf (node));

    path.lineTo ((float) area.width, centreOf (nodes.back()).y);

    std::vector<juce::Line<float>> segments;

    for (juce::PathFlatteningIterator it (path, {}, flatteningTolerance); it.next();)
        segments.emplace_back (it.x1, it.y1, it.x2, it.y2);

    const auto height = (float) area.height;
    // 127 positions over 126 gaps: j = 0 sits at x 0 and j = 126 at x = width.
    const auto step = (float) (area.width / 126.0);
    heights.reserve (numWeights);

    // A vertical that meets no segment adds no height, so the result can hold fewer than
    // numWeights values.
    for (int j = 0; j < numWeights; ++j)
    {
        const auto x = step * (float) j;
        const juce::Line<float> vertical (x, 0.0f, x, height);

        // The first crossing segment in path order gives the height, so where the line doubles
        // back only its earliest stretch counts.
        for (const auto& segment : segments)
        {
            juce::Point<float> crossing;

            if (vertical.intersects (segment, crossing))
            {
                // Heights count up from the bottom: a crossing at the top edge gives 1, one at the
                // bottom edge 0.
                heights.push_back (1.0f - crossing.y / height);
                break;
            }
        }
    }

    return heights;
}

std::vector<int> weightsOf (const std::vector<float>& heights)
{
    std::vector<int> weights;
    weights.reserve (heights.size());

    for (auto h : heights)
        weights.push_back (std::isfinite (h) ? juce::jlimit (0, 127, (int) (h * 127.0f)) : 0);

    return weights;
}

std::vector<int> weightsFromNodes (const CurveNodes& nodes, CurveArea area)
{
    return weightsOf (sampleHeights (nodes, area));
}

juce::String nodesToText (const CurveNodes& nodes)
{
    juce::StringArray pairs;

    for (const auto& n : nodes)
        pairs.add ("[" + numberText (n.x) + ", " + numberText (n.y) + "]");

    // One node at 0.5, 1 gives "[[0.5, 1]]"; no nodes give "[]".
    return "[" + pairs.joinIntoString (", ") + "]";
}

juce::String weightsToText (const std::vector<int>& weights)
{
    juce::StringArray values;

    for (auto w : weights)
        values.add (juce::String (w));

    return "[" + values.joinIntoString (", ") + "]";
}

CurveNodes nodesFromText (const juce::String& text)
{
    CurveNodes nodes;

    if (! isShallowJson (text, maxTextDepth))
        return nodes;

    const auto parsed = juce::JSON::parse (text);

    // A top level that is not an array, including text that fails to parse, gives no nodes.
    if (const auto* array = parsed.getArray())
    {
        // The reservation is bounded by maxNodes, however long the parsed array is.
        nodes.reserve (juce::jmin ((size_t) array->size(), maxNodes));

        for (const auto& element : *array)
        {
            if (nodes.size() >= maxNodes)
                break;

            // An element that is not an array, or is too short, reads 0 for each missing
            // coordinate.
            nodes.push_back ({ clampCoordinate (coordinateOf (element, 0)), clampCoordinate (coordinateOf (element, 1)) });
        }
    }

    return nodes;
}

juce::String toFileText (const CurveNodes& nodes)
{
    juce::StringArray pieces;

    for (const auto& n : nodes)
        pieces.add (numberText (n.x) + "," + numberText (n.y));

    return pieces.joinIntoString ("|");
}

CurveNodes fromFileText (const juce::String& text)
{
    CurveNodes nodes;
    auto p = text.getCharPointer();

    // One pass over the text; pieces are "x,y" between "|" separators.
    for (;;)
    {
        auto pieceStart = p;
        auto comma = p;
        bool hasComma = false;

        while (! p.isEmpty() && *p != '|')
        {
            // Only the first comma splits a piece: "1,2,3" gives x 1 and y from "2,3", which
            // getDoubleValue reads as 2.
            if (! hasComma && *p == ',')
            {
                hasComma = true;
                comma = p;
            }
            ++p;
        }

        // A piece without a comma gives x alone and y 0; text that is not a number reads as 0.
        const auto x = juce::String (pieceStart, hasComma ? comma : p).getDoubleValue();
        const auto y = hasComma ? juce::String (comma + 1, p).getDoubleValue() : 0.0;
        // Every piece adds a node, so empty text gives one node at 0, 0, and a trailing "|" adds a
        // final node at 0, 0.
        nodes.push_back ({ clampCoordinate (x), clampCoordinate (y) });

        // Stops at the end of the text or after maxNodes nodes, whichever comes first; any further
        // text is not read.
        if (p.isEmpty() || nodes.size() >= maxNodes)
            return nodes;

        ++p;
    }
}
} // namespace vx::Curve
