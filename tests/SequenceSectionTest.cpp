/*
 * Tests the sequence section of the editor against a live processor fixture: history walking with
 * Prev and Next, locking of buttons and clip slots outside Loop mode, loop-length snapping, the
 * Regenerate menu, MIDI file drops and drags, exports, the play head, layout at zero size, and the
 * key box. Each test drives the section through its public handlers, fake mouse events or real
 * desktop gestures, and then checks the processor's parameters, state tree and history. Many
 * changes reach the section only through the message loop, so tests run pending messages or poll
 * with runMessagesUntil before asserting. Fake drags and file choosers stand in for the operating
 * system.
 */
#include "MidiTestFiles.h"
#include "ScopedXErrorsIgnored.h"
#include "TestSupport.h"
#include "host/VXMouse.h"
#include "core/VXToastBoard.h"
#include "platform/VXAppPaths.h"
#include "presets/VXMidiFiles.h"
#include "ui/sequence/DrawerGeometry.h"
#include "ui/sequence/RegenerateMenu.h"
#include "ui/sequence/KeyCombo.h"
#include "ui/sequence/SequenceSection.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace
{
class SequenceSectionTest : public ::testing::Test, protected vx::test::ProcessorFixture
{
protected:
    // Gives the section a real size so its children have a layout, then plays one block and
    // updates the drawer so that it starts from the processor's current state.
    void SetUp() override
    {
        section.setBounds (0, 0, 780, 220);
        host.processBlock();
        drawer().update();
    }

    SequenceDrawer& drawer() { return section.getDrawer(); }

    // Looks up a child by component ID. A missing ID fails the test with that ID in the message
    // before the reference is returned.
    juce::Component& child (const juce::String& id)
    {
        auto* found = section.findChildWithID (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // Clicks a button as the program would and runs the queued messages, so that any asynchronous
    // work the click posts has finished before the test checks results.
    void click (const juce::String& id)
    {
        dynamic_cast<juce::Button&> (child (id)).triggerClick();
        vx::test::runPendingMessages();
    }

    // Reads the raw parameter value in its own units, such as beats or a mode number, not the 0 to
    // 1 form the host sees.
    float value (const char* id) { return processor.getParameterState().getRawParameterValue (id)->load(); }

    // Converts a value in the parameter's own units to 0..1 and sets it through the host path, so
    // listeners react as they would to automation.
    void set (const char* id, float v)
    {
        auto* parameter = processor.getParameterState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
    }

    /** Plays a block in the mode, so the drawer sees it, and lets the section's timer run. */
    void playInMode (int mode)
    {
        // The mode is only a parameter until a block is processed; the drawer reads the mode the
        // processor last played, and section.update() then refreshes the enabled states.
        set ("loopMode", (float) mode);
        host.processBlock();
        drawer().update();
        section.update();
    }

    juce::String currentText() { return vx::sequenceToText (processor.getCurrentSequence()); }

    // Builds a loop of notes on channel 1 at velocity 100. Each note lasts 400 ticks and starts
    // 480 ticks after the previous one, so { 60, 64, 67 } starts at 0, 480 and 960.
    static vx::Sequence loopOf (std::initializer_list<int> notes)
    {
        vx::SequenceBuilder b;
        double t = 0.0;
        for (int note : notes)
        {
            b.add (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), t);
            b.add (juce::MidiMessage::noteOff (1, note), t + 400.0);
            t += 480.0;
        }
        return b.build();
    }

    /** Replaces the operating system's drag: records each drag and keeps it running until ended. */
    struct DragRecorder
    {
        // Every file path handed to a drag, in order, across all drags started through this
        // recorder.
        juce::StringArray files;
        // The pending "drag ended" callbacks. A drag counts as running until its callback is
        // called.
        std::vector<std::function<void()>> endings;

        // Returns a drag starter that captures this recorder, so the recorder must outlive any
        // component that is given it.
        MidiDragOut::StartDrag start()
        {
            return [this] (const juce::StringArray& f, juce::Component*, std::function<void()> ended)
            {
                files.addArray (f);
                endings.push_back (std::move (ended));
                return true;
            };
        }

        // std::exchange clears each callback before calling it, so every ending runs at most once
        // even if endAll is called again.
        void endAll()
        {
            for (auto& e : endings)
                if (e != nullptr)
                    std::exchange (e, nullptr)();
        }

        // Ends any drag still running, so no component is left waiting on a drag from a recorder
        // that no longer exists.
        ~DragRecorder() { endAll(); }
    };

    // A left press followed by a drag on the same component, which is the gesture that starts an
    // external drag.
    void pressAndDrag (juce::Component& c)
    {
        c.mouseDown (vx::test::mouseEventOn (c, juce::ModifierKeys::leftButtonModifier));
        c.mouseDrag (vx::test::mouseEventOn (c, juce::ModifierKeys::leftButtonModifier, true));
    }

    // The section under test, built on the fixture's processor and its parameter state.
    SequenceSection section { processor, processor.getParameterState() };
};
} // namespace

// Two loops pushed in a row leave the newest one current. Earlier history may exist from setup, so
// positions are measured from the size after both pushes.
TEST_F (SequenceSectionTest, PrevAndNextWalkTheHistory)
{
    processor.setCurrentSequence (loopOf ({ 60 }), true);
    processor.setCurrentSequence (loopOf ({ 72 }), true);
    const auto count = processor.getSequenceHistory().size();
    // The buttons' enabled states only change when the section updates, not when the history
    // changes.
    section.update();
    EXPECT_TRUE (child ("prev").isEnabled());
    EXPECT_FALSE (child ("next").isEnabled());

    click ("prev");
    EXPECT_EQ (currentText(), vx::sequenceToText (loopOf ({ 60 })));
    // Prev moves back one entry, from count - 1 to count - 2, without adding a new one.
    EXPECT_EQ (processor.getHistoryIndex(), (int) count - 2);
    EXPECT_TRUE (child ("next").isEnabled());
    // Prev stays enabled only if an entry lies before the one now shown.
    EXPECT_EQ (child ("prev").isEnabled(), count > 2);

    click ("next");
    EXPECT_EQ (currentText(), vx::sequenceToText (loopOf ({ 72 })));
    EXPECT_EQ (processor.getSequenceHistory().size(), count) << "walking adds no entry";
    EXPECT_FALSE (child ("next").isEnabled());
}

// A filled slot and a two-entry history make sure that a button or slot disabled here is disabled
// because of the mode, not because it has nothing to do.
TEST_F (SequenceSectionTest, OutsideLoopModeTheButtonsAreDisabledAndTheSlotsLocked)
{
    processor.getParameterState().state.setProperty ("clip.2", "NOn:60:100:0|NOff:60:480", nullptr);
    // Lets the slot pick up the new clip text from the state tree before any mode is played.
    vx::test::runPendingMessages();
    processor.setCurrentSequence (loopOf ({ 60 }), true);
    processor.setCurrentSequence (loopOf ({ 72 }), true);

    for (int mode : { Vorlix3AudioProcessor::modeFreestyle, Vorlix3AudioProcessor::modeTrigger, Vorlix3AudioProcessor::modeOff })
    {
        playInMode (mode);
        for (auto* id : { "generate", "regenerate", "prev", "next" })
            EXPECT_FALSE (child (id).isEnabled()) << "mode " << mode << ": " << id;
        for (int n = 1; n <= MidiClip::numSlots; ++n)
        {
            EXPECT_TRUE (section.getClip (n).isLocked()) << "mode " << mode << ", slot " << n;
            EXPECT_FALSE (section.getClip (n).isEnabled()) << "mode " << mode << ", slot " << n;
        }
        // Even a filled slot shows the normal cursor while it is locked, so it offers no drag.
        EXPECT_EQ (section.getClip (2).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
        EXPECT_EQ (drawer().getSeenMode(), mode);
    }

    // Back in Loop mode everything with content unlocks. Next stays out of the list because the
    // newest entry is current.
    playInMode (Vorlix3AudioProcessor::modeLoop);
    for (auto* id : { "generate", "regenerate", "prev" })
        EXPECT_TRUE (child (id).isEnabled()) << id;
    EXPECT_TRUE (section.getClip (2).isEnabled()) << "a filled slot";
    EXPECT_EQ (section.getClip (2).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
    EXPECT_FALSE (section.getClip (3).isEnabled()) << "an empty slot";
}

// The framework delivers mouse presses to disabled components: the greyed Generate button, pressed
// and released by the mouse outside Loop mode, neither replaces the loop nor adds to the history.
TEST_F (SequenceSectionTest, TheGreyedGenerateButtonPressedByTheMouseChangesNothing)
{
    processor.setCurrentSequence (loopOf ({ 60 }), true);
    // Counts how often the generate parameter is pressed, so a press that reaches the processor
    // can be told apart from one that does nothing.
    vx::test::GeneratePresses presses (*processor.getParameterState().getParameter ("generate"));
    auto& generate = child ("generate");

    struct Row { int mode; bool generates; };
    const Row rows[] = { { Vorlix3AudioProcessor::modeFreestyle, false }, { Vorlix3AudioProcessor::modeTrigger, false },
                         { Vorlix3AudioProcessor::modeOff, false }, { Vorlix3AudioProcessor::modeLoop, true } };

    for (auto [mode, generates] : rows)
    {
        playInMode (mode);
        ASSERT_EQ (generate.isEnabled(), generates) << "mode " << mode;
        presses.presses = 0;
        const auto entries = processor.getSequenceHistory().size();
        const auto before = currentText();

        generate.mouseDown (vx::test::mouseEventOn (generate, juce::ModifierKeys::leftButtonModifier));
        generate.mouseUp (vx::test::mouseEventOn (generate, {}));
        EXPECT_FALSE (dynamic_cast<juce::Button&> (generate).getToggleState()) << "mode " << mode;

        // Waits for the history to grow. In the rows that should not generate, the wait runs out,
        // so grew stays false.
        const auto grew = vx::test::runMessagesUntil ([&] { return processor.getSequenceHistory().size() > entries; }, 1500);
        EXPECT_EQ (presses.presses, generates ? 1 : 0) << "mode " << mode;
        EXPECT_EQ (grew, generates) << "mode " << mode;
        if (! generates)
            EXPECT_EQ (currentText(), before) << "mode " << mode;
    }
}

// Slot 2 holds a clip, and its drag and menu are replaced by recorders, so each refused action
// shows up as an empty record.
TEST_F (SequenceSectionTest, ALockedSlotRefusesPressesAndDrops)
{
    auto& slot = section.getClip (2);
    processor.getParameterState().state.setProperty ("clip.2", "NOn:60:100:0|NOff:60:480", nullptr);
    vx::test::runPendingMessages();
    DragRecorder drags;
    slot.startExternalDrag = drags.start();
    std::vector<juce::StringArray> menus;
    const auto recordMenus = [&menus] (const juce::PopupMenu& menu)
    {
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (it.getItem().text);
        menus.push_back (items);
    };
    slot.showMenu = recordMenus;
    // A one-note MIDI file to drop on the slot while it is locked.
    const auto file = vx::test::writeTo ("locked.mid", vx::test::midiFile ({ vx::test::oneNote (72, 0, 960) }, 960));

    playInMode (Vorlix3AudioProcessor::modeTrigger);
    ASSERT_TRUE (slot.isLocked());
    slot.mouseDown (vx::test::mouseEventOn (slot, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (drags.files.isEmpty()) << "a left press on a locked slot drags nothing";
    slot.mouseDown (vx::test::mouseEventOn (slot, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (menus.empty()) << "a right press on a locked slot shows no menu";
    // Stands for a menu opened in Loop mode whose choice arrives after the mode changed. The
    // result handler itself must respect the lock.
    slot.handleMenuResult (MidiClip::deleteItem);
    EXPECT_TRUE (processor.getParameterState().state.hasProperty ("clip.2")) << "a menu chosen before the lock does nothing";
    EXPECT_FALSE (slot.isInterestedInFileDrag ({ file.getFullPathName() }));
    slot.filesDropped ({ file.getFullPathName() }, 0, 0);
    EXPECT_EQ (processor.getParameterState().state["clip.2"].toString(), "NOn:60:100:0|NOff:60:480");

    playInMode (Vorlix3AudioProcessor::modeLoop);
    slot.mouseDown (vx::test::mouseEventOn (slot, juce::ModifierKeys::rightButtonModifier));
    ASSERT_EQ (menus.size(), 1u) << "unlocked, the menu shows";
    EXPECT_EQ (menus[0], juce::StringArray ({ "Delete Clip", "Export MIDI..." }));
    slot.mouseDown (vx::test::mouseEventOn (slot, juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ (drags.files.size(), 1);
    // The drag writes slot 2's clip, whose single note starts at tick 0, and not the dropped
    // file's note.
    EXPECT_EQ (vx::test::noteOnTimes (*vx::MidiFiles::read (juce::File (drags.files[0]))), std::vector<double> { 0.0 });

    // An empty slot is disabled and has no menu.
    section.getClip (5).showMenu = recordMenus;
    // Slot 5 has no clip, so the right press must leave the menu count at the one menu recorded
    // above.
    section.getClip (5).mouseDown (vx::test::mouseEventOn (section.getClip (5), juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (menus.size(), 1u);
    EXPECT_FALSE (section.getClip (5).isEnabled());
}

// Each case sets a length in beats with snapping off, turns snapping on from another thread, and
// expects the length to move to whole bars of 4 beats. 10 lies nearer 8 than 12, 3 rises to the
// one-bar minimum, and 12 is already whole.
TEST_F (SequenceSectionTest, LengthInBarsSnapsOnTheMessageThreadWhateverThreadSwitchesIt)
{
    struct Case
    {
        const char* name;
        float before;
        int after;
    };

    const Case cases[] = { { "10 beats go down to 8", 10.0f, 8 }, { "3 beats go up to 4", 3.0f, 4 }, { "12 beats stay", 12.0f, 12 } };
    auto& slider = dynamic_cast<LoopLengthSlider&> (child ("loopLength"));

    for (const auto& c : cases)
    {
        set ("snaplooplength", 0.0f);
        vx::test::runPendingMessages();
        set ("looplength", c.before);
        vx::test::runPendingMessages();
        ASSERT_EQ (slider.getValue(), c.before) << c.name;

        // The host may change parameters on any thread. Joining first makes the following check
        // see the state before any message has run.
        std::thread automation ([this] { set ("snaplooplength", 1.0f); });
        automation.join();
        EXPECT_EQ (slider.getValue(), c.before) << c.name << ": the slider is not touched from the host's thread";

        // The snapping is done by the message thread, so the test polls until both the slider's
        // step and the stored length agree.
        EXPECT_TRUE (vx::test::runMessagesUntil ([&] { return slider.getStepBeats() == 4 && (int) value ("looplength") == c.after; }))
            << c.name;
        EXPECT_EQ (slider.getStepBeats(), 4) << c.name;
        // With snapping on, even a drag to 1 beat is raised to one bar.
        EXPECT_EQ (slider.snapValue (1.0, juce::Slider::absoluteDrag), 4.0) << c.name << ": a bar at least";
    }

    set ("snaplooplength", 0.0f);
    vx::test::runPendingMessages();
    // Snapping off returns to single-beat steps.
    EXPECT_EQ (slider.getStepBeats(), 1);
    EXPECT_EQ (slider.snapValue (1.0, juce::Slider::absoluteDrag), 1.0);

    section.update();
    // The last case left 12 beats, shown as 3 bars and 0 beats.
    EXPECT_EQ (dynamic_cast<juce::Label&> (child ("loopLengthLabel")).getText(), "Loop Length: 3 . 0");
}

// With snapping on, values from the host are shown and kept as sent, while moves the user makes on
// the slider are snapped to bars.
TEST_F (SequenceSectionTest, TheLoopLengthSliderShowsAHostsValueAndTheUsersMovesLandOnBars)
{
    auto& slider = dynamic_cast<LoopLengthSlider&> (child ("loopLength"));
    set ("snaplooplength", 1.0f);
    set ("looplength", 8.0f);
    vx::test::runPendingMessages();
    ASSERT_EQ (slider.getStepBeats(), 4);

    // The host automates values that are no whole bar: the slider shows what the engine uses.
    for (float automated : { 10.0f, 3.0f, 127.0f, 22.0f })
    {
        // Automation from another thread. The slider follows on the message thread, which the poll
        // below waits for.
        std::thread ([&] { set ("looplength", automated); }).join();
        EXPECT_TRUE (vx::test::runMessagesUntil ([&] { return slider.getValue() == (double) automated; }))
            << "automated " << automated << ", shown " << slider.getValue();
        EXPECT_EQ (value ("looplength"), automated) << "nothing snapped the host's value";
    }
    section.update();
    // The last automated value, 22 beats, shows as 5 bars and 2 beats.
    EXPECT_EQ (dynamic_cast<juce::Label&> (child ("loopLengthLabel")).getText(), "Loop Length: 5 . 2");

    // The user's moves land on bars: a drag to the nearest one, the wheel to the next one.
    struct Move
    {
        const char* name;
        double attempted;
        juce::Slider::DragMode mode;
        double expected;
    };
    // A drag rounds to the nearest bar: 9.6 is nearer 8 and 10.2 is nearer 12. The wheel steps to
    // the next bar in its direction: up from 22 gives 24 and down gives 20.
    const Move moves[] = {
        { "a drag to 9.6 beats", 9.6, juce::Slider::absoluteDrag, 8.0 },
        { "a drag to 10.2 beats", 10.2, juce::Slider::absoluteDrag, 12.0 },
        { "a drag to the start", 1.0, juce::Slider::absoluteDrag, 4.0 },
        { "the wheel up from 22", 23.0, juce::Slider::notDragging, 24.0 },
        { "the wheel down from 22", 21.0, juce::Slider::notDragging, 20.0 },
    };
    for (const auto& move : moves)
        EXPECT_EQ (slider.snapValue (move.attempted, move.mode), move.expected) << move.name;

    // A real drag with the mouse sets a whole number of bars.
    for (int x : { 5, 100, 177, 250, 311 })
    {
        // A real press and release at several points along the slider. Wherever it lands, the
        // stored length must be a multiple of 4 and match the slider.
        vx::test::MouseGesture drag (slider, section, { slider.getX() + x, slider.getBounds().getCentreY() });
        drag.press();
        drag.release();
        EXPECT_EQ ((int) value ("looplength") % 4, 0) << "pressed at " << x << ": " << value ("looplength");
        EXPECT_EQ (slider.getValue(), (double) value ("looplength"));
    }
}

// Checks the menu's IDs, texts and part codes in their order. Each choice must then add exactly
// one history entry, with the history's cap allowed for.
TEST_F (SequenceSectionTest, RegenerateItemsEachMakeOneHistoryEntry)
{
    struct Item
    {
        int id;
        const char* text;
        std::vector<int> parts;
    };

    const std::vector<Item> expected {
        { 1, "CC 1", { 0 } }, { 2, "CC 2", { 1 } }, { 3, "CC 3", { 2 } }, { 4, "CC 4", { 3 } }, { 5, "CC 5", { 4 } },
        { 6, "CC 6", { 5 } }, { 7, "CC 7", { 6 } }, { 8, "CC 8", { 7 } }, { 9, "Modulation", { 8 } },
        { 10, "Pitch Bend", { 9 } }, { 11, "All CC", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } }, { 12, "Notes", { 11 } },
        { 13, "Velocity", { 12 } },
    };

    std::vector<Item> shown;
    const auto menu = vx::regenerate::buildMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        shown.push_back ({ it.getItem().itemID, it.getItem().text.toRawUTF8(), {} });
    ASSERT_EQ (shown.size(), expected.size());

    // A generated loop gives the regenerate handlers something to work on.
    processor.setCurrentSequence (processor.getLoopGenerator().generateLoop (nullptr, 5), true);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        EXPECT_EQ (shown[i].id, e.id) << e.text;
        EXPECT_EQ (juce::String (shown[i].text), juce::String (e.text)) << e.id;
        EXPECT_EQ (vx::regenerate::partCodesFor (shown[i].id), e.parts) << e.text;

        const auto before = processor.getSequenceHistory().size();
        section.handleRegenerateResult (shown[i].id);
        // Once the history is full, each new entry pushes out the oldest, so the size stays at
        // maxEntries.
        EXPECT_EQ (processor.getSequenceHistory().size(), std::min (before + 1, vx::SequenceHistory::maxEntries))
            << e.text << ": one entry";
    }

    const auto before = processor.getSequenceHistory().size();
    // ID 0 is what a menu closed without a choice returns.
    section.handleRegenerateResult (0);
    EXPECT_EQ (processor.getSequenceHistory().size(), before) << "a dismissed menu";

    playInMode (Vorlix3AudioProcessor::modeOff);
    // 12 is the Notes item from the table above, and it is refused because the mode has changed.
    section.handleRegenerateResult (12);
    EXPECT_EQ (processor.getSequenceHistory().size(), before) << "a choice that arrives outside Loop mode";
}

TEST_F (SequenceSectionTest, RegeneratingNotesKeepsTheControllersAndAllControllersKeepsTheNotes)
{
    set ("cc.1.c", 127.0f);
    processor.setCurrentSequence (processor.getLoopGenerator().generateLoop (nullptr, 11), true);

    // Joins the timestamp and description of either the note events or all the other events into
    // one string, so that a part which was not regenerated must come out identical.
    const auto partsOf = [this] (bool notes)
    {
        juce::StringArray tokens;
        for (auto* e : processor.getCurrentSequence())
            if (e->message.isNoteOnOrOff() == notes)
                tokens.add (juce::String (e->message.getTimeStamp()) + ":" + e->message.getDescription());
        return tokens.joinIntoString ("|");
    };

    const auto controllers = partsOf (false), notes = partsOf (true);
    ASSERT_TRUE (notes.isNotEmpty());
    // Regenerating Notes (12) must leave the non-note events unchanged, and All CC (11) must leave
    // the notes unchanged.
    section.handleRegenerateResult (12);
    EXPECT_EQ (partsOf (false), controllers);

    const auto newNotes = partsOf (true);
    section.handleRegenerateResult (11);
    EXPECT_EQ (partsOf (true), newNotes);
}

//==============================================================================
TEST_F (SequenceSectionTest, AMidiFileDroppedOnTheDrawerBecomesTheLoopAndPlays)
{
    processor.setCurrentSequence (loopOf ({ 40 }), true);
    const auto loopLength = value ("looplength");
    const auto historyBefore = processor.getSequenceHistory().size();

    // Written at 480 ticks per quarter: notes at 480 and 960 ticks, which are beats 1 and 2, must
    // come out at 960 and 1920 in the loop's 960-tick grid.
    vx::Sequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 480.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 62), 900.0);
    track.addEvent (juce::MidiMessage::noteOn (1, 65, (juce::uint8) 90), 960.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 65), 1400.0);
    track.updateMatchedPairs();
    const auto file = vx::test::writeTo ("drawer drop.mid", vx::test::midiFile ({ track }, 480));

    ASSERT_TRUE (drawer().isInterestedInFileDrag ({ file.getFullPathName() }));
    drawer().filesDropped ({ file.getFullPathName() }, 10, 10);

    EXPECT_EQ (vx::test::noteOnTimes (processor.getCurrentSequence()), (std::vector<double> { 960.0, 1920.0 }));
    // The drop is also stored as the clip text in the state tree, so it is kept with the plugin's
    // state.
    EXPECT_EQ (processor.getParameterState().state["midiClip"].toString(), currentText());
    EXPECT_EQ (value ("looplength"), loopLength) << "a drop keeps the loop length";
    EXPECT_EQ (processor.getSequenceHistory().size(), historyBefore + 1);
    EXPECT_EQ (vx::test::noteOnTimes (drawer().getShownSequence()), (std::vector<double> { 960.0, 1920.0 }));

    // The notes image shows it at once.
    const auto& image = drawer().getNotesImage();
    // Counts pixels that are not fully transparent. Any such pixel shows the dropped notes were
    // drawn without waiting for a repaint.
    int drawn = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            drawn += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (drawn, 0);

    // The host hears it.
    host.clearEvents();
    host.transport.setPpqPosition (0.0);
    host.transport.play();
    // Three quarters from position 0 cover both notes, at beats 1 and 2.
    host.processQuarters (3.0);
    std::vector<int> played;
    for (auto& e : vx::test::noteOnsIn (host.getEvents()))
        played.push_back (e.message.getNoteNumber());
    EXPECT_EQ (played, (std::vector<int> { 62, 65 }));

    // Prev returns to the loop before the drop.
    section.update();
    // The drop made one history entry, so one Prev returns to the loop of note 40.
    click ("prev");
    EXPECT_EQ (currentText(), vx::sequenceToText (loopOf ({ 40 })));
}

// Notes on channels other than 1 must still receive note-offs when the transport stops mid-note;
// otherwise a synth in the host would keep them sounding.
TEST_F (SequenceSectionTest, NotesOfADroppedFileOnOtherChannelsEndWhenThePlayStops)
{
    // A file from elsewhere with notes on channels 2 and 10, held over a stop of the transport.
    vx::Sequence track;
    track.addEvent (juce::MidiMessage::noteOn (2, 62, (juce::uint8) 100), 0.0);
    track.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (2, 62), 3000.0);
    track.addEvent (juce::MidiMessage::noteOff (10, 36), 3000.0);
    track.updateMatchedPairs();
    const auto file = vx::test::writeTo ("other channels.mid", vx::test::midiFile ({ track }, 960));
    // A drop in the default mode, which the fixture leaves in Loop mode since the drop takes
    // effect.
    drawer().filesDropped ({ file.getFullPathName() }, 10, 10);

    host.clearEvents();
    host.transport.setPpqPosition (0.0);
    host.transport.play();
    host.processQuarters (1.0);
    host.transport.stop();
    host.processBlock();

    // Counts note-ons up and note-offs down for each channel and pitch pair, so any count left
    // above zero is a note still sounding.
    std::map<std::pair<int, int>, int> sounding;
    int notes = 0;
    for (const auto& e : host.getEvents())
    {
        const auto key = std::make_pair (e.message.getChannel(), e.message.getNoteNumber());
        if (e.message.isNoteOn())
        {
            ++sounding[key];
            ++notes;
        }
        else if (e.message.isNoteOff())
        {
            --sounding[key];
        }
    }

    // Both notes started, at tick 0, before the stop at one quarter.
    EXPECT_EQ (notes, 2);
    for (const auto& [key, count] : sounding)
        EXPECT_EQ (count, 0) << "note " << key.second << " on channel " << key.first << " left sounding";
}

TEST_F (SequenceSectionTest, TheDrawerTakesExactlyOneMidiFileAndOnlyInLoopMode)
{
    const auto good = vx::test::writeTo ("good.mid", vx::test::midiFile ({ vx::test::oneNote (70, 0, 100) }, 960));
    const auto path = good.getFullPathName();

    struct Case
    {
        const char* name;
        juce::StringArray files;
        bool accepted;
    };

    // The paths in the .midi and other cases need not exist, so acceptance is decided by the count
    // of files and the extension, compared case-sensitively.
    const Case cases[] = {
        { "one .mid", { path }, true },
        { "one .midi", { "/x/y.midi" }, true },
        { "upper-case .MID", { "/x/y.MID" }, false },
        { "two .mid files", { path, path }, false },
        { "a text file", { "/x/y.txt" }, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (drawer().isInterestedInFileDrag (c.files), c.accepted) << c.name;

    const auto before = currentText();
    for (int mode : { Vorlix3AudioProcessor::modeFreestyle, Vorlix3AudioProcessor::modeTrigger, Vorlix3AudioProcessor::modeOff })
    {
        playInMode (mode);
        // Outside Loop mode the drawer refuses the drag, and a drop that arrives anyway changes
        // nothing.
        EXPECT_FALSE (drawer().isInterestedInFileDrag ({ path })) << "mode " << mode;
        drawer().filesDropped ({ path }, 0, 0);
        EXPECT_EQ (currentText(), before) << "mode " << mode;
    }

    playInMode (Vorlix3AudioProcessor::modeLoop);
    // A file with a .mid name but contents that are not MIDI must leave the loop as it was.
    const auto bad = vx::test::writeTo ("bad.mid", juce::MemoryBlock ("not a MIDI file", 15));
    drawer().filesDropped ({ bad.getFullPathName() }, 0, 0);
    EXPECT_EQ (currentText(), before) << "a file that is not MIDI";
}

// The drawer writes each drag to its own file in the private temp folder. It refuses a new drag
// while one runs, and a slot's drag also waits for the drawer's.
TEST_F (SequenceSectionTest, DraggingTheLoopOutWritesAFileOfItsOwnPerDragAndOneDragAtATime)
{
    processor.setCurrentSequence (loopOf ({ 60, 64, 67 }), true);
    DragRecorder drags;
    drawer().startExternalDrag = drags.start();
    const auto clip = processor.getParameterState().state["midiClip"].toString();

    pressAndDrag (drawer());
    ASSERT_EQ (drags.files.size(), 1);
    const juce::File first (drags.files[0]);
    EXPECT_EQ (first.getParentDirectory(), vx::AppPaths::privateTempFolder());
    // The dragged file read back must give the same text as the clip stored in the state.
    EXPECT_EQ (vx::test::loopText (*vx::MidiFiles::read (first)), clip);

    pressAndDrag (drawer());
    EXPECT_EQ (drags.files.size(), 1) << "no second drag while one runs";

    drags.endAll();
    // Ending a drag must not delete its file, and the next drag gets a new file name.
    EXPECT_TRUE (first.existsAsFile()) << "a host may still be reading it";
    pressAndDrag (drawer());
    ASSERT_EQ (drags.files.size(), 2);
    EXPECT_NE (drags.files[1], drags.files[0]);
    EXPECT_EQ (vx::test::loopText (*vx::MidiFiles::read (juce::File (drags.files[1]))), clip);
    drags.endAll();

    // A clip slot's drag waits for the drawer's, too.
    processor.getParameterState().state.setProperty ("clip.1", "NOn:60:100:0|NOff:60:480", nullptr);
    vx::test::runPendingMessages();
    section.getClip (1).startExternalDrag = drags.start();
    // A drawer drag is left running, so the slot's export-and-drag returns false and adds no file.
    pressAndDrag (drawer());
    EXPECT_FALSE (section.getClip (1).exportAndDrag());
    EXPECT_EQ (drags.files.size(), 3);
    drags.endAll();

    playInMode (Vorlix3AudioProcessor::modeOff);
    pressAndDrag (drawer());
    EXPECT_EQ (drags.files.size(), 3) << "outside Loop mode nothing is dragged";
}

// The chooser is replaced by a stub that records the folder offered and answers with a file name
// set by the test.
TEST_F (SequenceSectionTest, ExportMidiWritesTheFileADragWouldAndRemembersTheFolder)
{
    processor.setCurrentSequence (loopOf ({ 60, 62 }), true);
    auto& exporter = section.getExporter();
    const auto folder = vx::test::testRoot().getChildFile ("exports");
    folder.createDirectory();

    juce::File offered;
    juce::File answer = folder.getChildFile ("my loop");
    exporter.chooseFile = [&] (const juce::File& start, std::function<void (const juce::File&)> chosen)
    {
        offered = start;
        chosen (answer);
    };

    ASSERT_EQ (drawer().buildMenu().getNumItems(), 1);
    // "my loop" has no extension, so the export adds .mid.
    drawer().handleMenuResult (SequenceDrawer::exportItem);
    const auto written = folder.getChildFile ("my loop.mid");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_EQ (vx::test::loopText (*vx::MidiFiles::read (written)), processor.getParameterState().state["midiClip"].toString());
    EXPECT_EQ (exporter.lastFolder(), folder);

    // The next chooser starts there; a slot exports its own clip.
    processor.getParameterState().state.setProperty ("clip.4", "NOn:72:100:960|NOff:72:1440", nullptr);
    vx::test::runPendingMessages();
    // An answer that already ends in .midi is written under that name, since the test reads it
    // back unchanged.
    answer = folder.getChildFile ("slot.midi");
    section.getClip (4).handleMenuResult (MidiClip::exportItem);
    EXPECT_EQ (offered.getParentDirectory(), folder);
    // Slot 4's clip has one note, at tick 960.
    EXPECT_EQ (vx::test::noteOnTimes (*vx::MidiFiles::read (answer)), std::vector<double> { 960.0 });

    // A file that cannot be written: an error toast, nothing remembered.
    juce::SharedResourcePointer<vx::ToastBoard> toasts;
    toasts->dismissAll();
    const auto blocker = folder.getChildFile ("not a folder");
    // A plain file named like a folder makes any path under it impossible to write.
    blocker.replaceWithText ("x");
    answer = blocker.getChildFile ("loop.mid");
    drawer().handleMenuResult (SequenceDrawer::exportItem);
    // The failure is reported as one error toast that names the path, and the last folder stays
    // the one that worked.
    const auto entries = toasts->getEntries();
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].kind, vx::ToastBoard::error);
    EXPECT_TRUE (entries[0].message.contains (answer.getFullPathName())) << entries[0].message;
    EXPECT_EQ (exporter.lastFolder(), folder);
    toasts->dismissAll();

    // A cancelled chooser writes nothing.
    answer = juce::File();
    drawer().handleMenuResult (SequenceDrawer::exportItem);
    EXPECT_TRUE (toasts->getEntries().empty());
}

// The loop ends at 22 beats while its events reach further. A drag, a slot built from that drag, a
// slot export and a drawer export must all hold only what plays up to beat 22, with one tempo and
// a 4/4 time signature.
TEST_F (SequenceSectionTest, ExportsDragsAndClipsHoldExactlyTheLoopThatPlaysWithItsTempoAndTimeSignature)
{
    // Snapping and swing are turned off so the length of 22 beats stays as set and note times are
    // not moved.
    set ("snaplooplength", 0.0f);
    set ("swingamount", 0.0f);
    vx::test::runPendingMessages();
    host.transport.setTempo (97.0);
    host.processBlock();

    // A 9-bar loop of dotted half notes (one every 2880 ticks, so one sounds over beat 22),
    // shortened to 22 beats, then its notes regenerated: it keeps events beyond its new end.
    for (auto* length : { "l.b", "l.b3", "l.c", "l.c3", "l.cd", "l.dsq", "l.dsqd", "l.m", "l.m3", "l.q", "l.q3", "l.qd",
                          "l.rest", "l.sq", "l.sq3", "l.sqd" })
        set (length, 0.0f);
    set ("l.md", 127.0f);
    // 36 beats, nine bars, while generating, then 22 beats, so the generated loop is longer than
    // its new end.
    set ("looplength", 36.0f);
    processor.setCurrentSequence (processor.getLoopGenerator().generateLoop (nullptr, 5), true);
    set ("looplength", 22.0f);
    // 12 is Notes, from the Regenerate table above.
    section.handleRegenerateResult (12);

    // 22 beats at 960 ticks per quarter is tick 21120.
    constexpr double loopEnd = 22.0 * 960.0;
    using Note = std::pair<int, int>; // (tick, pitch)
    std::vector<Note> expectedNotes;
    int beyond = 0, overlapping = 0;
    // The notes before the end are what every file and the player must contain. Notes starting at
    // or after the end, and notes that start before it but end after it, are counted.
    for (const auto* e : processor.getCurrentSequence())
    {
        if (! e->message.isNoteOn())
            continue;
        const auto tick = e->message.getTimeStamp();
        if (tick < loopEnd)
            expectedNotes.push_back ({ (int) tick, e->message.getNoteNumber() });
        else
            ++beyond;
        if (tick < loopEnd && e->noteOffObject != nullptr && e->noteOffObject->message.getTimeStamp() > loopEnd)
            ++overlapping;
    }
    ASSERT_GT (beyond, 0) << "the loop holds notes beyond its end";
    ASSERT_GT (overlapping, 0) << "and a note over its end";

    // Dragged to Clip 1, then the clip and the drawer exported.
    DragRecorder drags;
    drawer().startExternalDrag = drags.start();
    pressAndDrag (drawer());
    ASSERT_EQ (drags.files.size(), 1);
    const juce::File dragged (drags.files[0]);
    drags.endAll();
    section.getClip (1).filesDropped ({ dragged.getFullPathName() }, 0, 0);

    const auto folder = vx::test::testRoot().getChildFile ("exports");
    folder.createDirectory();
    juce::File answer;
    section.getExporter().chooseFile = [&answer] (const juce::File&, std::function<void (const juce::File&)> chosen) { chosen (answer); };
    // Sets the chooser's answer and keeps a copy of it to read the written file back.
    const auto clipExport = answer = folder.getChildFile ("clip 1.mid");
    section.getClip (1).handleMenuResult (MidiClip::exportItem);
    const auto loopExport = answer = folder.getChildFile ("loop.mid");
    drawer().handleMenuResult (SequenceDrawer::exportItem);

    for (const auto& file : { dragged, clipExport, loopExport })
    {
        SCOPED_TRACE (file.getFileName());
        juce::FileInputStream in (file);
        juce::MidiFile midi;
        ASSERT_TRUE (midi.readFrom (in));
        ASSERT_EQ (midi.getNumTracks(), 1);
        ASSERT_EQ (midi.getTimeFormat(), 960);
        auto track = *midi.getTrack (0);
        track.updateMatchedPairs();

        std::vector<Note> notes;
        std::vector<double> tempos;
        std::vector<std::pair<int, int>> signatures;
        int endingAtTheEnd = 0;

        for (const auto* e : track)
        {
            const auto& m = e->message;
            if (! m.isEndOfTrackMetaEvent())
            {
                // Every event but the end-of-track marker must lie at or before the loop's end.
                EXPECT_LE (m.getTimeStamp(), loopEnd) << m.getDescription();
            }

            if (m.isTempoMetaEvent())
            {
                EXPECT_EQ (m.getTimeStamp(), 0.0);
                // Turns seconds per quarter into beats per minute. For example, 0.6186 seconds
                // gives 60 / 0.6186, about 97.
                tempos.push_back (60.0 / m.getTempoSecondsPerQuarterNote());
            }
            else if (m.isTimeSignatureMetaEvent())
            {
                int n = 0, d = 0;
                m.getTimeSignatureInfo (n, d);
                signatures.push_back ({ n, d });
            }
            else if (m.isNoteOn())
            {
                notes.push_back ({ (int) m.getTimeStamp(), m.getNoteNumber() });
                ASSERT_NE (e->noteOffObject, nullptr) << "every note ends";
                // A note cut at the loop's end ends exactly at tick 21120. At least the
                // overlapping notes counted earlier must end there.
                endingAtTheEnd += e->noteOffObject->message.getTimeStamp() == loopEnd ? 1 : 0;
            }
        }

        ASSERT_EQ (tempos.size(), 1u);
        EXPECT_NEAR (tempos[0], 97.0, 0.01);
        EXPECT_EQ (signatures, (std::vector<std::pair<int, int>> { { 4, 4 } }));
        EXPECT_EQ (notes, expectedNotes);
        EXPECT_GE (endingAtTheEnd, overlapping) << "the notes over the end end there";
    }

    // The player plays exactly those notes in one turn of the loop.
    host.clearEvents();
    const auto start = host.getSamplesProcessed();
    host.transport.setPpqPosition (0.0);
    host.transport.play();
    // 23 quarters, one more than the loop, so the whole turn of 22 beats is heard.
    host.processQuarters (23.0);
    std::vector<Note> played;
    for (const auto& e : vx::test::noteOnsIn (host.getEvents()))
    {
        // Turns a sample offset into ticks at 97 bpm. One second is 97 / 60 * 960, about 1552
        // ticks.
        const auto tick = (double) (e.sample - start) / host.getSampleRate() * 97.0 / 60.0 * 960.0;
        // Skips note-ons from the next turn, which start at the loop's end. The half-tick margin
        // allows for sample rounding.
        if (tick < loopEnd - 0.5)
            played.push_back ({ juce::roundToInt (tick), e.message.getNoteNumber() });
    }
    std::sort (played.begin(), played.end());
    auto sortedExpected = expectedNotes;
    std::sort (sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ (played, sortedExpected);

    // The exported loop dropped back on the drawer plays the same notes, and its tempo and time
    // signature are no messages for the host.
    drawer().filesDropped ({ loopExport.getFullPathName() }, 10, 10);
    host.clearEvents();
    host.transport.setPpqPosition (0.0);
    host.processQuarters (23.0);
    int metaEvents = 0, noteOns = 0;
    for (const auto& e : host.getEvents())
    {
        metaEvents += e.message.isMetaEvent() ? 1 : 0;
        noteOns += e.message.isNoteOn() ? 1 : 0;
    }
    // Tempo and time-signature events read from the file must not be passed on to the host as MIDI
    // output.
    EXPECT_EQ (metaEvents, 0);
    // At least the notes of one turn. The last quarter may add notes from the start of the next
    // turn.
    EXPECT_GE (noteOns, (int) expectedNotes.size());
}

TEST_F (SequenceSectionTest, ThePlayHeadFollowsThePlayerAndTheModePictureFollowsTheMode)
{
    set ("looplength", 16.0f);
    host.transport.setPpqPosition (6.0);
    host.transport.play();
    host.processBlock();
    drawer().update();
    // At beat 6 of a 16-beat loop, the play head lies 6/16 of the way across 624 pixels, which is
    // 234.
    const auto expected = vx::drawer::playHeadX (624, processor.getLastPpqPosition(), 4, 16.0f);
    EXPECT_EQ (drawer().getPlayHead().getBounds(), juce::Rectangle<int> (expected, 0, 1, 176));
    EXPECT_NEAR (expected, 234, 3);
}

// A size of 0 by 0 must keep the last real layout, so the drawer's bounds, its grid image and the
// button positions from the 780 by 220 setup all stay.
TEST_F (SequenceSectionTest, AZeroSizeLeavesTheLayoutAsItWas)
{
    const auto drawerBounds = drawer().getBounds();
    const auto& image = drawer().getGridImage();
    const auto imageWidth = image.getWidth();

    section.setBounds (0, 0, 0, 0);
    drawer().rebuildImages();
    vx::test::runPendingMessages();

    EXPECT_EQ (drawer().getBounds(), drawerBounds);
    EXPECT_EQ (drawer().getGridImage().getWidth(), imageWidth);
    EXPECT_EQ (child ("generate").getBounds(), juce::Rectangle<int> (0, 154, 156, 33));
}

TEST_F (SequenceSectionTest, TheProcessorsHistoryKeepsTheNewestHundredLoops)
{
    // 105 loops into a history that holds 100: the first 5, loops 0 to 4, are pushed out.
    for (int i = 0; i < 105; ++i)
        processor.setCurrentSequence (loopOf ({ i }), true);

    ASSERT_EQ (processor.getSequenceHistory().size(), vx::SequenceHistory::maxEntries);
    EXPECT_EQ (processor.getHistoryIndex(), 99);
    EXPECT_EQ (vx::sequenceToText (processor.getSequenceHistory()[0]), vx::sequenceToText (loopOf ({ 5 })));

    processor.showHistoryEntry (0);
    EXPECT_EQ (currentText(), vx::sequenceToText (loopOf ({ 5 })));
    // An index below 0 is clamped to the oldest entry.
    processor.showHistoryEntry (-3);
    EXPECT_EQ (processor.getHistoryIndex(), 0);
}

//==============================================================================
namespace
{
/** The pop-up menu window on the screen (it is the modal component while it is open), or nullptr. */
juce::Component* openMenuWindow()
{
    // While a pop-up menu is open, it is the first modal component, so a count of zero means no
    // list is open.
    auto* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? modal->getModalComponent (0) : nullptr;
}
} // namespace

TEST_F (SequenceSectionTest, TheSongKeyBoxOpensAgainEveryTimeItIsClicked)
{
    // The section in a window of its own: the box and its list are real windows on the screen.
    vx::test::ScopedXErrorsIgnored xErrors;
    section.setTopLeftPosition (0, 0);
    section.addToDesktop (0);
    section.setVisible (true);

    auto& box = dynamic_cast<KeyCombo&> (child ("key"));
    const auto indexOf = [&box] (const juce::String& name)
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == name)
                return i;
        return -1;
    };

    // Chosen with the keys in the open list (the mouse pointer is away from it): Down n times
    // highlights item n - 1, Return chooses it, Escape closes the list without a choice.
    struct Round
    {
        const char* chosen; // nullptr: Escape
        const char* expectedKey;
    };
    const Round rounds[] = { { "D Minor", "D Minor" }, { "A Minor", "A Minor" }, { nullptr, "A Minor" },
                             { "Eb Major", "Eb Major" }, { "C Major", "C Major" } };

    for (const auto& round : rounds)
    {
        const auto name = juce::String (round.chosen != nullptr ? round.chosen : "Escape");
        SCOPED_TRACE (name);

        // Each round opens the list with a real mouse click. If the box still thought its previous
        // list was open, the click would not open it again.
        vx::test::MouseGesture click (box, section, box.getBounds().getCentre());
        click.press();
        click.release();
        ASSERT_TRUE (vx::test::runMessagesUntil ([] { return openMenuWindow() != nullptr; })) << "the list opens";
        auto* menu = openMenuWindow();

        if (round.chosen != nullptr)
        {
            const auto index = indexOf (round.chosen);
            ASSERT_GE (index, 0);
            // The first Down highlights item 0, so index + 1 presses reach the item at index.
            for (int i = 0; i <= index; ++i)
                menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
            menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        }
        else
        {
            menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        }

        // Waits both for the menu window to go and for the box to clear its popup state, since the
        // next round needs both.
        ASSERT_TRUE (vx::test::runMessagesUntil ([&box] { return openMenuWindow() == nullptr && ! box.isPopupActive(); }))
            << "the list closes, and the box knows it";
        // The key parameter holds the item ID minus 1. After Escape, the expected key is still the
        // one from the round before.
        const auto expected = (float) (box.getItemId (indexOf (round.expectedKey)) - 1);
        EXPECT_TRUE (vx::test::runMessagesUntil ([&] { return value ("key") == expected; }))
            << "key " << value ("key") << ", expected " << expected;
        EXPECT_EQ (box.getText(), round.expectedKey);
    }

    // Closes any menu still open and takes the section off the desktop, so no real window outlasts
    // the test.
    juce::PopupMenu::dismissAllActiveMenus();
    vx::test::runPendingMessages();
    section.removeFromDesktop();
}
