#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace vx
{
/** The editor's keyboard shortcuts: each key names an action, and the editor binds each action to
    what it does. Keys typed into a text field belong to the field: no shortcut fires while one has
    the focus. */
class KeyShortcuts
{
public:
    // The actions' names.
    static constexpr const char* generate = "generate";
    static constexpr const char* previous = "previous";
    static constexpr const char* next = "next";
    static constexpr const char* save = "save";
    static constexpr const char* saveAs = "saveAs";
    static constexpr const char* playStop = "playStop";
    static constexpr const char* undo = "undo";
    static constexpr const char* redo = "redo";

    struct Key
    {
        const char* action;
        juce::KeyPress key;
        const char* what;  // as the manual lists it
    };

    /** Every key of the editor, in the order the manual lists them. */
    static const std::vector<Key>& keys();

    /** A key as tooltips and the manual show it: "G", "Left", "Ctrl+Shift+S". */
    static juce::String describe (const juce::KeyPress&);

    /** The action of a key; empty when it has none. */
    static juce::String actionFor (const juce::KeyPress&);

    /** The described key of an action (its first, when it has several); empty when it has none. */
    static juce::String keyOf (const juce::String& action);

    /** A control's tooltip with its action's key after it: "Create a new loop. (G)". */
    static juce::String withKey (const juce::String& tooltip, const juce::String& action);

    /** Whether keys go to text typed into the focused component (a text field, or an editor open
        on a label or a slider's box). */
    static bool isTyping (const juce::Component* focused);

    /** What an action does; an action without a binding does nothing, and its key goes on. */
    void bind (const juce::String& action, std::function<void()> perform);

    /** Runs the action of the key unless a text field has the focus; true when one ran. */
    bool handle (const juce::KeyPress&, const juce::Component* focused) const;

private:
    std::map<juce::String, std::function<void()>> bound;
};
} // namespace vx
