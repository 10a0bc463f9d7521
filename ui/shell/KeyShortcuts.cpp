/*
 * Keeps one fixed table of keys and actions that is read in both directions: actionFor goes from a
 * pressed key to its action name, and keyOf goes from an action name to its first key's text,
 * which withKey appends to tooltips. handle joins actionFor to the callbacks registered through
 * bind, but only after checking that no text editor has the focus.
 */
#include "ui/shell/KeyShortcuts.h"

namespace vx
{
namespace
{
constexpr auto command = juce::ModifierKeys::commandModifier;
constexpr auto shift = juce::ModifierKeys::shiftModifier;
} // namespace

const std::vector<KeyShortcuts::Key>& KeyShortcuts::keys()
{
    // Built once, on the first call. Redo appears twice, so keyOf reports its first entry
    // (Ctrl+Shift+Z, or Cmd+Shift+Z on a Mac), while both keys trigger it.
    static const std::vector<Key> all {
        { generate, juce::KeyPress ('g'), "Generate a new loop" },
        { previous, juce::KeyPress (juce::KeyPress::leftKey), "The previous loop of the history (Prev)" },
        { next, juce::KeyPress (juce::KeyPress::rightKey), "The next loop of the history (Next)" },
        { save, juce::KeyPress ('s', command, 0), "Save the preset" },
        { saveAs, juce::KeyPress ('s', command | shift, 0), "Save the state as a new preset (Save As)" },
        { playStop, juce::KeyPress (juce::KeyPress::spaceKey), "Play and stop (Standalone app)" },
        { undo, juce::KeyPress ('z', command, 0), "Undo the last edit" },
        { redo, juce::KeyPress ('z', command | shift, 0), "Redo the last edit undone" },
        { redo, juce::KeyPress ('y', command, 0), "Redo the last edit undone" },
    };
    return all;
}

juce::String KeyShortcuts::describe (const juce::KeyPress& key)
{
    juce::String text;
    const auto mods = key.getModifiers();

    if (mods.isCtrlDown())    text << "Ctrl+";
    // The command modifier is Ctrl outside macOS, where isCtrlDown is then true as well; this
    // check keeps such a key from reading "Ctrl+Cmd+".
    if (mods.isCommandDown() && ! mods.isCtrlDown()) text << "Cmd+";
    if (mods.isAltDown())     text << "Alt+";
    if (mods.isShiftDown())   text << "Shift+";

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey)       text << "Left";
    else if (code == juce::KeyPress::rightKey) text << "Right";
    else if (code == juce::KeyPress::spaceKey) text << "Space";
    else                                       text << juce::String::charToString ((juce::juce_wchar) code).toUpperCase();

    return text;
}

juce::String KeyShortcuts::actionFor (const juce::KeyPress& key)
{
    for (const auto& k : keys())
        if (k.key == key)
            return k.action;

    return {};
}

juce::String KeyShortcuts::keyOf (const juce::String& action)
{
    for (const auto& k : keys())
        if (action == k.action)
            return describe (k.key);

    return {};
}

juce::String KeyShortcuts::withKey (const juce::String& tooltip, const juce::String& action)
{
    const auto key = keyOf (action);
    // An action without a key leaves the tooltip as it was, with no empty brackets.
    return key.isEmpty() ? tooltip : tooltip + " (" + key + ")";
}

bool KeyShortcuts::isTyping (const juce::Component* focused)
{
    return dynamic_cast<const juce::TextEditor*> (focused) != nullptr;
}

void KeyShortcuts::bind (const juce::String& action, std::function<void()> perform)
{
    bound[action] = std::move (perform);
}

bool KeyShortcuts::handle (const juce::KeyPress& key, const juce::Component* focused) const
{
    if (isTyping (focused))
        return false;

    // A key without an action looks up the empty name, and an action bound to an empty function
    // counts as unbound, so both leave the key unhandled.
    const auto found = bound.find (actionFor (key));
    if (found == bound.end() || found->second == nullptr)
        return false;

    found->second();
    return true;
}
} // namespace vx
