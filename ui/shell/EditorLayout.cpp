/*
 * Computes the editor's and window's sizes from a window-size percentage, picks the largest size
 * and height that fit the display, keeps a window on screen and lays out the three-section column.
 * fitWindow builds every candidate through windowBounds, which adds the window frame to
 * editorBounds. layOutSections adds one title item per section and a content item only for open
 * sections, then reads the flex box's results back in the same order. All functions are pure and
 * depend only on their arguments and the layout constants.
 */
#include "ui/shell/EditorLayout.h"

#include "presets/VXSettingsStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iterator>

namespace vx::layout
{
juce::Rectangle<int> editorBounds (const WindowFit& fit, int extraHeight)
{
    // As the editor sizes itself: the whole content at the scale, rounded up so nothing is cut off.
    const auto scale = (float) fit.percent / 100.0f;
    // Example: 75 percent at the collapsed height with nothing above: width 800 * 0.75 = 600,
    // height 550 * 0.75 = 412.5, rounded up to 413.
    return { (int) std::ceil ((float) editorWidth * scale), (int) std::ceil ((float) (fit.height + extraHeight) * scale) };
}

juce::Rectangle<int> windowBounds (const WindowFit& fit, const WindowSurroundings& around)
{
    // The frame grows the editor's rectangle on each side (a host frame adds 64 on top), and the
    // origin is reset so only the size counts.
    return around.frame.addedTo (editorBounds (fit, around.extraHeight)).withZeroOrigin();
}

WindowFit fitWindow (int chosenPercent, bool forceCollapse, std::optional<juce::Rectangle<int>> usableArea,
                     const WindowSurroundings& around)
{
    const WindowFit chosen { chosenPercent, forceCollapse ? collapsedHeight : fullHeight };
    if (! usableArea.has_value())
        return chosen;

    const auto fits = [&] (const WindowFit& fit)
    {
        const auto window = windowBounds (fit, around);
        return window.getWidth() <= usableArea->getWidth() && window.getHeight() <= usableArea->getHeight();
    };

    // Falls back to the collapsed height at the last size visited; if no listed size is at or
    // below the chosen one, it stays at the chosen percent.
    WindowFit smallest { chosenPercent, collapsedHeight };

    // Walks the list from its end, so the order of windowSizes decides which size is tried first;
    // only sizes in the list are tried, and a forced collapse tries the collapsed height twice.
    for (auto it = std::rbegin (SettingsStore::windowSizes); it != std::rend (SettingsStore::windowSizes); ++it)
    {
        if (*it > chosenPercent)
            continue;

        smallest.percent = *it;

        for (auto height : { chosen.height, collapsedHeight })
            if (fits ({ *it, height }))
                return { *it, height };
    }

    return smallest;
}

juce::Rectangle<int> keptOnDisplay (juce::Rectangle<int> window, juce::Rectangle<int> area)
{
    // Clamped against the right edge first, then the left, so a window wider than the area ends at
    // the area's left edge. Example: area 0 to 1000, window at 900 and 300 wide: min(900, 700) =
    // 700.
    const auto x = juce::jmax (area.getX(), juce::jmin (window.getX(), area.getRight() - window.getWidth()));
    const auto y = juce::jmax (area.getY(), juce::jmin (window.getY(), area.getBottom() - window.getHeight()));
    return window.withPosition (x, y);
}

namespace
{
// Every item starts from the two-number constructor (so its minimum size is 1 x 1); the first
// title bar and the first content are 500 pixels wide with fixed heights, the others stretch
// (a size left unassigned is the automatic one).
juce::FlexItem titleItem (bool first)
{
    juce::FlexItem item (1.0f, 1.0f);
    item.flexShrink = 1.0f;
    item.flexBasis = 0.0f;
    item.alignSelf = juce::FlexItem::AlignSelf::stretch;
    item.height = 40.0f;
    item.width = first ? 500.0f : juce::FlexItem::notAssigned;
    item.flexGrow = 0.0f;
    item.margin = juce::FlexItem::Margin (first ? 40.0f : 10.0f, 10.0f, 10.0f, 10.0f);
    return item;
}

juce::FlexItem contentItem (bool second, float grow)
{
    juce::FlexItem item (1.0f, 1.0f);
    item.flexShrink = 1.0f;
    item.flexBasis = 0.0f;
    item.alignSelf = juce::FlexItem::AlignSelf::stretch;
    item.width = second ? 500.0f : juce::FlexItem::notAssigned;
    item.height = second ? 100.0f : juce::FlexItem::notAssigned;
    // The playback content has a fixed height of 100 and does not grow. Sequence and Parameters
    // start from a basis of 0, so they split the remaining height 40 to 35.
    item.flexGrow = second ? 0.0f : grow;
    item.margin = juce::FlexItem::Margin (0.0f, 10.0f, 10.0f, 10.0f);
    return item;
}

// As the flex box places components: edges truncated toward zero.
juce::Rectangle<int> placed (juce::Rectangle<float> r)
{
    return juce::Rectangle<int>::leftTopRightBottom ((int) r.getX(), (int) r.getY(), (int) r.getRight(), (int) r.getBottom());
}
} // namespace

SectionRows layOutSections (juce::Rectangle<int> area, bool sequenceOpen, bool parametersOpen)
{
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;

    const auto addSection = [&column] (float grow, bool shown)
    {
        column.items.add (titleItem (column.items.isEmpty()));
        if (shown)
            column.items.add (contentItem (column.items.size() == 1, grow));
    };

    addSection (playbackGrow, true);
    addSection (sequenceGrow, sequenceOpen);
    addSection (parametersGrow, parametersOpen);
    column.performLayout (area.toFloat());

    int next = 0;
    // Consumes a flex item only for rows that were added, so the order here must match the
    // addSection calls above.
    const auto take = [&] (bool shown) { return shown ? placed (column.items.getReference (next++).currentBounds) : juce::Rectangle<int>(); };

    SectionRows rows;
    rows.playbackBar = take (true);
    rows.playback = take (true);
    rows.sequenceBar = take (true);
    rows.sequence = take (sequenceOpen);
    rows.parametersBar = take (true);
    rows.parameters = take (parametersOpen);
    return rows;
}

juce::Rectangle<int> sectionToggle (juce::Rectangle<int> titleBar)
{
    // Starts 720 pixels in; a title bar narrower than that gives a zero-width toggle rather than a
    // negative one.
    return { titleBar.getX() + toggleOffset, titleBar.getY(), juce::jmax (0, titleBar.getWidth() - toggleOffset), titleBar.getHeight() };
}
} // namespace vx::layout
