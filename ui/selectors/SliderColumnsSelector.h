/*
 * Declares a selector that shows one ParameterSlider per Column, bound to its parameter id and
 * given its tooltip, with a caption under each slider. Subclasses supply the column width. Sliders
 * and captions are owned arrays indexed by column.
 */
#pragma once

#include "ui/selectors/VXSelector.h"
#include "ui/widgets/ParameterSlider.h"

/** A row of probability sliders in equal columns, each with a centred caption under it. */
class SliderColumnsSelector : public VXSelector
{
public:
    struct Column
    {
        juce::String parameterId, caption, tooltip;
    };

    SliderColumnsSelector (juce::AudioProcessorValueTreeState&, const std::vector<Column>&);

    /* Subclasses return the pixel width of one column, which resized() multiplies by the column
       index. */
    virtual int getColumnWidth() const noexcept = 0;

    int getNumColumns() const noexcept { return sliders.size(); }
    ParameterSlider& getSlider (int column) noexcept { return *sliders[column]; }
    juce::Label& getCaption (int column) noexcept { return *captions[column]; }

    void resized() override;

private:
    juce::OwnedArray<ParameterSlider> sliders;
    juce::OwnedArray<juce::Label> captions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderColumnsSelector)
};
