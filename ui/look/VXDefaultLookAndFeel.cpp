/*
 * Installs one shared look-and-feel as the framework default while it lives and removes it
 * afterwards. Each switch clears the typeface cache and tells every desktop window, so open
 * windows redraw with the new fonts and colours.
 */
#include "ui/look/VXDefaultLookAndFeel.h"

namespace vx
{
DefaultLookAndFeel::DefaultLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    lookAndFeel.setDefaultSansSerifTypefaceName (juce::SharedResourcePointer<Fonts>()->light->getName());
    juce::Typeface::clearTypefaceCache();
    tellDesktopWindows();
}

DefaultLookAndFeel::~DefaultLookAndFeel()
{
    // Skipped when another default was set meanwhile, so that one stays in place.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
        tellDesktopWindows();
    }
}

void DefaultLookAndFeel::tellDesktopWindows()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i))
            window->sendLookAndFeelChange();
}
} // namespace vx
