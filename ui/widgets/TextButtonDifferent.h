#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A toggle button that shows one text when on and another when off, always drawn as an enabled,
    untoggled button (frame on the background): only its text tells its state. */
class TextButtonDifferent : public juce::TextButton
{
public:
    TextButtonDifferent (const juce::String& textWhenOn, const juce::String& textWhenOff);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::String onText, offText;
    juce::TextButton templateButton;  // never shown: stands for "enabled, off, not under the mouse"
};
