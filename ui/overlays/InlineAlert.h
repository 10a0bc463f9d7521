#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A message box drawn inside the editor rather than as a window of its own (hosts treat extra
    windows of a plug-in badly), centred on the component it is shown over. It is modal inside the
    window without a modal loop: the answer comes through a callback with the index of the button
    pressed (0 for the first), or -1 when the box went unanswered (its host went). Return presses
    the first button, Escape the last. The box deletes itself once answered; the callback is not
    called when its owner has gone by then. */
class InlineAlert : public juce::Component
{
public:
    static InlineAlert* show (juce::Component& over, const juce::String& titleText, const juce::String& messageText,
                              const juce::StringArray& buttonTexts, juce::Component* owner = nullptr,
                              std::function<void (int button)> onAnswer = {});

    /** The box shown over a component, if one is open. */
    static InlineAlert* find (juce::Component& over);

    /** Presses a button by its text, as a click does; false when there is none. */
    bool press (const juce::String& buttonText);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    int getNumButtons() const noexcept { return buttons.size(); }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    InlineAlert (const juce::String& title, const juce::String& message, const juce::StringArray& buttonTexts);

    juce::TextLayout messageLayout() const;
    void answer (int button);

    juce::String title, message;
    juce::OwnedArray<juce::TextButton> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineAlert)
};
