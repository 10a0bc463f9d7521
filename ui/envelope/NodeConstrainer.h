#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a node square's top-left corner inside the limits its editor gives it: between its
    neighbours horizontally, inside the curve area vertically. Its size is left alone. */
class NodeConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void setLimits (juce::Range<int> leftEdge, juce::Range<int> topEdge) noexcept;

    juce::Range<int> getLeftEdgeLimits() const noexcept { return leftLimits; }
    juce::Range<int> getTopEdgeLimits() const noexcept { return topLimits; }

    /** The top-left corner moved into the limits. */
    juce::Point<int> constrain (juce::Point<int> topLeft) const noexcept;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    juce::Range<int> leftLimits, topLimits;
};
