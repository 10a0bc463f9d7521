#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** While on, nothing inside the owner takes the keyboard focus, neither on a click nor when it asks
    for it, except text fields: the keys stay with whoever had them (inside a DAW, the DAW). Every
    component of the owner's tree is covered, and so is each one added later, as it arrives. Turned
    off, every component wants the focus again as it did before. Message thread only. */
class FocusRefusal : private juce::ComponentListener
{
public:
    explicit FocusRefusal (juce::Component& owner);
    ~FocusRefusal() override;

    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    /** Whether a component may take the focus while the refusal is on: a text field. */
    static bool mayTakeFocus (const juce::Component&);

private:
    void cover (juce::Component&);
    void restore (juce::Component&);
    void componentChildrenChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    juce::Component& owner;
    bool active = false;
    juce::Array<juce::Component*> watched;  // listened to, from first cover until deleted

    JUCE_DECLARE_NON_COPYABLE (FocusRefusal)
};
