#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One message on the notification overlay; a click on its right-hand 70 pixels dismisses it. */
class Toast : public juce::Component,
              public juce::ChangeBroadcaster
{
public:
    enum Kind
    {
        error = 0,
        information = 1
    };

    Toast (const juce::String& message, int kind);

    const juce::String& getMessage() const noexcept { return message; }
    int getKind() const noexcept { return kind; }

    /** How often this message was posted while it was on show. */
    int getCount() const noexcept { return count; }
    void addRepeat();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    static constexpr int dismissWidth = 70;

private:
    juce::String message;
    int kind;
    int count = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toast)
};

/** The overlay of stacked error and information messages, one per process, shared through
    juce::SharedResourcePointer by the processor, the editor and the engine objects that report to
    the user. The editor adds it as its topmost child; it stays hidden while it holds no toast.

    Toasts stack downwards as far as the overlay reaches; when more wait than fit, the newest are
    shown, so the latest can always be dismissed, and the older ones appear as those go. A message
    posted again while it is on show is counted on its toast (moved to the newest place) rather
    than stacked again.

    showError and showInfo may be called from any thread: off the message thread they are posted
    to it. */
class NotificationToast : public juce::Component,
                          public juce::ChangeListener
{
public:
    NotificationToast();
    ~NotificationToast() override;

    void showError (const juce::String& message);
    void showInfo (const juce::String& message);

    /** Toasts kept at most; beyond this the oldest go (every message is in the log). */
    static constexpr int maxToasts = 64;

    int getNumToasts() const noexcept { return toasts.size(); }

    /** How many toasts fit on the overlay at its current height (at least one). */
    int getCapacity() const noexcept;
    Toast* getToast (int index) const noexcept { return toasts[index]; }

    /** Takes every toast away and hides the overlay. */
    void dismissAll();

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    void show (const juce::String& text, int kind);
    void layOut();

    juce::OwnedArray<Toast> toasts;

    JUCE_DECLARE_WEAK_REFERENCEABLE (NotificationToast)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationToast)
};
