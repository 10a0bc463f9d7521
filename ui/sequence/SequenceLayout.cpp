/*
 * Computes every rectangle of the Sequence section from its area. A 20/80 column split puts a 5 by
 * 2 grid of clips and history buttons over the two generate buttons on the left, and the key,
 * length controls, chord track and drawer on the right.
 */
#include "ui/sequence/SequenceLayout.h"
#include "ui/look/VXRectangles.h"

namespace vx::sequence
{
namespace
{
constexpr int keyNarrowing = 60, lengthInBarsOffset = 100;
}

Layout layOut (juce::Rectangle<int> area)
{
    Layout l;
    const auto columns = splitColumnsByPercent (area, { 20, 80 });

    const auto left = splitRowsByPercent (columns[0], { 70, 30 });
    // The first eight cells are the clips and the ninth and tenth are prev and next, so the grid
    // must yield ten cells.
    const auto cells = splitGrid (left[0], 5, 2);
    for (size_t i = 0; i < l.clips.size(); ++i)
        l.clips[i] = cells[i];
    l.prev = cells[8];
    l.next = cells[9];

    const auto buttons = splitRowsEvenly (left[1], 2);
    l.generate = buttons[0];
    l.regenerate = buttons[1];

    const auto right = splitRowsByPercent (columns[1], { 10, 10, 80 });
    const auto top = splitColumnsByPercent (right[0], { 25, 25, 50 });
    // Example: a 150 wide top[0] gives a key 90 wide and a lengthInBars box at x + 100, which
    // reaches 40 into the label's column.
    l.key = top[0].withWidth (top[0].getWidth() - keyNarrowing);
    l.lengthInBars = l.key.translated (lengthInBarsOffset, 0);
    l.lengthLabel = top[1];
    l.lengthSlider = top[2];
    l.chordTrack = right[1];
    l.drawer = right[2];
    return l;
}
} // namespace vx::sequence
