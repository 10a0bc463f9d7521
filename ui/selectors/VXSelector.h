#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The frame every probability editor of the Parameters section shares: a background with a
    2-pixel accent frame, a 10-pixel margin, and the inner area split into a control area (the upper
    85 %) and a caption strip (the lower 15 %), which overlap by a pixel. */
class VXSelector : public juce::Component
{
public:
    struct Areas
    {
        juce::Rectangle<int> inner, control, caption;
    };

    static constexpr int margin = 10;

    /** The areas of a selector of the given size. */
    static Areas areasFor (int width, int height) noexcept;

    const juce::Rectangle<int>& getInnerArea() const noexcept { return areas.inner; }
    const juce::Rectangle<int>& getControlArea() const noexcept { return areas.control; }
    const juce::Rectangle<int>& getCaptionArea() const noexcept { return areas.caption; }

    void paint (juce::Graphics&) override;
    void resized() override;

protected:
    Areas areas;
};
