/*
 * Tags components with a property flag; parentFor walks up to the nearest tagged ancestor.
 */
#include "ui/widgets/PopupParent.h"

namespace vx::popups
{
namespace
{
const juce::Identifier mark { "vxPopupParent" };
}

void markAsParent (juce::Component& c)
{
    c.getProperties().set (mark, true);
}

juce::Component& parentFor (juce::Component& c)
{
    // Starts at the parent, so a marked component is never its own pop-up parent.
    for (auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (p->getProperties().contains (mark))
            return *p;

    return *c.getTopLevelComponent();
}
} // namespace vx::popups
