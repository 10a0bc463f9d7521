#pragma once

#include "presets/VXPresetManager2.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Save As: a box over the dimmed editor with a name and a description; "Save" stores the state as
    a new user preset. The name is trimmed and must not be empty then; a user preset of the same
    name is replaced only when the user agrees. The dialog closes after a save that worked; a failed
    save leaves it open (the manager shows the error). Enter saves, Escape or a click beside the box
    cancels. The fields open with the current preset's name (selected) and description. */
class SavePresetModal : public juce::Component,
                        private juce::Button::Listener
{
public:
    explicit SavePresetModal (vx::VXPresetManager2&);
    ~SavePresetModal() override;

    /** Shows the dialog with the current preset's name and description (empty when there is none),
        the keyboard focus in the name and the name selected. */
    void open();

    /** Clears the fields and hides the dialog (then onClose). */
    void close();

    /** Called whenever the dialog closed itself. */
    std::function<void()> onClose;

    /** What "Save" does: asks for a name, or whether to replace, or saves. */
    void save();

    /** The title, the fields and the buttons, as laid out in a dialog of the given size. */
    struct Layout
    {
        juce::Rectangle<int> box, title, nameLabel, name, descriptionLabel, description, cancel, save;
    };

    static Layout layOut (int width, int height);

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void buttonClicked (juce::Button*) override;
    void write (const juce::String& name);

    vx::VXPresetManager2& manager;
    juce::TextButton cancelButton { "Cancel" }, saveButton { "Save" };
    juce::Label nameLabel { {}, "Name" }, descriptionLabel { {}, "Description" };
    juce::TextEditor name, description;
    juce::Rectangle<int> box, titleArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetModal)
};
