#include "ui/NotificationToast.h"
#include "ui/look/VXPalette.h"

namespace
{
constexpr int toastTop = 20, toastPitch = 60, toastHeight = 50, toastMargin = 10;
}

Toast::Toast (const juce::String& m, int k) : message (m), kind (k) {}

void Toast::paint (juce::Graphics& g)
{
    g.setColour (kind == error ? vx::palette::toastError : vx::palette::toastInformation);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);

    g.setColour (vx::palette::text);
    g.setFont (18.0f);
    const auto shown = count > 1 ? message + " (" + juce::String (count) + "x)" : message;
    g.drawText (shown, 5, 5, getWidth() - 10, getHeight() - 10, juce::Justification::centredLeft, true);

    g.setFont (20.0f);
    // Squeezed sideways rather than cut when the typeface runs wider than the space.
    g.drawFittedText ("DISMISS", getWidth() - dismissWidth, 0, 60, getHeight(), juce::Justification::centred, 1, 0.5f);
}

void Toast::addRepeat()
{
    ++count;
    repaint();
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
    // Posts from other threads take a weak reference: its shared part is made here, on the
    // message thread, never lazily by two posting threads at once.
    masterReference.getSharedPointer (this);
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

    Toast* repeated = nullptr;
    for (auto* toast : toasts)
        if (toast->getMessage() == text && toast->getKind() == kind)
            repeated = toast;

    if (repeated != nullptr)
    {
        repeated->addRepeat();
        toasts.move (toasts.indexOf (repeated), -1);
    }
    else
    {
        if (toasts.size() >= maxToasts)
            toasts.remove (0);

        auto* toast = toasts.add (std::make_unique<Toast> (text, kind));
        addChildComponent (toast);
        toast->addChangeListener (this);
    }

    setVisible (true);
    layOut();
}

void NotificationToast::dismissAll()
{
    toasts.clear();
    setVisible (false);
}

void NotificationToast::paint (juce::Graphics& g)
{
    g.fillAll (vx::palette::toastDimming);
}

int NotificationToast::getCapacity() const noexcept
{
    return juce::jmax (1, (getHeight() - toastTop - toastHeight) / toastPitch + 1);
}

void NotificationToast::resized()
{
    // The newest that fit are shown, in order of arrival; older ones wait hidden.
    const auto firstShown = juce::jmax (0, toasts.size() - getCapacity());

    for (int i = 0; i < toasts.size(); ++i)
    {
        auto* toast = toasts.getUnchecked (i);
        const auto slot = i - firstShown;
        toast->setVisible (slot >= 0);
        toast->setBounds (toastMargin, toastTop + toastPitch * juce::jmax (0, slot), getWidth() - 2 * toastMargin, toastHeight);
    }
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
