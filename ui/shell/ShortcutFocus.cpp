#include "ui/shell/ShortcutFocus.h"

ShortcutFocus::ShortcutFocus (juce::Component& c) : owner (c)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

ShortcutFocus::~ShortcutFocus()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void ShortcutFocus::globalFocusChanged (juce::Component* focused)
{
    if (focused == nullptr || focused == &owner || owner.isParentOf (focused) || ! owner.isShowing())
        return;

    // Only inside the owner's own window, and only while that window has the focus: taking it from
    // another window would steal it from the user.
    auto* peer = owner.getPeer();
    if (peer == nullptr || focused->getPeer() != peer || ! peer->isFocused())
        return;

    owner.grabKeyboardFocus();
}
