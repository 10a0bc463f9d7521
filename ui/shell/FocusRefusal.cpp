/*
 * Stops every component in the owner's tree from taking the keyboard focus, and later gives each
 * one back its own setting. Turning on walks the tree through cover, which stores a component's
 * two focus flags as properties on that component, clears them and starts listening to it, so
 * children added later are covered from componentChildrenChanged. Turning off restores every
 * listened-to component from those properties, which restore then removes. Text editors, and
 * anything inside one, are skipped.
 */
#include "ui/shell/FocusRefusal.h"

namespace
{
// What a covered component wanted before, kept on the component itself.
const juce::Identifier wantedFocus { "vxWantedFocus" }, clickFocused { "vxClickFocused" };
} // namespace

FocusRefusal::FocusRefusal (juce::Component& c) : owner (c) {}

FocusRefusal::~FocusRefusal()
{
    // Restores the flags before the listeners are removed, while watched still lists every
    // component.
    setActive (false);

    for (auto* component : watched)
        component->removeComponentListener (this);
}

bool FocusRefusal::mayTakeFocus (const juce::Component& c)
{
    return dynamic_cast<const juce::TextEditor*> (&c) != nullptr;
}

void FocusRefusal::setActive (bool shouldBeActive)
{
    if (active == shouldBeActive)
        return;

    active = shouldBeActive;

    if (active)
    {
        cover (owner);

        // Whatever held the focus inside lets it go, unless text is being typed.
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            if ((focused == &owner || owner.isParentOf (focused)) && ! mayTakeFocus (*focused))
                focused->giveAwayKeyboardFocus();
    }
    else
    {
        // Also components that moved out of the tree meanwhile get back what they wanted.
        for (auto* component : watched)
            restore (*component);
    }
}

void FocusRefusal::cover (juce::Component& c)
{
    if (mayTakeFocus (c))
        return;

    if (! watched.contains (&c))
    {
        watched.add (&c);
        c.addComponentListener (this);
    }

    auto& properties = c.getProperties();
    // Saving only once keeps the originals when a component is covered again, as the whole subtree
    // is on each child change; otherwise the cleared flags would be saved over them.
    if (! properties.contains (wantedFocus))
    {
        properties.set (wantedFocus, c.getWantsKeyboardFocus());
        properties.set (clickFocused, c.getMouseClickGrabsKeyboardFocus());
        c.setWantsKeyboardFocus (false);
        c.setMouseClickGrabsKeyboardFocus (false);
    }

    for (auto* child : c.getChildren())
        cover (*child);
}

void FocusRefusal::restore (juce::Component& c)
{
    auto& properties = c.getProperties();
    if (! properties.contains (wantedFocus))
        return;

    c.setWantsKeyboardFocus ((bool) properties[wantedFocus]);
    c.setMouseClickGrabsKeyboardFocus ((bool) properties[clickFocused]);
    properties.remove (wantedFocus);
    properties.remove (clickFocused);
}

void FocusRefusal::componentChildrenChanged (juce::Component& c)
{
    if (active && (&c == &owner || owner.isParentOf (&c)))
        cover (c);
}

void FocusRefusal::componentBeingDeleted (juce::Component& c)
{
    watched.removeFirstMatchingValue (&c);
}
