#include "ui/shell/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx::layout
{
int editorHeight (std::optional<int> usableDisplayHeight, bool forceCollapse)
{
    if (usableDisplayHeight.has_value() && *usableDisplayHeight < collapseThreshold)
        return collapsedHeight;

    return forceCollapse ? collapsedHeight : fullHeight;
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
    return { titleBar.getX() + toggleOffset, titleBar.getY(), juce::jmax (0, titleBar.getWidth() - toggleOffset), titleBar.getHeight() };
}
} // namespace vx::layout
