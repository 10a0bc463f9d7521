#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class Vorlix3AudioProcessor;

/** The Regenerate button's menu: one part of the current loop made anew. */
namespace vx::regenerate
{
/** Items 1 ... 8 "CC 1" ... "CC 8", 9 "Modulation", 10 "Pitch Bend", 11 "All CC", 12 "Notes",
    13 "Velocity". */
juce::PopupMenu buildMenu();

/** The loop generator's part codes an item regenerates, in order; none for an unknown item. */
std::vector<int> partCodesFor (int itemId);

/** Regenerates the item's parts of the current loop, each on the result of the one before, and
    makes the result current with one new history entry. False for an unknown item (nothing
    changes). Message thread. */
bool apply (Vorlix3AudioProcessor&, int itemId);
} // namespace vx::regenerate
