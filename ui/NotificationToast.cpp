/*
 * Draws stacked message toasts over an editor and keeps them in step with the shared ToastBoard.
 * followBoard runs at once on the message thread, or from the poll timer when the board's version
 * changed. It rebuilds the toast list in the board's order, keeps each toast whose board id is
 * still listed and deletes the rest. A press on a toast's DISMISS area broadcasts a change; the
 * overlay asks the board to drop that id and rebuilds.
 */
#include "ui/NotificationToast.h"
#include "ui/look/VXPalette.h"

namespace
{
// In pixels: the first toast's top, the step between toast tops, a toast's height and the side
// inset.
constexpr int toastTop = 20, toastPitch = 60, toastHeight = 50, toastMargin = 10;
}

Toast::Toast (const juce::String& m, int k, juce::uint32 id) : message (m), kind (k), boardId (id)
{
    setTooltip (getShownText());
}

juce::String Toast::getShownText() const
{
    // With count 3, "Saved" reads "Saved (3x)"; a count of 1 shows the bare message.
    return count > 1 ? message + " (" + juce::String (count) + "x)" : message;
}

juce::Rectangle<int> Toast::getTextArea() const
{
    return getLocalBounds().withTrimmedRight (dismissWidth).reduced (margin);
}

void Toast::paint (juce::Graphics& g)
{
    g.setColour (kind == error ? vx::palette::toastError : vx::palette::toastInformation);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);

    g.setColour (vx::palette::text);
    g.setFont (18.0f);
    g.drawText (getShownText(), getTextArea(), juce::Justification::centredLeft, true);

    g.setFont (20.0f);
    // Squeezed sideways rather than cut when the typeface runs wider than the space.
    g.drawFittedText ("DISMISS", getWidth() - dismissWidth, 0, 60, getHeight(), juce::Justification::centred, 1, 0.5f);
}

void Toast::setCount (int newCount)
{
    if (count == newCount)
        return;

    count = newCount;
    setTooltip (getShownText());
    repaint();
}

// Only presses inside the last 70 pixels count: on a 780-wide toast, x must exceed 710.
void Toast::mouseDown (const juce::MouseEvent& e)
{
    // Asynchronous: the overlay deletes this toast when it hears of it.
    if (isEnabled() && e.x > getWidth() - dismissWidth)
        sendChangeMessage();
}

//==============================================================================
NotificationToast::NotificationToast()
{
    setVisible (false);
    // The overlay takes clicks itself, so while it shows, the dimmed host beneath gets none.
    setInterceptsMouseClicks (true, true);
    // Picks up anything already on the board before the first timer tick.
    followBoard();
    startTimer (pollMs);
}

NotificationToast::~NotificationToast()
{
    for (auto* toast : toasts)
        toast->removeChangeListener (this);
}

void NotificationToast::showError (const juce::String& message)
{
    board->showError (message);
    followBoardOnMessageThread();
}

void NotificationToast::showInfo (const juce::String& message)
{
    board->showInfo (message);
    followBoardOnMessageThread();
}

void NotificationToast::followBoardOnMessageThread()
{
    // From any other thread the post stays on the board, where the timer finds it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        followBoard();
}

void NotificationToast::dismissAll()
{
    board->dismissAll();
    followBoard();
}

void NotificationToast::attachTo (juce::Component& host)
{
    // Removing first moves a host that attaches again to the end, instead of listing it twice.
    hosts.removeFirstMatchingValue (&host);
    hosts.add (&host);
    host.addChildComponent (this);
    setBounds (host.getLocalBounds());
    setVisible (! toasts.isEmpty());
}

void NotificationToast::detachFrom (juce::Component& host)
{
    hosts.removeFirstMatchingValue (&host);

    // When another host has the overlay, only the list changes.
    if (getParentComponent() != &host)
        return;

    host.removeChildComponent (this);

    // The overlay moves to the most recently attached of the hosts still listed.
    if (! hosts.isEmpty())
        attachTo (*hosts.getLast());
}

void NotificationToast::hostResized (juce::Component& host)
{
    if (getParentComponent() == &host)
        setBounds (host.getLocalBounds());
}

void NotificationToast::timerCallback()
{
    // A cheap version check; the toasts are rebuilt only when the board changed.
    if (board->getVersion() != shownVersion)
        followBoard();
}

void NotificationToast::followBoard()
{
    // The version is read first: a post that lands meanwhile is seen on the next tick.
    shownVersion = board->getVersion();
    const auto entries = board->getEntries();

    juce::OwnedArray<Toast> previous;
    // previous holds the old toasts; those the board still lists are moved back, in the board's
    // order.
    previous.swapWith (toasts);

    for (const auto& entry : entries)
    {
        std::unique_ptr<Toast> toast;

        for (int i = 0; i < previous.size(); ++i)
            if (previous.getUnchecked (i)->getBoardId() == entry.id)
                toast.reset (previous.removeAndReturn (i));

        if (toast == nullptr)
        {
            toast = std::make_unique<Toast> (entry.message, entry.kind, entry.id);
            // Added hidden; resized decides whether it shows.
            addChildComponent (toast.get());
            toast->addChangeListener (this);
        }

        toast->setCount (entry.count);
        toasts.add (std::move (toast));
    }

    for (auto* gone : previous)
        gone->removeChangeListener (this);

    // Deleting the leftovers also takes them off the overlay, since a JUCE component leaves its
    // parent when deleted.
    previous.clear();

    setVisible (! toasts.isEmpty());
    layOut();
}

void NotificationToast::paint (juce::Graphics& g)
{
    // Dims the whole host; the overlay is visible only while toasts exist.
    g.fillAll (vx::palette::toastDimming);
}

int NotificationToast::getCapacity() const noexcept
{
    // A 550-high overlay gives (550 - 20 - 50) / 60 + 1 = 9; very small heights still give 1.
    return juce::jmax (1, (getHeight() - toastTop - toastHeight) / toastPitch + 1);
}

void NotificationToast::resized()
{
    // The newest that fit are shown, in order of arrival; older ones wait hidden.
    const auto firstShown = juce::jmax (0, toasts.size() - getCapacity());

    // With 12 toasts and capacity 9, firstShown is 3. Toasts 0 to 2 stay hidden at the first slot,
    // and toasts 3 to 11 fill slots 0 to 8.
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
    for (auto* toast : toasts)
        if (toast == source)
            board->dismiss (toast->getBoardId());

    followBoard();
}

void NotificationToast::layOut()
{
    // Laid out even while hidden, so toasts posted with no editor open are in place when one opens.
    resized();

    if (isShowing())
        repaint();
}
