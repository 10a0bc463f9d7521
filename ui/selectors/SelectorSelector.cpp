/*
 * Lays out a three-column panel: tab buttons on the left and right, and every editor stacked in
 * the middle with only the current tab's editor visible. The static tab table fixes each button's
 * column, row and half, and layoutFor turns this into rectangles. The constructor maps each tab
 * index to its editor in the same order, so button i and selectorOf[i] belong together. A timer
 * polls the loop mode and enables or disables the tabs that Trigger mode leaves out. The eight CC
 * editors send learn requests as action messages, which are passed on to the processor here.
 */
#include "ui/selectors/SelectorSelector.h"
#include "core/Vorlix3AudioProcessor.h"

namespace
{
constexpr int tabCheckIntervalMs = 100;
constexpr int inset = 2;
} // namespace

const std::vector<SelectorSelector::TabInfo>& SelectorSelector::tabs()
{
    // Built once on the first call and shared after that. Its order must match the Tab enum,
    // because tabs are looked up by index.
    static const auto all = []
    {
        std::vector<TabInfo> list {
            { "Notes", "Set the probability for different note pitches. You can select from different chords and scales.",
              false, 0, 0, true },
            { "Velocity", "Set the probability for changes in velocity.", false, 1, 0, true },
            { "Octave", "Set the probability for different octaves.", false, 2, 0, true },
            { "Poly", "Set the probability for polyphony.", false, 3, 0, false },
            { "Length", "Set the probability for different length notes.", false, 4, 0, false },
        };

        for (int lane = 1; lane <= 8; ++lane)
        {
            const auto text = "CC " + juce::String (lane);
            // Lanes 1-4 take rows 0-3 of the left half and lanes 5-8 the same rows of the right
            // half: lane 6 gives row 1, half 1.
            list.push_back ({ text, "Set the probability for " + text.toLowerCase(), true, (lane - 1) % 4,
                              (lane - 1) / 4, false });
        }

        list.push_back ({ "Mod", "Set the probability for modulation wheel changes.", true, 4, 0, false });
        list.push_back ({ "Pitch", "Set the probability for pitch bend changes.", true, 4, 1, false });
        return list;
    }();
    return all;
}

SelectorSelector::Layout SelectorSelector::layoutFor (int w, int h) noexcept
{
    Layout layout;
    // Worked for w = 1000: the left column spans 0-200, the middle starts at 200 with width 600,
    // and the right column spans 800-1000.
    const auto fifth = (int) (0.2 * w), fourFifths = (int) (0.8 * w);
    layout.leftColumn = { 0, 0, w - fourFifths, h };
    layout.middle = { fifth, 0, juce::jmax (0, w - fifth) - fifth, h };
    layout.rightColumn = { fourFifths, 0, juce::jmax (0, w - fourFifths), h };
    layout.selector = { layout.middle.getX() + inset, inset, juce::jmax (0, layout.middle.getWidth() - 2 * inset),
                        juce::jmax (0, h - 2 * inset) };

    // Five rows of equal, truncated height: h = 402 gives 80 px rows.
    const auto rowHeight = (int) (h / 5.0);
    const auto& right = layout.rightColumn;
    const auto halfWidth = right.getWidth() / 2;
    // Below 5 px per half, the right buttons get zero width instead of a negative width.
    const auto rightButtonWidth = halfWidth < 5 ? 0 : halfWidth - 2 * inset;

    for (size_t i = 0; i < (size_t) numTabs; ++i)
    {
        const auto& tab = tabs()[i];
        // With 80 px rows, row 2 starts at y = 162 and is 76 px tall.
        const auto y = tab.row * rowHeight + inset;
        const auto height = juce::jmax (0, rowHeight - 2 * inset);

        if (tab.rightColumn)
            layout.buttons[i] = { right.getX() + tab.half * halfWidth + inset, y, rightButtonWidth, height };
        else
            layout.buttons[i] = { layout.leftColumn.getX() + inset, y,
                                  juce::jmax (0, layout.leftColumn.getWidth() - 2 * inset), height };
    }

    return layout;
}

SelectorSelector::SelectorSelector (Vorlix3AudioProcessor& p, juce::AudioProcessorValueTreeState& state)
    : processor (p),
      loopMode (state.getRawParameterValue ("loopMode")),
      velocity (state),
      octave (state),
      notes (state),
      length (state),
      poly (state),
      mod (state, "mod", p.getLane (8)),
      pitch (state, "pitch", p.getLane (9))
{
    // Processor lanes 0-7 feed the eight CC editors; lanes 8 and 9 were already given to mod and
    // pitch.
    for (size_t lane = 0; lane < controllers.size(); ++lane)
        controllers[lane] = std::make_unique<CCSelector> (state, "cc." + juce::String (lane + 1), p.getLane ((int) lane));

    // Sets the first five tabs in enum order; the remaining entries are filled just below.
    selectorOf = { &notes, &velocity, &octave, &poly, &length };
    for (size_t lane = 0; lane < controllers.size(); ++lane)
        selectorOf[(size_t) firstControllerTab + lane] = controllers[lane].get();
    selectorOf[modTab] = &mod;
    selectorOf[pitchTab] = &pitch;

    notes.setComponentID ("notesSelector");
    for (size_t lane = 0; lane < controllers.size(); ++lane)
    {
        controllers[lane]->setComponentID ("cc" + juce::String (lane + 1) + "Selector");
        // Only the eight CC editors are listened to, so only they can request MIDI learn here.
        controllers[lane]->addActionListener (this);
    }
    mod.setComponentID ("modSelector");
    pitch.setComponentID ("pitchSelector");

    for (const auto& tab : tabs())
    {
        auto* button = buttons.add (new juce::TextButton (tab.text));
        button->setComponentID ("tab" + tab.text.removeCharacters (" "));
        button->setTooltip (tab.tooltip);
        // A click toggles a button's state, but showTab resets every toggle so only the shown
        // tab's button stays on.
        button->setClickingTogglesState (true);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    for (auto* selector : selectorOf)
        addChildComponent (selector);

    mod.configureLaneKind (CCSelector::modulationLane);
    pitch.configureLaneKind (CCSelector::pitchBendLane);

    showTab (notesTab);
    startTimer (tabCheckIntervalMs);
}

SelectorSelector::~SelectorSelector()
{
    // The timer is stopped first, so no callback runs during teardown.
    stopTimer();
    for (auto& controller : controllers)
        controller->removeActionListener (this);
    for (auto* button : buttons)
        button->removeListener (this);
}

CCSelector& SelectorSelector::getControllerSelector (int lane) noexcept
{
    jassert (juce::isPositiveAndBelow (lane, 10));
    // An out-of-range lane triggers an assertion in debug builds and is clamped to 0-7 otherwise,
    // so -1 gives cc.1.
    return lane == 8 ? mod : lane == 9 ? pitch : *controllers[(size_t) juce::jlimit (0, 7, lane)];
}

void SelectorSelector::resized()
{
    const auto layout = layoutFor (getWidth(), getHeight());

    for (auto* selector : selectorOf)
        selector->setBounds (layout.selector);

    for (int i = 0; i < numTabs; ++i)
        buttons[i]->setBounds (layout.buttons[(size_t) i]);
}

void SelectorSelector::showTab (int tab)
{
    // Ignores -1, which buttonClicked passes for a button that is not in the list.
    if (! juce::isPositiveAndBelow (tab, (int) numTabs))
        return;

    for (int i = 0; i < numTabs; ++i)
    {
        // Everything is hidden and untoggled first, so only the requested tab stays on even if a
        // click toggled another button.
        selectorOf[(size_t) i]->setVisible (false);
        buttons[i]->setToggleState (false, juce::dontSendNotification);
    }

    selectorOf[(size_t) tab]->setVisible (true);
    // dontSendNotification keeps these toggle changes from calling buttonClicked again.
    buttons[tab]->setToggleState (true, juce::dontSendNotification);
    shownTab = tab;
}

void SelectorSelector::buttonClicked (juce::Button* button)
{
    showTab (buttons.indexOf (dynamic_cast<juce::TextButton*> (button)));
}

void SelectorSelector::updateTabsForMode()
{
    // The float parameter is rounded to the nearest mode index before the comparison.
    const auto trigger = juce::roundToInt (loopMode->load (std::memory_order_relaxed)) == Vorlix3AudioProcessor::modeTrigger;

    for (int i = 0; i < numTabs; ++i)
        if (! tabs()[(size_t) i].usedByTrigger)
            buttons[i]->setEnabled (! trigger);
}

void SelectorSelector::timerCallback()
{
    updateTabsForMode();
}

void SelectorSelector::actionListenerCallback (const juce::String& message)
{
    if (! message.startsWith ("SendCC"))
        return;

    // The text after the first dot is the lane number: "SendCC cc.3" gives 3.
    const auto lane = message.fromFirstOccurrenceOf (".", false, false).getIntValue();

    if (lane >= 1 && lane <= 8)
        processor.queueLearnController (processor.getLane (lane - 1).getControllerNumber());
}
