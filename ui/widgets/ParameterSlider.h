#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** A probability slider (vertical unless restyled) bound to one parameter, as every slider of the editor behaves:
    a double-click returns it to the parameter's default, its value shows in a bubble while it is
    dragged, Shift-drag moves it in fine steps, and each press-to-release is one host gesture (the
    attachment begins it on press and ends it on release). */
class ParameterSlider : public juce::Slider
{
public:
    /** The share of the normal speed a Shift-drag moves at. */
    static constexpr double fineDragFactor = 0.1;

    ParameterSlider (juce::AudioProcessorValueTreeState&, const juce::String& parameterId, const juce::String& tooltip);

    const juce::String& getParameterId() const noexcept { return parameterId; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;

private:
    juce::String parameterId;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;
    juce::Point<float> lastDragPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};
