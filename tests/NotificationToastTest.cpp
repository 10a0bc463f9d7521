/*
 * Tests the toast overlay, which stacks error and information messages as toasts across its parent
 * and is visible only while it holds at least one. A message is shown through a shared ToastBoard,
 * which writes it to the log and delivers posts from other threads on the message thread. A
 * repeated message is counted on one toast, the oldest toasts beyond maxToasts are dropped, and
 * only as many toasts as fit are shown. The fixture keeps a processor alive, puts the overlay in
 * an 800 by 800 parent, and clicks a toast by calling its mouseDown directly.
 */
#include "TestSupport.h"
#include "presets/VXSettingsStore.h"
#include "ui/NotificationToast.h"
#include "ui/Vorlix3AudioProcessorEditor.h"

#include <gtest/gtest.h>

namespace
{
class NotificationToastTest : public ::testing::Test
{
protected:
    NotificationToastTest()
    {
        // A processor holds the shared logger, as in the plug-in.
        window.addChildComponent (overlay);
        // With the 800-pixel-wide parent, toasts come out 780 wide at x 10, 50 high, one every 60
        // pixels from y 20. The bounds checks below rely on these numbers.
        window.setBounds (0, 0, 800, 800);
        overlay.setBounds (window.getLocalBounds());
    }

    void click (Toast& toast, int x)
    {
        // The position is in the toast's own coordinates, so y 10 lies inside its 50-pixel height.
        // x alone decides whether the click lands in the dismiss area.
        const auto position = juce::Point<float> ((float) x, 10.0f);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        // The toast is both the event component and the originator, with one click and no drag, so
        // the event looks like a plain left press on the toast.
        const juce::MouseEvent event (source, position, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0,
                                      &toast, &toast, juce::Time::getCurrentTime(), position,
                                      juce::Time::getCurrentTime(), 1, false);
        // Calling the handler directly skips hit testing and the window system, so no desktop
        // window is needed.
        toast.mouseDown (event);
        // A dismissal reaches the overlay through the toast's change message. Flushing it here
        // makes the toast go before click returns, which lets the tests count toasts straight
        // after.
        toast.dispatchPendingMessages();
    }

    // Declared first, so its processor is built before the overlay and destroyed after it.
    vx::test::ProcessorFixture fixture;
    juce::Component window;
    NotificationToast overlay;
};
} // namespace

TEST_F (NotificationToastTest, ErrorsStackAndDismissingMovesTheRestUp)
{
    EXPECT_FALSE (overlay.isVisible());

    overlay.showError ("first");
    overlay.showError ("second");
    ASSERT_EQ (overlay.getNumToasts(), 2);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getToast (0)->getBounds(), juce::Rectangle<int> (10, 20, 780, 50));
    EXPECT_EQ (overlay.getToast (1)->getBounds(), juce::Rectangle<int> (10, 80, 780, 50));
    EXPECT_EQ (overlay.getToast (0)->getKind(), Toast::error);

    // x 770 lies inside the dismiss area at the toast's right end.
    click (*overlay.getToast (0), 780 - 10);
    ASSERT_EQ (overlay.getNumToasts(), 1);
    EXPECT_EQ (overlay.getToast (0)->getMessage(), "ERROR: second");
    // The remaining toast moves up into the first slot at y 20.
    EXPECT_EQ (overlay.getToast (0)->getY(), 20);
    EXPECT_TRUE (overlay.isVisible());

    // x 711 is still inside the dismiss area. x 710 is not, as the next test shows.
    click (*overlay.getToast (0), 780 - 69);
    EXPECT_EQ (overlay.getNumToasts(), 0);
    EXPECT_FALSE (overlay.isVisible()) << "the dimming goes with the last toast";
}

TEST_F (NotificationToastTest, AClickLeftOfTheDismissAreaDoesNothing)
{
    overlay.showInfo ("saved");
    // Just left of the dismiss area, then near the toast's left edge. Neither click dismisses.
    click (*overlay.getToast (0), 780 - 70);
    click (*overlay.getToast (0), 5);
    EXPECT_EQ (overlay.getNumToasts(), 1);
}

TEST_F (NotificationToastTest, MessagesAreLoggedErrorsWithTheirPrefix)
{
    overlay.showError ("Could not read the chord file");
    overlay.showInfo ("Preset saved");

    EXPECT_EQ (overlay.getToast (0)->getMessage(), "ERROR: Could not read the chord file");
    EXPECT_EQ (overlay.getToast (1)->getMessage(), "Preset saved");
    EXPECT_EQ (overlay.getToast (1)->getKind(), Toast::information);

    const auto log = vx::test::logFile().loadFileAsString();
    // Both messages are written to the log in order, each ending in CRLF, and the error keeps its
    // prefix.
    EXPECT_TRUE (log.contains ("ERROR: Could not read the chord file\r\nPreset saved\r\n"));
}

TEST_F (NotificationToastTest, PostsFromOtherThreadsArriveOnTheMessageThread)
{
    // The shared pointer reaches the same board the overlay uses, so a post made on a worker
    // thread still shows up in the overlay.
    std::thread worker ([] { juce::SharedResourcePointer<vx::ToastBoard>()->showError ("from a worker"); });
    worker.join();

    EXPECT_EQ (overlay.getNumToasts(), 0) << "nothing is touched off the message thread";
    // Pumps the message loop until the toast has arrived.
    EXPECT_TRUE (vx::test::runMessagesUntil ([this] { return overlay.getNumToasts() == 1; }));
    EXPECT_EQ (overlay.getToast (0)->getMessage(), "ERROR: from a worker");
}

TEST (ToastBoardTest, PostsOutliveTheInstanceThatMadeThemAndReachTheNextOverlay)
{
    // An instance built on a host thread without factory presets posts its error there and is
    // deleted there at once: no component is made, posted to or deleted off the message thread.
    vx::test::ProcessorFixture keepsTheLogOpen;
    juce::SharedResourcePointer<vx::ToastBoard> board;
    // The board is shared across the process, so entries left by earlier tests are cleared first.
    board->dismissAll();

    std::atomic<bool> done { false };
    std::thread host ([&done]
    {
        // With factory presets hidden, constructing the processor posts its error to the board.
        const vx::test::ScopedFactoryPresetsHidden hidden;
        auto processor = std::make_unique<Vorlix3AudioProcessor>();
        processor.reset();
        done = true;
    });
    // The deletion waits for the message thread, which this thread is.
    EXPECT_TRUE (vx::test::runMessagesUntil ([&done] { return done.load(); }, 10000));
    host.join();

    NotificationToast overlay;
    // An overlay made after the post picks up the board's pending entry when it is constructed.
    ASSERT_EQ (overlay.getNumToasts(), 1);
    EXPECT_EQ (overlay.getToast (0)->getMessage(),
               "ERROR: No factory presets found! This will probably break Vorlix. Please re-install the plugin.");
    EXPECT_TRUE (overlay.isVisible());

    // Dismissing through the overlay also empties the board, because both hold the same entries.
    overlay.dismissAll();
    EXPECT_TRUE (board->getEntries().empty());
}

TEST (SharedNotificationToast, OneOverlayServesEveryUserInTheProcess)
{
    vx::test::ProcessorFixture first;
    juce::SharedResourcePointer<NotificationToast> a;
    juce::SharedResourcePointer<NotificationToast> b;
    // Both pointers give the one shared overlay, so a toast shown through one is seen through the
    // other.
    EXPECT_EQ (&a.get(), &b.get());

    a->showInfo ("seen by all");
    EXPECT_EQ (b->getNumToasts(), 1);
    // A synchronous change message from the toast dismisses it, the same path a click takes.
    a->getToast (0)->sendSynchronousChangeMessage();
    EXPECT_EQ (b->getNumToasts(), 0);
}

// Editors of several instances share the overlay: whichever editors stay open keep showing the
// toasts, whatever order the others close in.
TEST (SharedNotificationToast, EveryEditorStillOpenShowsTheToastsWhenAnotherCloses)
{
    struct Row
    {
        int editors;
        // Indexes into the editors in the order they were opened.
        std::vector<int> closeOrder;  // after each close, the latest editor opened of those still open shows them
    };

    // For example, in 3 editors closed as 2 then 1, editor 2 hands the overlay to editor 1, and
    // editor 1 then hands it to editor 0.
    const Row rows[] = { { 2, { 1 } }, { 2, { 0 } }, { 3, { 2, 1 } }, { 3, { 1, 2 } }, { 3, { 0, 2 } } };
    // Held across all rows, so the same overlay moves from shell to shell.
    juce::SharedResourcePointer<NotificationToast> overlay;

    for (const auto& row : rows)
    {
        std::vector<std::unique_ptr<vx::test::ProcessorFixture>> instances;
        std::vector<std::unique_ptr<Vorlix3AudioProcessorEditor>> editors;
        for (int i = 0; i < row.editors; ++i)
        {
            instances.push_back (std::make_unique<vx::test::ProcessorFixture>());
            editors.emplace_back (dynamic_cast<Vorlix3AudioProcessorEditor*> (instances.back()->processor.createEditor()));
        }

        juce::String closed;
        for (auto index : row.closeOrder)
        {
            closed << index << " ";
            // Destroying an editor must pass the overlay on to another open editor.
            editors[(size_t) index] = nullptr;
            overlay->showError ("after closing " + closed);

            // A reverse search finds the latest-opened editor that is still open, which is the one
            // expected to hold the overlay.
            const auto holder = std::find_if (editors.rbegin(), editors.rend(), [] (auto& e) { return e != nullptr; });
            ASSERT_NE (holder, editors.rend());
            auto& shell = (*holder)->getShell();
            const auto what = juce::String (row.editors) + " editors, closed " + closed;

            EXPECT_EQ (overlay->getParentComponent(), &shell) << what;
            // Being the last child puts the overlay in front of the shell's other children.
            EXPECT_EQ (shell.getIndexOfChildComponent (&overlay.get()), shell.getNumChildComponents() - 1) << what << ": on top";
            EXPECT_EQ (overlay->getBounds(), shell.getLocalBounds()) << what;
            EXPECT_TRUE (overlay->isVisible()) << what;
            EXPECT_TRUE (overlay->getToast (overlay->getNumToasts() - 1)->isVisible()) << what;
            overlay->dismissAll();
        }

        editors.clear();
        // Once the last editor is gone, the overlay has no parent at all.
        EXPECT_EQ (overlay->getParentComponent(), nullptr) << "with every editor closed";
    }

    // Removes the user settings file so that nothing carries over into later tests.
    vx::SettingsStore::userFile().deleteFile();
}

TEST_F (NotificationToastTest, AsManyAsFitAreShownAndTheNewestCanAlwaysBeDismissed)
{
    // 800 pixels hold 13 toasts (the last from y 740 to 790).
    ASSERT_EQ (overlay.getCapacity(), 13);

    // 20 errors is more than the 13 that fit on screen.
    for (int i = 0; i < 20; ++i)
        overlay.showError ("problem " + juce::String (i));

    ASSERT_EQ (overlay.getNumToasts(), 20);
    int shown = 0;
    for (int i = 0; i < overlay.getNumToasts(); ++i)
    {
        auto* toast = overlay.getToast (i);
        if (! toast->isVisible())
            continue;

        ++shown;
        EXPECT_TRUE (overlay.getLocalBounds().contains (toast->getBounds())) << toast->getMessage();
    }
    EXPECT_EQ (shown, 13);
    EXPECT_TRUE (overlay.getToast (19)->isVisible()) << "the newest is on show";
    // The newest toast takes the lowest slot: 20 + 12 × 60 = 740.
    EXPECT_EQ (overlay.getToast (19)->getBounds(), juce::Rectangle<int> (10, 740, 780, 50));
    EXPECT_FALSE (overlay.getToast (0)->isVisible()) << "the oldest waits";

    // Dismissing the newest on show, one after the other, empties the overlay and unlocks the window.
    while (overlay.getNumToasts() > 0)
    {
        // Each pass dismisses the newest toast. The next older one must then be on show, which the
        // assertion at the top of the following pass checks.
        const auto before = overlay.getNumToasts();
        auto* newest = overlay.getToast (before - 1);
        ASSERT_TRUE (newest->isVisible());
        click (*newest, 780 - 10);
        ASSERT_EQ (overlay.getNumToasts(), before - 1);
    }
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (NotificationToastTest, ARepeatedMessageIsCountedOnItsToast)
{
    overlay.showError ("Could not load the synth");
    overlay.showInfo ("Preset saved");
    // Same text and kind as the first message: no new toast is made. The existing one moves to the
    // newest place and its count goes up.
    overlay.showError ("Could not load the synth");
    // The same text as information counts as another message and gets its own toast.
    overlay.showInfo ("Could not load the synth");  // the same text as information is another message

    ASSERT_EQ (overlay.getNumToasts(), 3);
    EXPECT_EQ (overlay.getToast (0)->getMessage(), "Preset saved");
    EXPECT_EQ (overlay.getToast (1)->getMessage(), "ERROR: Could not load the synth");
    EXPECT_EQ (overlay.getToast (1)->getCount(), 2) << "moved to the newest place with its count";
    EXPECT_EQ (overlay.getToast (2)->getKind(), Toast::information);
    // The counted toast now sits in slot 1, at y 20 + 60.
    EXPECT_EQ (overlay.getToast (1)->getY(), 80);

    // One click removes the toast together with its repeat count.
    click (*overlay.getToast (1), 780 - 10);
    EXPECT_EQ (overlay.getNumToasts(), 2) << "one click dismisses the repeats together";
}

TEST_F (NotificationToastTest, TheOldestGoBeyondTheLimit)
{
    // Five more than the limit, so notes 0 to 4 are dropped as the oldest.
    for (int i = 0; i < NotificationToast::maxToasts + 5; ++i)
        overlay.showInfo ("note " + juce::String (i));

    ASSERT_EQ (overlay.getNumToasts(), NotificationToast::maxToasts);
    EXPECT_EQ (overlay.getToast (0)->getMessage(), "note 5");
}

TEST_F (NotificationToastTest, ManyThreadsPostingAtOnceAllArrive)
{
    std::vector<std::thread> workers;
    // Four threads post ten distinct messages each. Since none of the texts repeat, all 40 must
    // arrive as separate toasts.
    for (int t = 0; t < 4; ++t)
        workers.emplace_back ([this, t]
                              {
                                  for (int i = 0; i < 10; ++i)
                                      overlay.showError ("worker " + juce::String (t) + " message " + juce::String (i));
                              });
    for (auto& w : workers)
        w.join();

    EXPECT_TRUE (vx::test::runMessagesUntil ([this] { return overlay.getNumToasts() == 40; }));
    EXPECT_TRUE (overlay.isVisible());
}

// A message too long for its toast ends, in an ellipsis, before the DISMISS area, which looks the
// same as on a short toast; the toast's tooltip holds the whole message.
TEST_F (NotificationToastTest, ALongMessageEndsBeforeDismissAndIsWholeInTheTooltip)
{
    const juce::String longMessage = "The preset \"Evening Arpeggio in A minor, slow, with the long release\" could not be "
                                     "read: its file ends before the last parameter";
    overlay.showError (longMessage);
    overlay.showError ("short");
    overlay.setVisible (true);

    auto& longToast = *overlay.getToast (0);
    auto& shortToast = *overlay.getToast (1);
    EXPECT_EQ (longToast.getTooltip(), "ERROR: " + longMessage);

    const auto longImage = longToast.createComponentSnapshot (longToast.getLocalBounds());
    const auto shortImage = shortToast.createComponentSnapshot (shortToast.getLocalBounds());
    ASSERT_EQ (longImage.getBounds(), shortImage.getBounds());

    const auto width = longImage.getWidth(), height = longImage.getHeight();
    // The x where the text area ends: everything from here to the right edge is the margin and the
    // DISMISS area.
    const auto textRight = width - Toast::dismissWidth - Toast::margin;

    int differing = 0;
    // In this strip every pixel of the long toast must match the short one, so no text runs into
    // it.
    for (int x = textRight; x < width; ++x)
        for (int y = 0; y < height; ++y)
            differing += longImage.getPixelAt (x, y) != shortImage.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0) << "no text runs under DISMISS";

    // The long text reaches the end of its area (the ellipsis); the short one does not.
    const auto textPixelsNearTheEnd = [&] (const juce::Image& image)
    {
        int count = 0;
        // Counts bright pixels, taken as text, in the last 40 pixels before textRight.
        for (int x = textRight - 40; x < textRight; ++x)
            for (int y = 0; y < height; ++y)
                count += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
        return count;
    };
    EXPECT_GT (textPixelsNearTheEnd (longImage), 0);
    EXPECT_EQ (textPixelsNearTheEnd (shortImage), 0);

    overlay.showError (longMessage);
    // The repeat moved the long message's toast to index 1, and its tooltip now carries the count.
    EXPECT_EQ (overlay.getToast (1)->getTooltip(), "ERROR: " + longMessage + " (2x)") << "the count is in the tooltip too";
}
