#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The menu of a controller lane's "Current CC" button: the 128 controllers in four submenus of 32
    ("0-31" ... "96-127"), then "Send MIDI Learn". */
struct ControllerMenu
{
    /** A controller's item id is its number plus this. */
    static constexpr int itemIdOffset = 10;
    static constexpr int sendLearnId = 1000;

    /** "74 - Sound Controller #5 (Brightness)"; empty outside 0 ... 127. */
    static juce::String nameOf (int controllerNumber);

    /** The menu, with the lane's current controller ticked. */
    static juce::PopupMenu build (int currentController);

    /** The controller number an item id stands for, or -1 for any other id. */
    static int controllerOf (int itemId) noexcept;
};
