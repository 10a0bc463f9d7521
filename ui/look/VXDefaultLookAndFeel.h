#pragma once

#include "ui/look/VX3DigitalLookAndFeel.h"

namespace vx
{
/** The process-wide default look-and-feel (tooltips, pop-up menus, anything without one of its
    own), shared by every open editor through juce::SharedResourcePointer: installed with the first
    editor, uninstalled with the last, and only while it is still the framework's default. */
class DefaultLookAndFeel
{
public:
    DefaultLookAndFeel();
    ~DefaultLookAndFeel();

    VX3DigitalLookAndFeel& get() noexcept { return lookAndFeel; }

private:
    static void tellDesktopWindows();

    VX3DigitalLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (DefaultLookAndFeel)
};
} // namespace vx
