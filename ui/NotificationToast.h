#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/VXToastBoard.h"

/** One message on the notification overlay; a click on its right-hand 70 pixels dismisses it. A
    message too long for the space left of DISMISS ends in an ellipsis there; the whole of it is the
    toast's tooltip (and in the log). */
class Toast : public juce::Component,
              public juce::ChangeBroadcaster,
              public juce::SettableTooltipClient
{
public:
    enum Kind
    {
        error = 0,
        information = 1
    };

    Toast (const juce::String& message, int kind, juce::uint32 boardId = 0);

    const juce::String& getMessage() const noexcept { return message; }
    int getKind() const noexcept { return kind; }
    juce::uint32 getBoardId() const noexcept { return boardId; }

    /** How often this message was posted while it was on show. */
    int getCount() const noexcept { return count; }
    void setCount (int newCount);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    /** The message as shown, with how often it came when more than once. */
    juce::String getShownText() const;

    /** Where the message is drawn: everything left of the DISMISS area, inside the margins. */
    juce::Rectangle<int> getTextArea() const;

    static constexpr int dismissWidth = 70;
    static constexpr int margin = 5;

private:
    juce::String message;
    int kind;
    juce::uint32 boardId;
    int count = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toast)
};

/** The overlay of stacked error and information messages: it shows the process's shared
    vx::ToastBoard, which the processor and the engine objects post to from any thread. Editors
    share one overlay through juce::SharedResourcePointer and add it as their topmost child; it
    stays hidden while the board holds nothing. It is made, used and deleted on the message thread
    only, and follows the board on a timer, so nothing is ever posted to it.

    Toasts stack downwards as far as the overlay reaches; when more wait than fit, the newest are
    shown, so the latest can always be dismissed, and the older ones appear as those go. A message
    posted again while it is on show is counted on its toast (moved to the newest place) rather
    than stacked again. */
class NotificationToast : public juce::Component,
                          public juce::ChangeListener,
                          private juce::Timer
{
public:
    NotificationToast();
    ~NotificationToast() override;

    /** Posts to the board; on the message thread the toast shows at once, from any other thread
        with the next look at the board. */
    void showError (const juce::String& message);
    void showInfo (const juce::String& message);

    /** Toasts kept at most; beyond this the oldest go (every message is in the log). */
    static constexpr int maxToasts = vx::ToastBoard::maxEntries;

    /** How often the overlay looks at the board. */
    static constexpr int pollMs = 50;

    /** Brings the toasts in line with the board now (the timer does it otherwise). */
    void followBoard();

    int getNumToasts() const noexcept { return toasts.size(); }

    /** How many toasts fit on the overlay at its current height (at least one). */
    int getCapacity() const noexcept;
    Toast* getToast (int index) const noexcept { return toasts[index]; }

    /** Takes every toast away and hides the overlay. */
    void dismissAll();

    /** Shows the overlay over a host (an editor's content), covering it as its topmost child. The
        host attached last has it; when it detaches, the overlay goes back to the latest of those
        still attached, so every open editor keeps showing toasts. */
    void attachTo (juce::Component& host);
    void detachFrom (juce::Component& host);

    /** Covers the host again after it changed size; nothing when another host has the overlay. */
    void hostResized (juce::Component& host);

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    void timerCallback() override;
    void followBoardOnMessageThread();
    void layOut();

    juce::SharedResourcePointer<vx::ToastBoard> board;
    juce::uint32 shownVersion = 0;
    juce::OwnedArray<Toast> toasts;
    juce::Array<juce::Component*> hosts;  // in the order they attached

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationToast)
};
