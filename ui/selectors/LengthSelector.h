#pragma once

#include "ui/selectors/VXSelector.h"
#include "ui/widgets/ParameterSlider.h"

/** The probabilities of the sixteen note lengths, of a rest, and the legato range (staccato and
    tenuto bounds): nineteen columns, each with its symbol painted in the caption strip. */
class LengthSelector : public VXSelector
{
public:
    static constexpr int numColumns = 19;

    struct Column
    {
        const char* parameterId;
        const char* tooltip;
    };

    /** The columns in order, left to right. */
    static const std::array<Column, numColumns>& columns();

    explicit LengthSelector (juce::AudioProcessorValueTreeState&);

    /** The column width: the control width split nineteen ways (integer division). */
    int getColumnWidth() const noexcept { return getControlArea().getWidth() / numColumns; }

    /** The symbol of a column and where paint draws it. */
    static juce::Image imageOf (int column, float resolution = 1.0f);
    juce::Rectangle<int> imageBoundsOf (int column) const noexcept;

    ParameterSlider& getSlider (int column) noexcept { return *sliders[column]; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::OwnedArray<ParameterSlider> sliders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LengthSelector)
};
