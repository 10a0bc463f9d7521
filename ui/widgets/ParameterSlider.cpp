#include "ui/widgets/ParameterSlider.h"
#include "ui/widgets/PopupParent.h"

namespace
{
double defaultValueOf (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* parameter = state.getParameter (id);
    jassert (parameter != nullptr);
    return parameter != nullptr ? (double) parameter->convertFrom0to1 (parameter->getDefaultValue()) : 0.0;
}
} // namespace

ParameterSlider::ParameterSlider (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                  const juce::String& tooltip)
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::TextBoxLeft),
      parameterId (id),
      attachment (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, *this))
{
    setComponentID (id);
    setTooltip (tooltip);
    setUpBehaviour (defaultValueOf (state, id));
}

ParameterSlider::ParameterSlider (vx::UndoHistory* h, const juce::String& componentId, juce::NormalisableRange<double> range,
                                  double defaultValue, const juce::String& tooltip)
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::TextBoxLeft),
      history (h)
{
    setComponentID (componentId);
    setTooltip (tooltip);
    setNormalisableRange (range);
    setUpBehaviour (defaultValue);
}

ParameterSlider::~ParameterSlider()
{
    // Gone in the middle of a press: the step ends here, or the history would wait for it forever.
    stoppedDragging();
}

void ParameterSlider::setUpBehaviour (double defaultValue)
{
    setDoubleClickReturnValue (true, defaultValue);

    // Shift swaps to the framework's velocity mode, which neither jumps to the mouse on a press
    // nor hides the pointer until the slider moves; mouseDrag then does the fine movement itself.
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
}

void ParameterSlider::startedDragging()
{
    // A parameter's gesture is the history's step already (the attachment begins it).
    if (attachment != nullptr || history == nullptr || stepOpen)
        return;

    stepOpen = true;
    history->beginEdit (stepName != nullptr ? stepName() : getComponentID());
}

void ParameterSlider::stoppedDragging()
{
    if (! std::exchange (stepOpen, false))
        return;

    history->endEdit();
}

void ParameterSlider::mouseDown (const juce::MouseEvent& e)
{
    lastDragPosition = e.position;
    fineProportion.reset();
    juce::Slider::mouseDown (e);
}

void ParameterSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Upwards or rightwards is more; a whole track's length of movement is a tenth of the range.
    const auto horizontal = isHorizontal();
    const auto moved = horizontal ? e.position.x - lastDragPosition.x : lastDragPosition.y - e.position.y;
    const auto trackLength = horizontal ? getWidth() : getHeight();
    lastDragPosition = e.position;

    if (! e.mods.isShiftDown() || ! isEnabled() || trackLength <= 0)
    {
        fineProportion.reset();
        juce::Slider::mouseDrag (e);
        return;
    }

    // Kept apart from the value: on a slider of whole steps, each small move would be rounded away.
    if (! fineProportion.has_value())
        fineProportion = valueToProportionOfLength (getValue());

    fineProportion = juce::jlimit (0.0, 1.0, *fineProportion + fineDragFactor * (double) moved / (double) trackLength);
    setValue (proportionOfLengthToValue (*fineProportion), juce::sendNotificationSync);
}

void ParameterSlider::parentHierarchyChanged()
{
    juce::Slider::parentHierarchyChanged();

    // The value bubble lives inside the plug-in window, not on the desktop of a host, and is drawn
    // at the window size.
    auto& parent = vx::popups::parentFor (*this);
    setPopupDisplayEnabled (true, false, &parent != this ? &parent : nullptr);
}
