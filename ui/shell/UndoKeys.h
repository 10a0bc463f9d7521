#pragma once

#include "core/VXUndoHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The undo keys of the editor: Ctrl+Z undoes (Cmd+Z on a Mac), Ctrl+Shift+Z and Ctrl+Y redo. A
    text field with the keyboard focus keeps them for its own text. */
namespace vx::undoKeys
{
enum class Action
{
    none,
    undo,
    redo
};

Action actionFor (const juce::KeyPress&);

/** Undoes or redoes for one of the keys, unless a text field has the keyboard focus. True when the
    key was taken (also when there was nothing to undo: it is not passed on to the host). */
bool handle (const juce::KeyPress&, UndoHistory&);
} // namespace vx::undoKeys
