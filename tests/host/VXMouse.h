#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx::test
{
/** One press-drag-release of the mouse on a component, given in the coordinates of a frame
    component that does not move (the target may: a dragged square). The events are built as the
    framework would deliver them and handed straight to the target's mouse callbacks. */
class MouseGesture
{
public:
    MouseGesture (juce::Component& targetToUse, juce::Component& frameToUse, juce::Point<int> downInFrame,
                  juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
        : target (targetToUse), frame (frameToUse), down (downInFrame), mods (modifiers)
    {
    }

    juce::MouseEvent eventAt (juce::Point<int> inFrame, int clicks = 1) const
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 target.getLocalPoint (&frame, inFrame).toFloat(),
                 mods,
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &target,
                 &target,
                 now,
                 target.getLocalPoint (&frame, down).toFloat(),
                 now,
                 clicks,
                 inFrame != down };
    }

    void press() { target.mouseDown (eventAt (down)); }
    void dragTo (juce::Point<int> inFrame) { target.mouseDrag (eventAt (last = inFrame)); }
    void release() { target.mouseUp (eventAt (last).withNewPosition (target.getLocalPoint (&frame, last).toFloat())); }
    void doubleClick() { target.mouseDoubleClick (eventAt (down, 2)); }

private:
    juce::Component& target;
    juce::Component& frame;
    juce::Point<int> down, last = down;
    juce::ModifierKeys mods;
};
} // namespace vx::test
