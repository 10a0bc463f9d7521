#include "TestSupport.h"
#include "ui/NotificationToast.h"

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
        window.setBounds (0, 0, 800, 800);
        overlay.setBounds (window.getLocalBounds());
    }

    void click (Toast& toast, int x)
    {
        const auto position = juce::Point<float> ((float) x, 10.0f);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::MouseEvent event (source, position, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0,
                                      &toast, &toast, juce::Time::getCurrentTime(), position,
                                      juce::Time::getCurrentTime(), 1, false);
        toast.mouseDown (event);
        toast.dispatchPendingMessages();
    }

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

    click (*overlay.getToast (0), 780 - 10);
    ASSERT_EQ (overlay.getNumToasts(), 1);
    EXPECT_EQ (overlay.getToast (0)->getMessage(), "ERROR: second");
    EXPECT_EQ (overlay.getToast (0)->getY(), 20);
    EXPECT_TRUE (overlay.isVisible());

    click (*overlay.getToast (0), 780 - 69);
    EXPECT_EQ (overlay.getNumToasts(), 0);
    EXPECT_FALSE (overlay.isVisible()) << "the dimming goes with the last toast";
}

TEST_F (NotificationToastTest, AClickLeftOfTheDismissAreaDoesNothing)
{
    overlay.showInfo ("saved");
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
    EXPECT_TRUE (log.contains ("ERROR: Could not read the chord file\r\nPreset saved\r\n"));
}

TEST_F (NotificationToastTest, PostsFromOtherThreadsArriveOnTheMessageThread)
{
    std::thread worker ([this] { overlay.showError ("from a worker"); });
    worker.join();

    EXPECT_EQ (overlay.getNumToasts(), 0) << "nothing is touched off the message thread";
    EXPECT_TRUE (vx::test::runMessagesUntil ([this] { return overlay.getNumToasts() == 1; }));
    EXPECT_EQ (overlay.getToast (0)->getMessage(), "ERROR: from a worker");
}

TEST (SharedNotificationToast, OneOverlayServesEveryUserInTheProcess)
{
    vx::test::ProcessorFixture first;
    juce::SharedResourcePointer<NotificationToast> a;
    juce::SharedResourcePointer<NotificationToast> b;
    EXPECT_EQ (&a.get(), &b.get());

    a->showInfo ("seen by all");
    EXPECT_EQ (b->getNumToasts(), 1);
    a->getToast (0)->sendSynchronousChangeMessage();
    EXPECT_EQ (b->getNumToasts(), 0);
}
