#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vx
{
/** A node of a probability curve, both coordinates normally 0 ... 1: x left to right, y top to
    bottom (y = 0 is the highest probability). */
struct CurveNode
{
    double x = 0.0, y = 0.0;
    bool operator== (const CurveNode& other) const noexcept { return x == other.x && y == other.y; }
};

using CurveNodes = std::vector<CurveNode>;

/** The pixel area the curve editor draws in; nodes are squares of side nodeSize placed at whole
    pixels, so stored coordinates are what those squares read back as. */
struct CurveArea
{
    static constexpr int nodeSize = 10;
    int width = 277;
    int height = 86;
};

/** Curves as pure functions: nodes to the 127 weights the generators draw from, and the texts that
    carry nodes and weights in the state tree and in curve files. */
namespace Curve
{
static constexpr int numWeights = 127;

/** More nodes than a curve area has pixels make no sense; text with more is cut there. */
static constexpr size_t maxNodes = 4096;

/** The top-left corner of the square that shows a node. Rounded, not truncated: a node read back
    from its square, (left + S / 2) / W, lands on the same square again at any area size. */
juce::Point<int> squareOf (CurveNode node, CurveArea area);

/** The node a square at this top-left corner shows. */
CurveNode nodeOfSquare (juce::Point<int> topLeft, CurveArea area);

/** A node moved to the pixel square the editor would show it in, and read back from there. */
CurveNode snapToArea (CurveNode node, CurveArea area);

/** The curve's value 0 ... 1 at each of the 127 positions j / 126, from the editor's polyline
    flattened as the framework draws it. Empty for no nodes. */
std::vector<float> sampleHeights (const CurveNodes& nodes, CurveArea area);

/** The weights 0 ... 127 of those heights (truncated, as the generators expect). */
std::vector<int> weightsOf (const std::vector<float>& heights);
std::vector<int> weightsFromNodes (const CurveNodes& nodes, CurveArea area);

/** Nodes text "[[x, y], ...]" and weights text "[w, ...]" of the state tree. */
juce::String nodesToText (const CurveNodes& nodes);
juce::String weightsToText (const std::vector<int>& weights);

/** Nodes from their tree text. Text that is not an array of pairs gives no nodes; missing or
    non-numeric coordinates read as 0, and every coordinate is kept within 0 ... 1. */
CurveNodes nodesFromText (const juce::String& text);

/** The one-line text of a curve file, "x,y|x,y|...", and its reading (same clamping). */
juce::String toFileText (const CurveNodes& nodes);
CurveNodes fromFileText (const juce::String& text);

/** A coordinate kept within 0 ... 1; anything that is not a finite number becomes 0. */
double clampCoordinate (double value) noexcept;
} // namespace Curve
} // namespace vx
