/*
 * Maps the editor's undo and redo keys to an action and applies it to the history. handle checks
 * the key first, so other keys never look at the focus, and it skips text editors.
 */
#include "ui/shell/UndoKeys.h"

namespace vx::undoKeys
{
Action actionFor (const juce::KeyPress& key)
{
    const auto command = juce::ModifierKeys::commandModifier;

    if (key == juce::KeyPress ('z', command, 0))
        return Action::undo;

    if (key == juce::KeyPress ('z', command | juce::ModifierKeys::shiftModifier, 0) || key == juce::KeyPress ('y', command, 0))
        return Action::redo;

    return Action::none;
}

bool handle (const juce::KeyPress& key, UndoHistory& history)
{
    const auto action = actionFor (key);
    if (action == Action::none)
        return false;

    if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        return false;

    if (action == Action::undo)
        history.undo();
    else
        history.redo();

    return true;
}
} // namespace vx::undoKeys
