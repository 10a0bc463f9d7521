/*
 * Checks the Parameters panel and its selectors. It first tests the pure layout maths of
 * VXSelector and SelectorSelector::layoutFor. Then, through SelectorPanelTest on the shared
 * fixture, it tests the tab buttons' texts, bounds and toggling, the greying of tabs in trigger
 * mode, and how "SendCC" messages and learn requests pass through the processor's queue into the
 * host's blocks. Clicks and parameter changes reach the panel through the message loop, so most
 * steps pump it before checking.
 */
#include "SelectorPanelFixture.h"
#include "TestSupport.h"
#include "host/VXMessagePump.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/selectors/SelectorSelector.h"

#include <gtest/gtest.h>

using Rect = juce::Rectangle<int>;

// The inner area is the bounds less 10 pixels on each side, clamped to empty at (10, 10) once a
// side is 20 or less. Control and caption share one row: at 464 x 211 the 191-high inner area
// gives a 163-high control ending at 173 and a 29-high caption starting at 172.
TEST (VXSelectorAreas, ControlAreaAndCaptionStripSplitTheInnerArea)
{
    struct Case
    {
        int w, h;
        Rect inner, control, caption;
    };
    const Case cases[] = {
        { 120, 120, { 10, 10, 100, 100 }, { 10, 10, 100, 86 }, { 10, 95, 100, 15 } },
        { 464, 211, { 10, 10, 444, 191 }, { 10, 10, 444, 163 }, { 10, 172, 444, 29 } },
        { 464, 216, { 10, 10, 444, 196 }, { 10, 10, 444, 167 }, { 10, 176, 444, 30 } },
        { 20, 20, { 10, 10, 0, 0 }, { 10, 10, 0, 0 }, { 10, 10, 0, 0 } },
        { 5, 3, { 10, 10, 0, 0 }, { 10, 10, 0, 0 }, { 10, 10, 0, 0 } },
    };

    // Each case uses a fresh selector, so no size left from an earlier case can affect the areas.
    for (const auto& c : cases)
    {
        VXSelector selector;
        selector.setSize (c.w, c.h);
        EXPECT_EQ (selector.getInnerArea(), c.inner) << c.w << " x " << c.h;
        EXPECT_EQ (selector.getControlArea(), c.control) << c.w << " x " << c.h;
        EXPECT_EQ (selector.getCaptionArea(), c.caption) << c.w << " x " << c.h;
    }
}

TEST (SelectorPanelLayout, TabsAndTheEditorAtTheEditorsWidth)
{
    struct Case
    {
        int h;
        int rowHeight;
    };

    // In all three cases the row height is a fifth of the panel height: 215 gives 43, 220 gives 44
    // and 100 gives 20.
    for (const auto c : { Case { 215, 43 }, Case { 220, 44 }, Case { 100, 20 } })
    {
        const auto layout = SelectorSelector::layoutFor (780, c.h);
        // The middle column is 468 wide from x 156, and the selector sits 2 pixels inside it on
        // every side, 464 wide at the editor's width.
        EXPECT_EQ (layout.selector, Rect (158, 2, 464, c.h - 4)) << c.h;
        EXPECT_EQ (layout.leftColumn, Rect (0, 0, 156, c.h)) << c.h;
        EXPECT_EQ (layout.middle, Rect (156, 0, 468, c.h)) << c.h;
        EXPECT_EQ (layout.rightColumn, Rect (624, 0, 156, c.h)) << c.h;

        for (int tab = 0; tab < SelectorSelector::numTabs; ++tab)
        {
            const auto& info = SelectorSelector::tabs()[(size_t) tab];
            // Left-column buttons are 156 less 4 wide. Right-column buttons split the 156 into
            // halves of 78, each inset by 2, so they start at 626 or 704 and are 74 wide.
            const auto x = ! info.rightColumn ? 2 : info.half == 0 ? 626 : 704;
            const Rect expected (x, info.row * c.rowHeight + 2, info.rightColumn ? 74 : 152, c.rowHeight - 4);
            EXPECT_EQ (layout.buttons[(size_t) tab], expected) << info.text << " at height " << c.h;
        }
    }

    // With only 40 pixels of width, the right column is too thin to split.
    const auto narrow = SelectorSelector::layoutFor (40, 50);
    EXPECT_EQ (narrow.buttons[SelectorSelector::modTab].getWidth(), 0) << "right halves under 5 pixels get no width";
}

namespace
{
class SelectorPanelTest : public vx::test::SelectorPanelFixture
{
};

// isVisible converts to 0 or 1, so the sum is the number of shown selectors.
int visibleSelectors (SelectorSelector& panel)
{
    int count = 0;
    for (int tab = 0; tab < SelectorSelector::numTabs; ++tab)
        count += panel.getSelector (tab).isVisible();
    return count;
}
} // namespace

TEST_F (SelectorPanelTest, TabsCarryTheirTextsAndTooltips)
{
    // Indexed by tab number, so the order must match SelectorSelector::tabs().
    const std::pair<const char*, const char*> expected[] = {
        { "Notes", "Set the probability for different note pitches. You can select from different chords and scales." },
        { "Velocity", "Set the probability for changes in velocity." },
        { "Octave", "Set the probability for different octaves." },
        { "Poly", "Set the probability for polyphony." },
        { "Length", "Set the probability for different length notes." },
        { "CC 1", "Set the probability for cc 1" }, { "CC 2", "Set the probability for cc 2" },
        { "CC 3", "Set the probability for cc 3" }, { "CC 4", "Set the probability for cc 4" },
        { "CC 5", "Set the probability for cc 5" }, { "CC 6", "Set the probability for cc 6" },
        { "CC 7", "Set the probability for cc 7" }, { "CC 8", "Set the probability for cc 8" },
        { "Mod", "Set the probability for modulation wheel changes." },
        { "Pitch", "Set the probability for pitch bend changes." },
    };

    for (int tab = 0; tab < SelectorSelector::numTabs; ++tab)
    {
        auto& button = panel.getTabButton (tab);
        EXPECT_EQ (button.getButtonText(), expected[tab].first) << tab;
        EXPECT_EQ (button.getTooltip(), expected[tab].second) << expected[tab].first;
        EXPECT_EQ (button.getBounds(), SelectorSelector::layoutFor (780, 215).buttons[(size_t) tab]) << expected[tab].first;
        // Every selector takes the same bounds; only visibility tells them apart.
        EXPECT_EQ (panel.getSelector (tab).getBounds(), Rect (158, 2, 464, 211)) << expected[tab].first;
    }
}

TEST_F (SelectorPanelTest, AClickedTabShowsItsEditorAloneAndStaysSelected)
{
    EXPECT_EQ (panel.getShownTab(), SelectorSelector::notesTab);
    EXPECT_TRUE (panel.getSelector (SelectorSelector::notesTab).isVisible());
    EXPECT_TRUE (panel.getTabButton (SelectorSelector::notesTab).getToggleState());

    // Clicking 14 twice more checks that a click on the already-selected tab leaves it selected
    // instead of toggling it off.
    for (int tab : { 4, 1, 2, 3, 7, 13, 14, 0, 14, 14 })
    {
        panel.getTabButton (tab).triggerClick();
        // JUCE handles triggerClick asynchronously, so the click only takes effect once pending
        // messages are run.
        vx::test::runPendingMessages();

        EXPECT_TRUE (panel.getSelector (tab).isVisible()) << tab;
        EXPECT_EQ (visibleSelectors (panel), 1) << tab;
        for (int other = 0; other < SelectorSelector::numTabs; ++other)
            EXPECT_EQ (panel.getTabButton (other).getToggleState(), other == tab) << "after " << tab << ": " << other;
    }
}

TEST_F (SelectorPanelTest, TriggerModeGreysOutTheTabsItDoesNotUseButKeepsTheEditorOnShow)
{
    // Length is chosen because trigger mode greys it, so this checks that the shown editor stays
    // up even when its own tab is disabled.
    panel.showTab (SelectorSelector::lengthTab);
    setLoopMode (Vorlix3AudioProcessor::modeTrigger);

    // Through the panel's own timer.
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return ! panel.getTabButton (SelectorSelector::lengthTab).isEnabled(); }));

    const juce::StringArray greyed { "Length", "Poly", "CC 1", "CC 2", "CC 3", "CC 4", "CC 5", "CC 6", "CC 7", "CC 8", "Mod", "Pitch" };
    for (int tab = 0; tab < SelectorSelector::numTabs; ++tab)
    {
        auto& button = panel.getTabButton (tab);
        EXPECT_EQ (button.isEnabled(), ! greyed.contains (button.getButtonText())) << button.getButtonText();
    }
    EXPECT_TRUE (panel.getLengthSelector().isVisible());
    EXPECT_EQ (panel.getShownTab(), SelectorSelector::lengthTab);

    for (int mode : { Vorlix3AudioProcessor::modeLoop, Vorlix3AudioProcessor::modeFreestyle, Vorlix3AudioProcessor::modeOff })
    {
        setLoopMode (mode);
        // Called directly, so the timer need not run for the re-enabled state to show.
        panel.updateTabsForMode();
        for (int tab = 0; tab < SelectorSelector::numTabs; ++tab)
            EXPECT_TRUE (panel.getTabButton (tab).isEnabled()) << "mode " << mode << " tab " << tab;
    }
}

TEST_F (SelectorPanelTest, SendControllerRequestsReachTheAudioThreadOnlyForTheEightLanes)
{
    // Lanes are numbered from 0 while the message names count from 1, so "cc.8" reaches lane 7 and
    // "cc.3" reaches lane 2.
    fixture.processor.getLane (7).setControllerNumber (42);
    fixture.processor.getLane (2).setControllerNumber (74);
    // With the transport stopped, processBlock drains the queue, one block per case, so each case
    // sees only its own request.
    fixture.host.transport.stop();

    struct Case
    {
        const char* message;
        std::vector<int> expectedControllers;
    };
    const Case cases[] = {
        { "SendCC cc.8", { 42 } },
        { "SendCC cc.3", { 74 } },
        { "SendCC mod", {} },
        { "SendCC pitch", {} },
        { "SendCC cc.9", {} },
        { "Refresh cc.3", {} },
    };

    for (const auto& c : cases)
    {
        panel.actionListenerCallback (c.message);
        std::vector<int> sent;
        // Only controller events with value 10 are counted, the value these requests carry in the
        // host's output.
        for (const auto& event : fixture.host.processBlock())
            if (event.message.isController() && event.message.getControllerValue() == 10)
                sent.push_back (event.message.getControllerNumber());
        EXPECT_EQ (sent, c.expectedControllers) << c.message;
    }
}

TEST_F (SelectorPanelTest, AFullQueueDropsTheRequestWithALogLine)
{
    // One block runs while playing, so the processor sees the transport running before requests
    // are queued.
    fixture.host.transport.play();
    fixture.host.processBlock();

    // While the host plays nothing empties the queue: it fills up and then refuses, with one log
    // line per refusal and none for what it takes.
    vx::test::ScopedLogCapture log;
    int accepted = 0;
    // The 1000 bound only stops the loop if the queue never refuses. Controller numbers wrap at
    // 128 to stay valid.
    while (accepted < 1000 && fixture.processor.queueLearnController (accepted % 128))
        ++accepted;
    EXPECT_GE (accepted, 64);
    EXPECT_LT (accepted, 1000);
    EXPECT_FALSE (fixture.processor.queueLearnController (5));

    const auto lines = log.getLines();
    // There are two refusals: the one that ended the loop and the explicit call just above.
    ASSERT_EQ (lines.size(), 2);
    for (auto& line : lines)
        EXPECT_TRUE (line.startsWith ("ERROR: ")) << line;

    fixture.host.transport.stop();
    int sent = 0;
    // Every controller event counts here, so a dropped request that still got sent would show as a
    // mismatch with accepted.
    for (const auto& event : fixture.host.processBlock())
        sent += event.message.isController() ? 1 : 0;
    EXPECT_EQ (sent, accepted) << "the queued requests are all sent, the dropped one is not";
    EXPECT_TRUE (fixture.processor.queueLearnController (5)) << "an emptied queue takes requests again";
}
