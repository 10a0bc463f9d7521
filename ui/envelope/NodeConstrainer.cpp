#include "ui/envelope/NodeConstrainer.h"

void NodeConstrainer::setLimits (juce::Range<int> leftEdge, juce::Range<int> topEdge) noexcept
{
    // Ordered, so that the clamps are well formed even for squares that arrived out of order.
    leftLimits = juce::Range<int>::between (leftEdge.getStart(), leftEdge.getEnd());
    topLimits = juce::Range<int>::between (topEdge.getStart(), topEdge.getEnd());
}

juce::Point<int> NodeConstrainer::constrain (juce::Point<int> topLeft) const noexcept
{
    return { juce::jlimit (leftLimits.getStart(), leftLimits.getEnd(), topLeft.x),
             juce::jlimit (topLimits.getStart(), topLimits.getEnd(), topLeft.y) };
}

void NodeConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&,
                                   const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    bounds.setPosition (constrain (bounds.getPosition()));
}
