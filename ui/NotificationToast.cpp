#include "ui/NotificationToast.h"

Toast::Toast (const juce::String& m, int k) : message (m), kind (k) {}

void Toast::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour::fromString (kind == error ? "#FFbc2c2c" : "#FF2bbc6a"));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);

    g.setColour (juce::Colours::white);
    g.setFont (18.0f);
    g.drawText (message, 5, 5, getWidth() - 10, getHeight() - 10, juce::Justification::centredLeft, true);

    g.setFont (20.0f);
    g.drawText ("DISMISS", getWidth() - dismissWidth, 0, 60, getHeight(), juce::Justification::centred, false);
}

void Toast::mouseDown (const juce::MouseEvent& e)
{
    // Asynchronous: the overlay deletes this toast when it hears of it.
    if (e.x > getWidth() - dismissWidth)
        sendChangeMessage();
}

//==============================================================================
NotificationToast::NotificationToast()
{
    setVisible (false);
    setInterceptsMouseClicks (true, true);
}

NotificationToast::~NotificationToast()
{
    for (auto* toast : toasts)
        toast->removeChangeListener (this);
}

void NotificationToast::showError (const juce::String& message)
{
    show ("ERROR: " + message, Toast::error);
}

void NotificationToast::showInfo (const juce::String& message)
{
    show (message, Toast::information);
}

void NotificationToast::show (const juce::String& text, int kind)
{
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync ([weak = juce::WeakReference<NotificationToast> (this), text, kind]
                                         {
                                             if (auto* overlay = weak.get())
                                                 overlay->show (text, kind);
                                         });
        return;
    }

    // Logger::writeToLog falls back to the debugger output when no logger is set.
    juce::Logger::writeToLog (text);

    auto* toast = toasts.add (std::make_unique<Toast> (text, kind));
    addAndMakeVisible (toast);
    toast->addChangeListener (this);

    setVisible (true);
    layOut();
}

void NotificationToast::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 204));
}

void NotificationToast::resized()
{
    for (int i = 0; i < toasts.size(); ++i)
        toasts.getUnchecked (i)->setBounds (10, 20 + 60 * i, getWidth() - 20, 50);
}

void NotificationToast::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int i = 0; i < toasts.size(); ++i)
    {
        if (toasts.getUnchecked (i) == source)
        {
            toasts.remove (i);
            break;
        }
    }

    if (toasts.isEmpty())
        setVisible (false);

    layOut();
}

void NotificationToast::layOut()
{
    // Laid out even while hidden, so toasts posted with no editor open are in place when one opens.
    resized();

    if (isShowing())
        repaint();
}
