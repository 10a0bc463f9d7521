/*
 * Builds one slider and one caption for each column, then lays them out over the frame's areas.
 * Each column is getColumnWidth() pixels wide. The slider sits in the control area, inset by a few
 * pixels on each side, and the caption spans the whole column in the caption strip.
 */
#include "ui/selectors/SliderColumnsSelector.h"
#include "ui/look/VXPalette.h"

namespace
{
constexpr int columnSliderInset = 5;
} // namespace

SliderColumnsSelector::SliderColumnsSelector (juce::AudioProcessorValueTreeState& state, const std::vector<Column>& columns)
{
    for (const auto& column : columns)
    {
        // Sliders and captions are added in the same order, so index i of both arrays belongs to
        // column i.
        addAndMakeVisible (sliders.add (new ParameterSlider (state, column.parameterId, column.tooltip)));

        auto* caption = captions.add (new juce::Label ({}, column.caption));
        caption->setColour (juce::Label::textColourId, vx::palette::text);
        caption->setJustificationType (juce::Justification::centred);
        caption->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (caption);
    }
}

void SliderColumnsSelector::resized()
{
    // The base call recomputes the areas for the current size; reading them before it would give
    // the previous layout.
    VXSelector::resized();
    const auto c = getColumnWidth();
    const auto& control = getControlArea();
    const auto& strip = getCaptionArea();

    for (int i = 0; i < sliders.size(); ++i)
    {
        // With a column width c of 60 and an inset of 5, column 1's slider starts at
        // control.getX() + 65 and is 50 pixels wide.
        sliders[i]->setBounds (control.getX() + i * c + columnSliderInset, control.getY(), c - 2 * columnSliderInset,
                               control.getHeight());
        captions[i]->setBounds (strip.getX() + i * c, strip.getY(), c, strip.getHeight());
    }
}
