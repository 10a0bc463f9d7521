#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps the keyboard focus inside a component that answers keyboard shortcuts (the editor's),
    wherever in its window the focus lands. When the window gets the focus back
    (after a settings window of its own closed, say) the framework hands it to the window itself or
    to the control last focused, outside the component, and the shortcut stops working until a
    control inside is clicked. Focus that lands anywhere else in the same window goes back to the
    component; other windows and the controls inside it keep what they get. */
class ShortcutFocus : private juce::FocusChangeListener
{
public:
    explicit ShortcutFocus (juce::Component& owner);
    ~ShortcutFocus() override;

private:
    void globalFocusChanged (juce::Component* focused) override;

    juce::Component& owner;

    JUCE_DECLARE_NON_COPYABLE (ShortcutFocus)
};
