/*
 * Paints a toggle button whose label alone shows its state.
 */
#include "ui/widgets/TextButtonDifferent.h"

TextButtonDifferent::TextButtonDifferent (const juce::String& textWhenOn, const juce::String& textWhenOff)
    : onText (textWhenOn), offText (textWhenOff)
{
    setButtonText (offText);
}

void TextButtonDifferent::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& wanted = getToggleState() ? onText : offText;
    if (getButtonText() != wanted)
        setButtonText (wanted);

    auto& lf = getLookAndFeel();
    // Passing the sized template instead of this button keeps the background blind to this
    // button's toggle and hover state.
    templateButton.setBounds (getLocalBounds());
    lf.drawButtonBackground (g, templateButton, findColour (juce::TextButton::buttonColourId), false, false);
    lf.drawButtonText (g, *this, false, false);
}
