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
      attachment (state, id, *this)
{
    setComponentID (id);
    setTooltip (tooltip);
    setDoubleClickReturnValue (true, defaultValueOf (state, id));

    // Shift swaps to the framework's velocity mode, which neither jumps to the mouse on a press
    // nor hides the pointer until the slider moves; mouseDrag then does the fine movement itself.
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
}

void ParameterSlider::mouseDown (const juce::MouseEvent& e)
{
    lastDragPosition = e.position;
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
        juce::Slider::mouseDrag (e);
        return;
    }

    const auto proportion = valueToProportionOfLength (getValue()) + fineDragFactor * (double) moved / (double) trackLength;
    setValue (proportionOfLengthToValue (juce::jlimit (0.0, 1.0, proportion)), juce::sendNotificationSync);
}

void ParameterSlider::parentHierarchyChanged()
{
    juce::Slider::parentHierarchyChanged();

    // The value bubble lives inside the plug-in window, not on the desktop of a host, and is drawn
    // at the window size.
    auto& parent = vx::popups::parentFor (*this);
    setPopupDisplayEnabled (true, false, &parent != this ? &parent : nullptr);
}
