#pragma once

#include "core/VXUndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** A probability slider (vertical unless restyled), as every slider of the editor behaves: a
    double-click returns it to its default, its value shows in a bubble while it is dragged,
    Shift-drag moves it in fine steps, and each press-to-release is one step of the undo history.

    Bound to a parameter, the attachment makes each press-to-release one host gesture (the history
    records those). Bound to a value that is not a parameter (a chord's weight in the state tree),
    onValueChange writes it and the slider itself opens the history's step on press and closes it
    on release; stepName names that step. */
class ParameterSlider : public juce::Slider
{
public:
    /** The share of the normal speed a Shift-drag moves at. */
    static constexpr double fineDragFactor = 0.1;

    ParameterSlider (juce::AudioProcessorValueTreeState&, const juce::String& parameterId, const juce::String& tooltip);

    /** A slider of a value that is not a parameter; without a history its edits are no steps. */
    ParameterSlider (vx::UndoHistory* history, const juce::String& componentId, juce::NormalisableRange<double> range,
                     double defaultValue, const juce::String& tooltip);

    ~ParameterSlider() override;

    /** The parameter's id; empty for a slider of a value that is not a parameter. */
    const juce::String& getParameterId() const noexcept { return parameterId; }

    /** Names the history's step of a slider that is not bound to a parameter. */
    std::function<juce::String()> stepName;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;

private:
    void startedDragging() override;
    void stoppedDragging() override;
    void setUpBehaviour (double defaultValue);

    juce::String parameterId;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    vx::UndoHistory* history = nullptr;
    bool stepOpen = false;
    juce::Point<float> lastDragPosition;
    std::optional<double> fineProportion; // where a Shift-drag has got to, between the slider's steps

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};
