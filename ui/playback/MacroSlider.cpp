/*
 * A rotary slider bound to its macro parameter that adds a right-click Map/Unmap menu. Its label
 * and tooltip come from the macro's current mapping and the hosted instance's parameter names. The
 * mapped flag is read again before the menu is built and after a choice is handled, since mappings
 * can change elsewhere.
 */
#include "ui/playback/MacroSlider.h"

MacroSlider::MacroSlider (juce::AudioProcessorValueTreeState& parameters, vx::Macros& m, const vx::SynthSlot& s, int p)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      macros (m),
      slot (s),
      position (p),
      mapped (m.getMapping (p) >= 0),
      attachment (parameters, "macro" + juce::String (p + 1), *this)
{
    // Same id as its parameter, so position 0 is "macro1".
    setComponentID ("macro" + juce::String (p + 1));
}

juce::PopupMenu MacroSlider::buildMenu()
{
    mapped = macros.getMapping (position) >= 0;

    juce::PopupMenu menu;
    if (mapped)
        menu.addItem (unmapItem, "Unmap");
    else
        menu.addItem (mapItem, "Map");
    return menu;
}

void MacroSlider::handleMenuResult (int result)
{
    if (result == mapItem)
        macros.learn (position);
    else if (result == unmapItem)
        macros.unmap (position);

    // Read back rather than assumed, because after learn the mapping only exists once the
    // instrument moves a parameter.
    mapped = macros.getMapping (position) >= 0;
}

juce::String MacroSlider::targetName() const
{
    const auto target = macros.getMapping (position);
    if (target < 0)
        return {};

    juce::String name;
    if (const auto* instance = slot.getInstance())
        if (const auto& parameters = instance->getParameters(); juce::isPositiveAndBelow (target, parameters.size()))
            name = parameters[target]->getName (64);

    // For example, target 4 with no instance, or with an instance having fewer parameters, reads
    // "parameter 5".
    return name.isNotEmpty() ? name : "parameter " + juce::String (target + 1);
}

juce::String MacroSlider::labelText() const
{
    // A pending learn is checked first, so a knob being re-mapped shows "Learning..." instead of
    // its old target.
    if (macros.getPendingLearn() == position)
        return learningText;

    const auto name = targetName();
    return name.isNotEmpty() ? name : "Macro " + juce::String (position + 1);
}

juce::String MacroSlider::getTooltip()
{
    const auto name = targetName();
    if (name.isEmpty())
        return helpText;

    return "Macro " + juce::String (position + 1) + ": " + name + "\n" + helpText;
}

void MacroSlider::mouseDown (const juce::MouseEvent& event)
{
    // The slider ignores presses while disabled; so does the menu.
    if (! event.mods.isPopupMenu() || ! isEnabled())
    {
        // Non-menu presses, and any press on a disabled knob, go to the slider as usual.
        juce::Slider::mouseDown (event);
        return;
    }

    // The menu answers later: the knob may be gone by then.
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                               [safe = juce::Component::SafePointer<MacroSlider> (this)] (int result)
                               {
                                   if (safe != nullptr)
                                       safe->handleMenuResult (result);
                               });
}
