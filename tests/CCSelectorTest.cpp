/*
 * Tests for the controller menu and for the controller lanes of the selector panel. The menu's
 * static helpers are checked for layout, item ids and controller names. Lane checks cover pixel
 * layout, parameter bindings, and the reduced forms of the mod and pitch lanes. A chosen menu item
 * id goes through handleControllerMenuResult into the "cc.N.cc" tree property. The processor lane
 * and the button text must then agree with that property, whether the change came from the menu,
 * another thread or a replaced state. Send MIDI Learn goes out as an action message to the panel.
 * The host emits it only after the transport stops.
 */
#include "SelectorPanelFixture.h"
#include "TestSupport.h"
#include "host/VXMessagePump.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/selectors/ControllerMenu.h"
#include "ui/selectors/SelectorSelector.h"

#include <gtest/gtest.h>

#include <set>

#include <thread>

using Rect = juce::Rectangle<int>;

TEST (ControllerMenu, FourRangesOfNamedControllersThenSendMidiLearn)
{
    // 74 is the current controller, so its entry and its range should come out ticked.
    const auto menu = ControllerMenu::build (74);

    juce::StringArray ranges;
    int controller = 0;
    bool learnLast = false;
    for (juce::PopupMenu::MenuItemIterator top (menu); top.next();)
    {
        const auto& item = top.getItem();
        // This is reassigned for every top-level item, so it stays true only if the very last item
        // is the learn entry.
        learnLast = item.itemID == ControllerMenu::sendLearnId && item.text == "Send MIDI Learn" && item.subMenu == nullptr;
        if (item.subMenu == nullptr)
            continue;

        ranges.add (item.text);
        EXPECT_EQ (item.isTicked, item.text == "64-95") << item.text << ": the range holding the current controller";
        int inRange = 0;
        // controller keeps counting across the submenus, so ids and names are checked as one run
        // from 0 to 127, each id being the controller plus 10.
        for (juce::PopupMenu::MenuItemIterator it (*item.subMenu); it.next(); ++inRange, ++controller)
        {
            const auto& entry = it.getItem();
            EXPECT_EQ (entry.itemID, controller + 10) << controller;
            EXPECT_EQ (entry.text, ControllerMenu::nameOf (controller));
            EXPECT_EQ (entry.isTicked, controller == 74) << controller;
            EXPECT_EQ (ControllerMenu::controllerOf (entry.itemID), controller);
        }
        EXPECT_EQ (inRange, 32) << item.text;
    }

    EXPECT_EQ (ranges, juce::StringArray ({ "0-31", "32-63", "64-95", "96-127" }));
    EXPECT_EQ (controller, 128);
    EXPECT_TRUE (learnLast) << "\"Send MIDI Learn\" (id 1000) closes the menu";
    // Ids that map to no controller, such as the learn id or the 0 of a dismissed menu, give -1.
    EXPECT_EQ (ControllerMenu::controllerOf (ControllerMenu::sendLearnId), -1);
    EXPECT_EQ (ControllerMenu::controllerOf (0), -1);
}

TEST (ControllerMenu, NamesAreTrimmedAndNumberedAsTheControllersTheyName)
{
    // The exact names must match these strings character for character, including their spelling.
    const std::pair<int, const char*> spotChecks[] = {
        { 0, "0 - Bank Select" },
        { 2, "2 - Breath Contoller" },
        { 15, "15 - Undefined" },
        { 16, "16 - General Purpose #1" },
        { 19, "19 - General Purpose #4" },
        { 31, "31 - Undefined" },
        { 32, "32 - LSB Controller #1" },
        { 63, "63 - LSB Controller #32" },
        { 70, "70 - Sound Controller #1 (Sound Variation)" },
        { 74, "74 - Sound Controller #5 (Brightness)" },
        { 75, "75 - Sound Controller #6 (No Default)" },
        { 79, "79 - Sound Controller #10 (No Default)" },
        { 80, "80 - General Purpose #5" },
        { 83, "83 - General Purpose #8" },
        { 90, "90 - Undefined" },
        { 91, "91 - FX #1 (Reverb)" },
        { 95, "95 - FX #5 (Phaser)" },
        { 98, "98 - Non-Registered Parameter Number LSB" },
        { 99, "99 - Non-Registered Parameter Number MSB" },
        { 101, "101 - Registered Parameter Number MSB" },
        { 120, "120 - Undefined" },
        { 127, "127 - Poly On (Mono Off)" },
    };
    for (auto [number, name] : spotChecks)
        EXPECT_EQ (ControllerMenu::nameOf (number), name) << number;

    for (int c = 0; c < 128; ++c)
    {
        const auto name = ControllerMenu::nameOf (c);
        EXPECT_TRUE (name.startsWith (juce::String (c) + " - ")) << name;
        EXPECT_EQ (name, name.trim()) << c;
        EXPECT_FALSE (name.containsAnyOf ("\t\n")) << c;
        // Being longer than the "c - " prefix means every controller has some name text after it.
        EXPECT_GT (name.length(), juce::String (c).length() + 3) << c;
    }

    // Numbers outside 0 to 127 have no name.
    EXPECT_TRUE (ControllerMenu::nameOf (-1).isEmpty());
    EXPECT_TRUE (ControllerMenu::nameOf (128).isEmpty());
}

namespace
{
// Fixture whose lanes are the panel's controller selectors, indexed from 0 like the processor's
// lanes.
class CCSelectorTest : public vx::test::SelectorPanelFixture
{
protected:
    CCSelector& lane (int index) { return panel.getControllerSelector (index); }

    /** The learn messages (controller value 10) of the next block. */
    std::vector<int> learnControllersOfNextBlock()
    {
        std::vector<int> sent;
        // This runs one host block. Controller messages with any other value are ignored, and the
        // learn messages keep the order the block gives them.
        for (const auto& event : fixture.host.processBlock())
            if (event.message.isController() && event.message.getControllerValue() == 10)
                sent.push_back (event.message.getControllerNumber());
        return sent;
    }
};

// Keeps every action message a lane broadcasts, in arrival order, so a test can compare them with
// one expected list.
struct ActionLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};
} // namespace

TEST_F (CCSelectorTest, ALaneShowsItsCurveChancesGlideAndController)
{
    auto& cc = lane (2);
    // Lane 2 (prefix "cc.3") is checked at exact pixel bounds inside the panel.
    ASSERT_EQ (cc.getBounds(), Rect (158, 2, 464, 211));
    EXPECT_EQ (cc.getPrefix(), "cc.3");

    EXPECT_EQ (cc.getWrapper().getBounds(), Rect (10, 10, 444, 138));
    EXPECT_EQ (cc.getWrapper().getPrefix(), "cc.3");
    EXPECT_EQ (cc.getChanceLabel().getBounds(), Rect (10, 153, 111, 20));
    EXPECT_EQ (cc.getGlideLabel().getBounds(), Rect (232, 153, 111, 20));

    const auto textWidth = [] (juce::Label& l) { return (int) l.getFont().getStringWidthFloat (l.getText()); };
    // Each slider starts 15 px after its label's text. For example, the chance slider's x is 10 +
    // width("Chance") + 15.
    EXPECT_EQ (cc.getChanceSlider().getBounds(), Rect (10 + textWidth (cc.getChanceLabel()) + 15, 153, 111, 20));
    EXPECT_EQ (cc.getGlideSlider().getBounds(), Rect (232 + textWidth (cc.getGlideLabel()) + 15, 153, 111, 20));
    EXPECT_LE (cc.getChanceSlider().getRight(), cc.getGlideLabel().getX()) << "the chance slider stops short of the next label";

    EXPECT_EQ (cc.getControllerButton().getBounds(), Rect (10, 177, 149, 24));
    EXPECT_EQ (cc.getGlideDefaultToggle().getBounds(), Rect (158, 177, 149, 24));
    EXPECT_EQ (cc.getDefaultValueSlider().getBounds(), Rect (306, 177, 149, 24));

    struct SliderCase
    {
        ParameterSlider& slider;
        const char* id;
        const char* tooltip;
    };
    // All three sliders are bound to the lane's own parameters. Each is horizontal with no text
    // box and ranges from 0 to 127.
    const SliderCase sliders[] = {
        { cc.getChanceSlider(), "cc.3.c", "Set the probabilty of a CC occuring." },
        { cc.getGlideSlider(), "cc.3.g", "Set the probabilty of the CC change being a slide." },
        { cc.getDefaultValueSlider(), "cc.3.d", "Set the value of the default value of a slide, if the default slide is activated." },
    };
    for (const auto& s : sliders)
    {
        EXPECT_EQ (s.slider.getParameterId(), s.id);
        EXPECT_EQ (s.slider.getTooltip(), s.tooltip) << s.id;
        EXPECT_EQ (s.slider.getSliderStyle(), juce::Slider::LinearHorizontal) << s.id;
        EXPECT_EQ (s.slider.getTextBoxPosition(), juce::Slider::NoTextBox) << s.id;
        EXPECT_EQ (s.slider.getMinimum(), 0.0) << s.id;
        EXPECT_EQ (s.slider.getMaximum(), 127.0) << s.id;
    }

    EXPECT_EQ (cc.getChanceLabel().getText(), "Chance");
    EXPECT_EQ (cc.getGlideLabel().getText(), "Glide Chance");
    EXPECT_EQ (cc.getGlideDefaultToggle().getButtonText(), "Glide Default Value: ");
    EXPECT_EQ (cc.getGlideDefaultToggle().getTooltip(), "Set whether a slide should start at a pre-determined value.");
    EXPECT_EQ (cc.getControllerButton().getTooltip(),
               "Change the CC controller number that this CC will send. You can also use this to send a value to a synth for MIDI learn.");

    // The toggle is the lane's glide default switch.
    cc.getGlideDefaultToggle().triggerClick();
    vx::test::runPendingMessages();
    // The click reaches the parameter only after pending messages run. A nonzero "cc.3.de" must
    // match the toggle's state.
    EXPECT_EQ (state().getRawParameterValue ("cc.3.de")->load() != 0.0f, cc.getGlideDefaultToggle().getToggleState());
}

TEST_F (CCSelectorTest, ModAndPitchAreReducedForms)
{
    struct Case
    {
        int lane;
        const char* prefix;
        bool button, glideDefault;
    };
    // Lanes 0 and 7 are full lanes. "mod" hides only the controller button, and "pitch" hides the
    // button and the glide default controls.
    const Case cases[] = {
        { 0, "cc.1", true, true },
        { 7, "cc.8", true, true },
        { 8, "mod", false, true },
        { 9, "pitch", false, false },
    };

    for (const auto& c : cases)
    {
        auto& cc = lane (c.lane);
        EXPECT_EQ (cc.getPrefix(), c.prefix);
        EXPECT_EQ (cc.getControllerButton().isVisible(), c.button) << c.prefix;
        EXPECT_EQ (cc.getGlideDefaultToggle().isVisible(), c.glideDefault) << c.prefix;
        EXPECT_EQ (cc.getDefaultValueSlider().isVisible(), c.glideDefault) << c.prefix;
        EXPECT_TRUE (cc.getChanceSlider().isVisible()) << c.prefix;
        EXPECT_TRUE (cc.getGlideSlider().isVisible()) << c.prefix;
        EXPECT_TRUE (cc.getWrapper().isVisible()) << c.prefix;
        EXPECT_EQ (cc.getWrapper().getPrefix(), c.prefix);
    }

    EXPECT_EQ (lane (8).getControllerNumber(), 1) << "the modulation wheel";
    // The mod lane sends controller 1 without storing a number, and the pitch lane stores none
    // either.
    EXPECT_FALSE (state().state.hasProperty ("mod.cc"));
    EXPECT_FALSE (state().state.hasProperty ("pitch.cc"));
}

TEST_F (CCSelectorTest, ControllerMenuResultsChangeTheLaneOrAskForLearn)
{
    auto& cc = lane (2);
    ActionLog actions;
    cc.addActionListener (&actions);
    const auto initial = cc.getControllerNumber();
    EXPECT_EQ (cc.getControllerButton().getButtonText(), "Current CC: " + juce::String (initial));
    EXPECT_EQ ((int) state().state["cc.3.cc"], initial) << "the button shows the stored number";

    struct Case
    {
        int itemId;
        int expectedController;
        const char* expectedAction;
    };
    // The cases run in order, each starting from the number the previous one left. 84 - 10 = 74. A
    // dismissed menu (0) and an unknown id (500) change nothing. 1000 only sends "SendCC cc.3". 10
    // gives 0, and 137 - 10 = 127.
    const Case cases[] = {
        { 84, 74, nullptr },
        { 0, 74, nullptr },   // dismissed
        { 500, 74, nullptr }, // no such item
        { 1000, 74, "SendCC cc.3" },
        { 10, 0, nullptr },
        { 137, 127, nullptr },
    };

    for (const auto& c : cases)
    {
        actions.messages.clear();
        cc.handleControllerMenuResult (c.itemId);
        vx::test::runPendingMessages();

        EXPECT_EQ (cc.getControllerNumber(), c.expectedController) << c.itemId;
        EXPECT_EQ (cc.getControllerButton().getButtonText(), "Current CC: " + juce::String (c.expectedController)) << c.itemId;
        // The button, the tree property and the processor's lane must agree after every result.
        EXPECT_EQ ((int) state().state["cc.3.cc"], c.expectedController) << c.itemId;
        EXPECT_EQ (fixture.processor.getLane (2).getControllerNumber(), c.expectedController) << c.itemId;
        EXPECT_EQ (actions.messages, c.expectedAction != nullptr ? juce::StringArray (c.expectedAction) : juce::StringArray())
            << c.itemId;
    }

    cc.removeActionListener (&actions);
}

TEST_F (CCSelectorTest, SendMidiLearnLeavesAsOneControllerMessageOnceTheHostStops)
{
    // The loop is turned off, so the only controller messages that can carry value 10 are learn
    // messages. Item 84 then sets lane 4 to controller 74.
    setLoopMode (Vorlix3AudioProcessor::modeOff);
    auto& cc = lane (4);
    cc.handleControllerMenuResult (74 + ControllerMenu::itemIdOffset);

    fixture.host.transport.play();
    cc.handleControllerMenuResult (ControllerMenu::sendLearnId);
    vx::test::runPendingMessages(); // the action message reaches the panel

    for (int block = 0; block < 3; ++block)
        EXPECT_TRUE (learnControllersOfNextBlock().empty()) << "nothing while the host plays, block " << block;

    fixture.host.transport.stop();
    // Once stopped, exactly one learn message goes out, for the lane's controller 74, and the next
    // block has none.
    EXPECT_EQ (learnControllersOfNextBlock(), std::vector<int> { 74 });
    EXPECT_TRUE (learnControllersOfNextBlock().empty()) << "sent once";

    // Mod and Pitch have no learn button; their messages would be ignored.
    lane (8).handleControllerMenuResult (ControllerMenu::sendLearnId);
    vx::test::runPendingMessages();
    EXPECT_TRUE (learnControllersOfNextBlock().empty());
}

TEST_F (CCSelectorTest, TheControllerNumberFollowsTheTreeOnTheMessageThread)
{
    auto& cc = lane (1);
    cc.handleControllerMenuResult (20 + ControllerMenu::itemIdOffset);
    ASSERT_EQ (cc.getControllerButton().getButtonText(), "Current CC: 20");

    // A host restoring its project on another thread.
    std::thread ([this] { state().state.setProperty ("cc.2.cc", 99, nullptr); }).join();
    EXPECT_EQ (cc.getControllerButton().getButtonText(), "Current CC: 20") << "nothing was changed from the other thread";
    EXPECT_TRUE (vx::test::runMessagesUntil ([&] { return cc.getControllerButton().getButtonText() == "Current CC: 99"; }));
    EXPECT_EQ (cc.getControllerNumber(), 99);

    // A whole new state (a preset).
    auto replacement = state().copyState();
    replacement.setProperty ("cc.2.cc", 7, nullptr);
    // Replacing the whole state must also reach the button and the lane after one round of pending
    // messages.
    state().replaceState (replacement);
    vx::test::runPendingMessages();
    EXPECT_EQ (cc.getControllerButton().getButtonText(), "Current CC: 7");
    EXPECT_EQ (cc.getControllerNumber(), 7);
}

TEST_F (CCSelectorTest, ALaneWithoutItsNumberInTheStateShowsTheNumberItSends)
{
    // A state without the lanes' numbers (saved before lanes kept them): each lane sends the one it has.
    auto replacement = state().copyState();
    // All eight numbered lanes lose their stored number before the state is replaced.
    for (int n = 1; n <= 8; ++n)
        replacement.removeProperty ("cc." + juce::String (n) + ".cc", nullptr);
    state().replaceState (replacement);
    vx::test::runPendingMessages();

    for (int index = 0; index < 8; ++index)
    {
        const auto sent = fixture.processor.getLane (index).getControllerNumber();
        // Each lane keeps a nonzero number it already had, and its button and selector show that
        // same number.
        EXPECT_NE (sent, 0) << "lane " << index + 1;
        EXPECT_EQ (lane (index).getControllerButton().getButtonText(), "Current CC: " + juce::String (sent)) << "lane " << index + 1;
        EXPECT_EQ (lane (index).getControllerNumber(), sent) << "lane " << index + 1;
    }

    // And it is the number the lane's controllers go out with.
    const auto setParameter = [this] (const juce::String& id, float value)
    {
        auto* parameter = state().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    // Only lane 3 (index 2) gets full chance, and every other lane, mod included, gets none. So
    // every controller message in the generated loop must come from lane index 2.
    for (int n = 1; n <= 8; ++n)
        setParameter ("cc." + juce::String (n) + ".c", n == 3 ? 127.0f : 0.0f);
    setParameter ("mod.c", 0.0f);
    std::set<int> controllers;
    for (const auto* e : fixture.processor.getLoopGenerator().generateLoop (nullptr, 3))
        if (e->message.isController())
            controllers.insert (e->message.getControllerNumber());
    ASSERT_FALSE (controllers.empty());
    EXPECT_EQ (controllers, std::set<int> { fixture.processor.getLane (2).getControllerNumber() });
    EXPECT_EQ (lane (2).getControllerButton().getButtonText(), "Current CC: " + juce::String (*controllers.begin()));
}

TEST_F (CCSelectorTest, ACurveChangedOnAnotherThreadIsDrawnFromTheMessageThread)
{
    // Showing the lane's tab makes its envelope the one on screen before the curve changes.
    panel.showTab (SelectorSelector::firstControllerTab + 3);
    auto& envelope = lane (3).getWrapper().getEnvelope();
    vx::test::runPendingMessages();

    // A four-node curve is written from a worker thread. The envelope must redraw with four
    // squares once messages run, with the second node near x = 0.3.
    std::thread ([this] { state().state.setProperty ("cc.4.n", "[[0, 0.2], [0.3, 0.8], [0.6, 0.4], [1, 0.9]]", nullptr); }).join();
    EXPECT_TRUE (vx::test::runMessagesUntil ([&] { return envelope.getNumSquares() == 4; }));
    EXPECT_NEAR (envelope.nodes()[1].x, 0.3, 0.02);
}
