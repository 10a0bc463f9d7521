/*
 * Shows a message box as a child of another component and makes it modal within that window, with
 * no modal loop of its own. `show()` creates the box, centres it and puts it in the modal state
 * with a callback. Each button, and Return or Escape, goes through `answer()`, which leaves the
 * modal state with the button's index plus one. The callback takes one away again, so the first
 * button gives 0 and a box dismissed without an answer gives -1. The modal manager deletes the box
 * once it leaves the modal state.
 */
#include "ui/overlays/InlineAlert.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/look/VXPalette.h"

#include <cmath>

namespace
{
constexpr const char* alertId = "inlineAlert";
// Pixel sizes of the box. `width` also sets the wrap width of the message, so it fixes the height
// as well.
constexpr int width = 380, padding = 20, titleHeight = 30, gap = 14, buttonHeight = 28, buttonWidth = 100, frame = 2;
constexpr float titleFontHeight = 20.0f, messageFontHeight = 15.0f;
} // namespace

InlineAlert::InlineAlert (const juce::String& t, const juce::String& m, const juce::StringArray& buttonTexts)
    : title (t), message (m)
{
    setComponentID (alertId);
    setWantsKeyboardFocus (true);

    for (int i = 0; i < buttonTexts.size(); ++i)
    {
        auto* button = buttons.add (new juce::TextButton (buttonTexts[i]));
        button->onClick = [this, i] { answer (i); };
        addAndMakeVisible (button);
    }

    // The height follows the message. With a message laid out 40 px tall the box is 20 + 30 + 40 +
    // 2·14 + 28 + 20 = 166 px high.
    const auto textHeight = (int) std::ceil (messageLayout().getHeight());
    setSize (width, padding + titleHeight + textHeight + 2 * gap + buttonHeight + padding);
}

InlineAlert* InlineAlert::show (juce::Component& over, const juce::String& titleText, const juce::String& messageText,
                                const juce::StringArray& buttonTexts, juce::Component* owner, std::function<void (int)> onAnswer)
{
    auto* alert = new InlineAlert (titleText, messageText, buttonTexts);
    over.addAndMakeVisible (alert);
    alert->setCentrePosition (over.getLocalBounds().getCentre());

    // Buttons leave the modal state with 1, 2, ...; the modal manager reports 0 for a box that
    // went unanswered.
    juce::Component::SafePointer<juce::Component> guard (owner != nullptr ? owner : &over);
    // Keyboard focus is taken only when the box is already on screen. The final `true` has the
    // modal manager delete the box when it is dismissed.
    alert->enterModalState (alert->isShowing(), juce::ModalCallbackFunction::create ([guard, onAnswer] (int result)
    {
        if (onAnswer && guard != nullptr)
            onAnswer (result - 1);
    }), true);

    return alert;
}

InlineAlert* InlineAlert::find (juce::Component& over)
{
    // Only a direct child with the box's ID is found. The cast gives null when that child is some
    // other kind of component.
    return dynamic_cast<InlineAlert*> (over.findChildWithID (alertId));
}

// Only the first button whose text matches is pressed.
bool InlineAlert::press (const juce::String& buttonText)
{
    for (auto* button : buttons)
    {
        if (button->getButtonText() == buttonText)
        {
            button->triggerClick();
            return true;
        }
    }

    return false;
}

void InlineAlert::answer (int button)
{
    // The result is offset by one because the modal manager reports 0 for a dismissal without an
    // answer. Hiding the box takes it off screen at once, before the manager deletes it.
    exitModalState (button + 1);
    setVisible (false);
}

// Used both by the constructor, to size the box, and by `paint()`, so the text drawn fits the
// height reserved for it. It wraps at 380 − 2·20 = 340 px.
juce::TextLayout InlineAlert::messageLayout() const
{
    juce::AttributedString text;
    text.append (message, juce::Font (messageFontHeight), vx::palette::text);
    text.setJustification (juce::Justification::topLeft);

    juce::TextLayout layout;
    layout.createLayout (text, (float) (width - 2 * padding));
    return layout;
}

void InlineAlert::paint (juce::Graphics& g)
{
    g.fillAll (vx::palette::background);
    VX3DigitalLookAndFeel::fillFrame (g, getLocalBounds(), vx::palette::raised, frame);

    // Top to bottom: the title row, a gap, then the message. The buttons sit in the bottom row
    // that `resized()` lays out.
    auto area = getLocalBounds().reduced (padding);
    g.setColour (vx::palette::text);
    g.setFont (titleFontHeight);
    g.drawText (title, area.removeFromTop (titleHeight), juce::Justification::centredLeft, true);
    area.removeFromTop (gap);
    messageLayout().draw (g, area.toFloat());
}

void InlineAlert::resized()
{
    auto row = getLocalBounds().reduced (padding).removeFromBottom (buttonHeight);

    // Buttons are placed from the right edge leftwards, so the last button ends up rightmost. With
    // two buttons the row runs from x 20 to 360: the second button spans 260–360, the gap 246–260,
    // and the first button 146–246.
    for (int i = buttons.size(); --i >= 0;)
    {
        buttons[i]->setBounds (row.removeFromRight (buttonWidth));
        row.removeFromRight (gap);
    }
}

bool InlineAlert::keyPressed (const juce::KeyPress& key)
{
    // With no buttons, keys are not consumed and pass on to other components.
    if (buttons.isEmpty())
        return false;

    if (key == juce::KeyPress::returnKey)
        answer (0);
    else if (key == juce::KeyPress::escapeKey)
        answer (buttons.size() - 1);
    else
        return false;

    return true;
}
