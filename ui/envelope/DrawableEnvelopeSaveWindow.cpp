/*
 * A hidden panel over the whole envelope, shown from the envelope's menu, that asks for a curve
 * name and passes it to the envelope's saveCurve. Save, the Return key, Cancel and the Escape key
 * lead to save() or to hiding; a refused name leaves it open.
 */
#include "ui/envelope/DrawableEnvelopeSaveWindow.h"
#include "ui/look/VX3DigitalLookAndFeel.h"

DrawableEnvelope::SaveWindow::SaveWindow (DrawableEnvelope& owner) : envelope (owner)
{
    setComponentID ("curveSaveWindow");
    // Stays above the node squares that are added later as siblings.
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);

    nameEditor.setComponentID ("curveName");
    nameEditor.setMultiLine (false);
    nameEditor.onReturnKey = [this] { save(); };
    nameEditor.onEscapeKey = [this] { setVisible (false); };
    addAndMakeVisible (nameEditor);

    // Both buttons report to buttonClicked, which tells them apart by address.
    for (auto* button : { &saveButton, &cancelButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }
}

DrawableEnvelope::SaveWindow::~SaveWindow() = default;

void DrawableEnvelope::SaveWindow::paint (juce::Graphics& g)
{
    g.fillAll (VX3DigitalLookAndFeel::coloursOf (*this).background);
}

void DrawableEnvelope::SaveWindow::resized()
{
    const auto w = getWidth(), h = getHeight();
    nameEditor.setBounds (w / 4, h / 2 - 15, w / 2, 30);
    saveButton.setBounds (w / 4, h / 2 + 20, w / 4 - 3, 30);
    cancelButton.setBounds (w / 2 + 3, h / 2 + 20, w / 4 - 3, 30);
}

void DrawableEnvelope::SaveWindow::visibilityChanged()
{
    // Cleared on hiding as on showing, so each opening starts with an empty name.
    nameEditor.clear();

    // Focus is only taken once the window is actually on screen.
    if (isVisible() && isShowing())
        nameEditor.grabKeyboardFocus();
}

bool DrawableEnvelope::SaveWindow::keyPressed (const juce::KeyPress& key)
{
    // Catches Escape when the window itself, not the name field, has focus, e.g. after a button
    // was clicked.
    if (key == juce::KeyPress::escapeKey)
    {
        setVisible (false);
        return true;
    }

    return false;
}

void DrawableEnvelope::SaveWindow::buttonClicked (juce::Button* button)
{
    if (button == &cancelButton)
        setVisible (false);
    else if (button == &saveButton)
        save();
}

void DrawableEnvelope::SaveWindow::save()
{
    // saveCurve hides the window itself on success and shows the problem on failure.
    if (envelope.saveCurve (nameEditor.getText()))
        setVisible (false);
}
