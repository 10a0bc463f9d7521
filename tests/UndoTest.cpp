// Undo and redo of the user's edits: each kind of edit as a row, returning the saved state byte for
// byte; the hosted instrument coming back with a preset load undone; the bounds of the history;
// what is never recorded (the host's automation, restores and programs, generated loops); the keys
// and the side menu's items.
#include "MidiTestFiles.h"
#include "OverlayFixture.h"
#include "ScopedXErrorsIgnored.h"
#include "SynthFixture.h"
#include "host/VXMouse.h"
#include "ui/Vorlix3AudioProcessorEditor.h"
#include "ui/envelope/EnvelopeWrapper.h"
#include "ui/sequence/ChordPositioner.h"
#include "ui/sequence/DraggableChord.h"
#include "ui/selectors/NoteSelector.h"
#include "ui/sequence/SequenceSection.h"
#include "ui/shell/KeyShortcuts.h"
#include "ui/widgets/ParameterSlider.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace
{
/** The state chunk as the host saves it, as text. `internalupdater` is left out: it counts every
    change of the state for the host, undoing one included, and steps a second after it. */
juce::String savedState (Vorlix3AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    // A chunk shorter than 9 bytes gives an empty string, which keeps the length computed below
    // from going negative.
    if (block.getSize() < 9)
        return {};

    // Drops the first 8 bytes and the final byte of the chunk, leaving the text between them.
    const std::string text ((const char*) block.getData() + 8, block.getSize() - 9);
    // Blanks the value attribute of the internalupdater parameter: id="internalupdater" value="3"
    // becomes id="internalupdater" value="", so two states that differ only in that counter
    // compare equal. Being static, the pattern is compiled only once.
    static const std::regex counter ("(id=\"internalupdater\" value=\")[^\"]*\"");
    return juce::String (std::regex_replace (text, counter, "$1\""));
}

using vx::test::findDescendant;

juce::File midiFileWith (int note, const juce::String& name)
{
    // Writes a file of two back-to-back notes, note over ticks 0 to 960 and note + 4 over 960 to
    // 1920. The name keeps each test's file separate.
    return vx::test::writeTo (name + ".mid", vx::test::midiFile ({ vx::test::oneNote (note, 0, 960), vx::test::oneNote (note + 4, 960, 1920) }, 960));
}

/** A slider of its own for one parameter, pressed in the middle of its track by the gesture. */
struct HeldSlider
{
    // The slider fills a 100 by 300 frame of its own, so press and drag points do not depend on
    // the editor's layout.
    HeldSlider (juce::AudioProcessorValueTreeState& state, const juce::String& id) : slider (state, id, {})
    {
        frame.setSize (100, 300);
        frame.addAndMakeVisible (slider);
        slider.setBounds (frame.getLocalBounds());
    }

    // y = 150 is the middle of the 300-pixel track. dragTo points above it (smaller y) move the
    // slider up from there.
    const juce::Point<int> pressAt { 90, 150 };
    juce::Component frame;
    ParameterSlider slider;
    // Declared after slider and frame, so members are constructed in that order and both already
    // exist when the gesture is built from them.
    vx::test::MouseGesture gesture { slider, frame, pressAt };
};

class UndoTest : public vx::test::OverlayFixture
{
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first, because the processor and host it provides are used
        // below.
        OverlayFixture::SetUp();
        section.setBounds (0, 0, 780, 220);
        // Loop mode is set and a block processed before the history is cleared, so setting up
        // leaves no step behind.
        playInMode (Vorlix3AudioProcessor::modeLoop);
        history().clear();
    }

    void TearDown() override
    {
        // The editor goes before the X error guard and before the base teardown, so its window
        // closes while errors are still ignored.
        editor = nullptr;
        xErrors = nullptr;
        OverlayFixture::TearDown();
    }

    vx::UndoHistory& history() { return processor.getUndoHistory(); }
    juce::AudioProcessorValueTreeState& state() { return processor.getParameterState(); }
    juce::String saved() { return savedState (processor); }

    // The raw value is in the parameter's own range, not the normalised 0 to 1.
    float value (const char* id) { return state().getRawParameterValue (id)->load(); }

    void set (const char* id, float v)
    {
        auto* parameter = state().getParameter (id);
        // convertTo0to1 maps a value in the parameter's range to the normalised form that
        // setValueNotifyingHost takes. For example, set ("o.8", 5.0f) stores 5 as the raw value.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
    }

    void playInMode (int mode)
    {
        set ("loopMode", (float) mode);
        // A block is processed so the processor applies the mode, then the drawer and the section
        // are refreshed to match it.
        host.processBlock();
        section.getDrawer().update();
        section.update();
    }

    Vorlix3AudioProcessorEditor& openEditor()
    {
        // createEditor returns the base editor type, so the pointer is cast to the concrete
        // editor. Pending messages run so any setup the editor posts has finished before it is
        // used.
        editor.reset (dynamic_cast<Vorlix3AudioProcessorEditor*> (processor.createEditor()));
        vx::test::runPendingMessages();
        return *editor;
    }

    /** A press, a drag upwards and a release on a slider of its own. */
    void dragSlider (const juce::String& id, int pixels)
    {
        // A positive pixel count drags upwards and a negative one downwards. The slider and its
        // frame are destroyed when the call returns.
        HeldSlider held (state(), id);
        held.gesture.press();
        held.gesture.dragTo (held.pressAt.translated (0, -pixels));
        held.gesture.release();
    }

    SequenceSection section { processor, state() };
    std::unique_ptr<vx::test::ScopedXErrorsIgnored> xErrors;  // while a window is on the screen
    std::unique_ptr<Vorlix3AudioProcessorEditor> editor;
};

// One row of the edit table. prepare runs before the history is cleared and the "before" state is
// taken, so its changes are never part of the step, and stepName is the undo name the edit must
// produce.
struct EditCase
{
    const char* name;
    const char* stepName;
    std::function<void()> prepare;  // before the state is taken (not recorded)
    std::function<void()> edit;
};
} // namespace

//==============================================================================
TEST_F (UndoTest, EveryKindOfEditIsOneStepThatUndoAndRedoReturnByteForByte)
{
    // The curve and notes panels are made by some rows and must live through that row's undo and
    // redo. They are reset at the end of each row.
    std::unique_ptr<EnvelopeWrapper> curve;
    std::unique_ptr<NoteSelector> notes;

    // Shared by a row's prepare and edit, so the edit acts on the chord that prepare added.
    int chordId = -1;
    const auto chords = [this]() -> ChordPositioner& { return section.getChordTrack(); };

    // The Notes panel with a chord other than chord 0 selected: its sliders edit that chord.
    const auto selectAnotherChord = [&, this]
    {
        // Only the new chord is left besides chord 0, and the new NoteSelector must open with that
        // chord selected.
        chords().clearAllChords();
        chordId = chords().addChordAt (1);
        notes = std::make_unique<NoteSelector> (state());
        notes->setSize (464, 211);
        vx::test::runPendingMessages();
        // An ASSERT inside a lambda returns only from the lambda, so a wrong selection is reported
        // and the row carries on.
        ASSERT_EQ (notes->getSelectedChord(), chordId);
    };
    // Either drags the pitch-class slider 40 pixels up from its centre, or double-clicks it, which
    // returns it to 0 in the row that uses this.
    const auto chordSliderGesture = [&] (int pitchClass, bool doubleClick)
    {
        auto& slider = notes->getChordSlider (pitchClass);
        ASSERT_TRUE (slider.isVisible());
        vx::test::MouseGesture gesture (slider, *notes, slider.getBounds().getCentre());
        if (doubleClick)
            return gesture.doubleClick();
        gesture.press();
        gesture.dragTo (slider.getBounds().getCentre().translated (0, -40));
        gesture.release();
    };

    const auto dropOn = [] (MidiClip& slot, int note, const juce::String& name)
    { slot.filesDropped ({ midiFileWith (note, name).getFullPathName() }, 0, 0); };

    const EditCase cases[] = {
        { "slider gesture", "Quaver", nullptr, [this] { dragSlider ("l.q", 60); } },
        { "pitch slider (writes chord 0 too)", "D", nullptr, [this] { dragSlider ("n.d", 90); } },
        { "legato bound pulling the other", "Legato Max", [this] { set ("l.leg.low", 100.0f); },
          [this] { dragSlider ("l.leg.high", -200); } },
        { "selector (song key box)", "Song Key", nullptr,
          [this]
          {
              auto* box = findDescendant<juce::ComboBox> (section, [] (juce::ComboBox& b) { return b.getComponentID() == "key"; });
              ASSERT_NE (box, nullptr);
              // Moves five items on. sendNotificationSync makes the change, and its undo step,
              // happen before the call returns.
              box->setSelectedItemIndex (box->getSelectedItemIndex() + 5, juce::sendNotificationSync);
          } },
        { "curve edit", "Curve edit", nullptr,
          [this, &curve]
          {
              curve = std::make_unique<EnvelopeWrapper> (state(), "v");
              // The envelope is sized and its pending messages run before addNode at (200, 30), so
              // the point lands on a laid-out curve.
              curve->setSize (444, 163);
              vx::test::runPendingMessages();
              curve->getEnvelope().addNode (200, 30);
          } },
        { "clip slot filled", "Clip fill", nullptr, [&, this] { dropOn (section.getClip (3), 64, "fill"); } },
        { "clip slot refilled", "Clip fill", [&, this] { dropOn (section.getClip (2), 50, "first"); },
          [&, this] { dropOn (section.getClip (2), 70, "second"); } },
        { "clip slot deleted (not the last property)", "Clip delete",
          [&, this]
          {
              // Slots 1 and 4 are both filled, so clearing slot 1 removes a property while another
              // clip property remains.
              dropOn (section.getClip (1), 52, "one");
              dropOn (section.getClip (4), 55, "four");
          },
          [this] { section.getClip (1).clear(); } },
        { "loop dropped on the drawer", "Loop drop", nullptr,
          [this] { section.getDrawer().filesDropped ({ midiFileWith (67, "drawer").getFullPathName() }, 10, 10); } },
        { "Regenerate", "Regenerate", nullptr, [this] { section.handleRegenerateResult (12); } },
        { "chord added", "Chord add", nullptr, [&] { EXPECT_GT (chords().addChordAt (2), 0); } },
        { "chord moved", "Chord move", [&, this] { chordId = chords().addChordAt (1); },
          [&, this] { EXPECT_TRUE (chords().moveChord (chordId, 3)); } },
        { "chord deleted (the selected one)", "Chord delete", [&, this] { chordId = chords().addChordAt (1); },
          [&, this] { EXPECT_TRUE (chords().deleteChord (chordId)); } },
        { "all chords cleared", "Clear all chords",
          [&]
          {
              chords().addChordAt (1);
              chords().addChordAt (3);
          },
          [&] { chords().clearAllChords(); } },
        { "chord slider of another chord", "Chord D", selectAnotherChord, [&] { chordSliderGesture (2, false); } },
        { "chord slider returned to 0 (double-click)", "Chord E",
          [&]
          {
              selectAnotherChord();
              // Slot 4's slider is moved off 0 in prepare, so the double-click in the edit has
              // something to reset.
              chordSliderGesture (4, false);
          },
          [&] { chordSliderGesture (4, true); } },
        { "preset load", "Preset load",
          [this]
          {
              // Saves "Other" with l.c at 90, o.7 at 50 and a clip.5 property, then puts all three
              // back, so loading the preset changes the state. The editor is opened because the
              // loader lives in its PresetBrowser.
              set ("l.c", 90.0f);
              set ("o.7", 50.0f);
              state().state.setProperty ("clip.5", "NOn:61:100:0|NOff:61:480", nullptr);
              writeUserPreset ("Other.vx3pre", "Other");
              set ("l.c", 0.0f);
              set ("o.7", 0.0f);
              state().state.removeProperty ("clip.5", nullptr);
              openEditor();
          },
          [this]
          {
              auto* browser = findDescendant<PresetBrowser> (*editor);
              ASSERT_NE (browser, nullptr);
              ASSERT_TRUE (browser->loadPreset != nullptr) << "the editor makes a preset load an edit";
              // Loads through the browser's loadPreset rather than the preset manager, because
              // that is what turns a preset load into one recorded step.
              browser->loadPreset (presets().find ("Other").index);
          } },
    };

    for (auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        history().clear();

        if (row.prepare)
            row.prepare();
        // Pending legato pulls and messages left by prepare are settled, then the history is
        // cleared again, so only the edit itself can make a step.
        processor.getNoteCreator().applyPendingLegatoPulls();
        vx::test::runPendingMessages();
        history().clear();

        const auto before = saved();
        row.edit();
        vx::test::runPendingMessages();
        const auto after = saved();

        EXPECT_NE (after, before) << row.name << ": the edit changed nothing";
        EXPECT_EQ (history().getNumSteps(), 1) << row.name;
        EXPECT_EQ (history().getUndoName(), row.stepName) << row.name;

        // Runs undo, redo and undo, with pending messages after each because some effects arrive
        // asynchronously. Each state must match the saved text exactly.
        EXPECT_TRUE (history().undo()) << row.name;
        vx::test::runPendingMessages();
        EXPECT_EQ (saved(), before) << row.name << ": undo";
        EXPECT_FALSE (history().canUndo()) << row.name;
        EXPECT_EQ (history().getRedoName(), row.stepName) << row.name;

        EXPECT_TRUE (history().redo()) << row.name;
        vx::test::runPendingMessages();
        EXPECT_EQ (saved(), after) << row.name << ": redo";

        EXPECT_TRUE (history().undo()) << row.name;
        vx::test::runPendingMessages();
        EXPECT_EQ (saved(), before) << row.name << ": undo after redo";

        // The row's panels and editor are destroyed, so the next row starts without components
        // listening to the state.
        curve = nullptr;
        notes = nullptr;
        editor = nullptr;
    }
}

TEST_F (UndoTest, UndoingChordEditsPutsTheMarkersAndTheGeneratorsChordsBack)
{
    auto& track = section.getChordTrack();
    const auto chordStarts = [this]
    {
        std::vector<std::pair<int, int>> chords;
        for (auto& c : processor.getNoteCreator().getChords().getChords())
            chords.push_back ({ c.id, c.start });
        return chords;
    };

    const auto id = track.addChordAt (2);
    ASSERT_GT (id, 0);
    vx::test::runPendingMessages();
    const auto withChord = chordStarts();
    // The track starts with one chord, so adding one gives two entries.
    ASSERT_EQ (withChord.size(), 2u);

    // The message prints the beat count, since the move to beat 3 fails on a loop too short for
    // it.
    ASSERT_TRUE (track.moveChord (id, 3)) << "the loop has " << track.getNumBeats() << " beats";
    vx::test::runPendingMessages();
    ASSERT_TRUE (track.deleteChord (id));
    vx::test::runPendingMessages();
    // Only the starting chord's marker is left after the delete.
    EXPECT_EQ (track.getNumMarkers(), 1);

    history().undo();  // the delete
    vx::test::runPendingMessages();
    ASSERT_NE (track.findMarker (id), nullptr) << "the deleted chord's marker is back";
    EXPECT_EQ (track.findMarker (id)->getPlacedBeat(), 3);

    history().undo();  // the move
    vx::test::runPendingMessages();
    ASSERT_NE (track.findMarker (id), nullptr);
    EXPECT_EQ (track.findMarker (id)->getPlacedBeat(), 2);
    // After undoing the move, the generator's chord list must match the list taken right after the
    // add, not just the marker.
    EXPECT_EQ (chordStarts(), withChord) << "the generator reads the chord where it was added";

    history().undo();  // the add
    vx::test::runPendingMessages();
    EXPECT_EQ (track.getNumMarkers(), 1);
    EXPECT_EQ (track.findMarker (id), nullptr);
    // Undoing the add leaves only the starting chord in the generator as well.
    EXPECT_EQ (chordStarts().size(), 1u);
}

TEST_F (UndoTest, AGestureDuringAHostThreadsRestoreNeverWaitsForTheRestore)
{
    // The restore holds the legato pulls while it sets parameters; a gesture's undo step settles the
    // pulls from inside the parameter's listener lock, so waiting for the restore could deadlock.
    juce::WaitableEvent restoring, gestureDone;
    std::atomic<bool> restoreEnded { false };
    std::thread restore ([&]
    {
        // Holds the pulls until the gesture signals or 5 s pass, the same hold a host thread's
        // restore takes.
        auto hold = processor.getNoteCreator().holdLegatoPullsForRestore();
        restoring.signal();
        gestureDone.wait (5000);
        restoreEnded = true;
    });

    restoring.wait();
    dragSlider ("l.q", 60);
    // restoreEnded still false means the gesture finished while the restore held the pulls, so it
    // did not wait for them.
    EXPECT_FALSE (restoreEnded.load()) << "the gesture waited for the restore";
    gestureDone.signal();
    restore.join();

    EXPECT_EQ (history().getNumSteps(), 1);
}

TEST_F (UndoTest, AGestureWhileARestoreHoldsTheRestoreLockRecordsNothingAndNeverWaits)
{
    // A history of its own whose restore lock another thread holds, as a host thread's restore does.
    juce::CriticalSection restoreLock;
    vx::UndoHistory::Hooks hooks;
    hooks.restoreLock = &restoreLock;
    // A second history on the same state whose restore lock the test controls. The processor's own
    // history is not affected by that lock.
    vx::UndoHistory gated (state(), hooks);

    juce::WaitableEvent restoring, gestureDone;
    std::atomic<bool> restoreEnded { false };
    std::thread restore ([&]
    {
        const juce::ScopedLock hold (restoreLock);
        restoring.signal();
        gestureDone.wait (5000);
        restoreEnded = true;
    });

    restoring.wait();
    dragSlider ("l.q", 60);
    EXPECT_FALSE (restoreEnded.load()) << "the gesture waited for the restore";
    // Only the separate history was blocked. The processor's history, checked on the next line,
    // still gets the step.
    EXPECT_EQ (gated.getNumSteps(), 0) << "an edit begun during a restore is dropped";
    EXPECT_EQ (history().getNumSteps(), 1) << "the processor's own history, which no restore holds, records it";
    gestureDone.signal();
    restore.join();

    dragSlider ("l.q", 30);
    // The same gesture made after the lock is released is recorded by the separate history.
    EXPECT_EQ (gated.getNumSteps(), 1) << "once the restore is over, gestures are recorded again";
}

TEST_F (UndoTest, UndoingARegenerateOrADropPlaysTheLoopThatWasThere)
{
    // Compares the text form of the sequence the player holds, not the state property.
    const auto loopBefore = vx::sequenceToText (processor.getCurrentSequence());
    section.getDrawer().filesDropped ({ midiFileWith (67, "played").getFullPathName() }, 10, 10);
    ASSERT_NE (vx::sequenceToText (processor.getCurrentSequence()), loopBefore);

    history().undo();
    // Undoing the drop must restore the player's loop, not only the saved text.
    EXPECT_EQ (vx::sequenceToText (processor.getCurrentSequence()), loopBefore) << "the loop the player has, not only the text";
}

TEST_F (UndoTest, ASliderPressWithoutMovementAndGenerateLeaveNoStep)
{
    // The press puts the slider where it is pressed; a second press there changes nothing.
    dragSlider ("l.q", 0);
    history().clear();
    // The second press lands where the first one left the slider, so the value does not change and
    // no step is made.
    dragSlider ("l.q", 0);
    EXPECT_FALSE (history().canUndo()) << "nothing changed";

    // Generate and the loop's history are browsed with Prev and Next, not undone.
    const auto loopBefore = state().state["midiClip"].toString();
    set ("generate", 1.0f);
    set ("generate", 0.0f);
    // Generate is pressed and released, then the test waits up to 5 s for the asynchronous loop to
    // appear in midiClip.
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return state().state["midiClip"].toString() != loopBefore; }, 5000));
    // Picks loop-history entry 0, which is browsing, not an edit.
    processor.showHistoryEntry (0);
    vx::test::runPendingMessages();
    EXPECT_FALSE (history().canUndo());
}

TEST_F (UndoTest, ALoopGeneratedDuringADragIsNotPartOfTheSlidersStep)
{
    const auto loopBefore = state().state["midiClip"].toString();
    const auto quaver = value ("l.q");

    HeldSlider held (state(), "o.2");
    auto& gesture = held.gesture;
    gesture.press();
    // Moves 50 pixels up from the press point at y = 150, so the drag is under way when Generate
    // fires.
    gesture.dragTo ({ 90, 100 });

    set ("generate", 1.0f);
    set ("generate", 0.0f);
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return state().state["midiClip"].toString() != loopBefore; }, 5000));
    const auto generated = state().state["midiClip"].toString();
    gesture.release();

    // The drag is the only step. The generated loop is not folded into it.
    ASSERT_EQ (history().getNumSteps(), 1);
    history().undo();
    // o.2 returns to 0, its value before the drag, while the loop that was generated during the
    // drag stays.
    EXPECT_EQ (value ("o.2"), 0.0f);
    EXPECT_EQ (state().state["midiClip"].toString(), generated) << "the generated loop stays";
    EXPECT_EQ (value ("l.q"), quaver);
}

//==============================================================================
TEST_F (UndoTest, AutomationOnTheAudioThreadDuringAGestureIsNeitherRecordedNorBreaksIt)
{
    HeldSlider held (state(), "o.2");
    auto& gesture = held.gesture;
    gesture.press();
    gesture.dragTo ({ 90, 120 });

    // The host's thread moves another parameter, and the dragged one, in the middle of the drag.
    std::thread automation ([this]
    {
        set ("o.6", 77.0f);
        set ("cc.2.c", 33.0f);
    });
    // Joining and then running messages delivers, mid-drag, any notifications that the other
    // thread's changes posted.
    automation.join();
    vx::test::runPendingMessages();

    gesture.dragTo ({ 90, 100 });
    gesture.release();
    const auto dragged = value ("o.2");
    ASSERT_GT (dragged, 0.0f);

    // Neither the other parameter moved by automation nor the automation of the dragged one adds a
    // step.
    ASSERT_EQ (history().getNumSteps(), 1) << "one step, the drag";
    EXPECT_EQ (history().getUndoName(), "Octave 2");
    history().undo();
    EXPECT_EQ (value ("o.2"), 0.0f);
    // Undo restores only what the drag changed, so the automated values stay.
    EXPECT_EQ (value ("o.6"), 77.0f) << "automation is not undone";
    EXPECT_EQ (value ("cc.2.c"), 33.0f);
    history().redo();
    EXPECT_EQ (value ("o.2"), dragged);
}

TEST_F (UndoTest, TheHostsChangesAreNotRecorded)
{
    // Automation from any thread, without a gesture.
    std::thread automation ([this] { set ("o.3", 20.0f); });
    automation.join();
    set ("o.5", 40.0f);
    // A direct tree property change with no gesture or transaction is not recorded either.
    state().state.setProperty ("nume", 7, nullptr);
    vx::test::runPendingMessages();
    EXPECT_FALSE (history().canUndo());
}

// Each row makes an undo step and a redo step, then checks that one kind of restore empties both.
TEST_F (UndoTest, AHostRestoreOrProgramChangeEmptiesTheHistory)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    writeUserPreset ("Program.vx3pre", "Program");

    // The program change first: right after a restore the host's program change is ignored.
    const std::function<void()> restores[] = {
        [&] { processor.setCurrentProgram (presets().find ("Program").index); },
        [&] { processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); },
        [&]
        {
            std::thread hostThread ([&] { processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); });
            hostThread.join();
            // A restore from a host thread may clear the history later on the message thread, so
            // the test waits up to 2 s for that.
            vx::test::runMessagesUntil ([&] { return ! history().canUndo(); }, 2000);
        },
    };

    int row = 0;
    for (auto& restore : restores)
    {
        // Two steps with one of them undone, so the history holds both an undo and a redo before
        // each restore.
        dragSlider ("o.1", 40);
        dragSlider ("o.2", 40);
        history().undo();
        ASSERT_TRUE (history().canUndo() && history().canRedo()) << row;

        restore();
        vx::test::runPendingMessages();
        EXPECT_FALSE (history().canUndo()) << "row " << row;
        EXPECT_FALSE (history().canRedo()) << "row " << row;
        EXPECT_EQ (history().getNumSteps(), 0) << "row " << row;
        ++row;
    }
}

TEST_F (UndoTest, ARestoreDuringADragDropsTheDrag)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);

    HeldSlider held (state(), "o.2");
    auto& gesture = held.gesture;
    gesture.press();
    gesture.dragTo ({ 90, 100 });
    // Restores the chunk taken before the press while the drag is still held.
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    gesture.dragTo ({ 90, 90 });
    gesture.release();

    // The drag's starting state was replaced by the restore, so releasing records no step.
    EXPECT_FALSE (history().canUndo()) << "the step would lead from a state that is gone";
    dragSlider ("o.3", 40);
    EXPECT_EQ (history().getNumSteps(), 1) << "the history records again";
}

//==============================================================================
TEST_F (UndoTest, TheHistoryKeepsAtMostItsStepsOldestFirst)
{
    const auto editOctave = [this] (int i)
    {
        // Each scoped transaction makes one step named "Step i", and step i sets o.8 to i + 1.
        const vx::UndoTransaction edit (history(), "Step " + juce::String (i));
        set ("o.8", (float) (i + 1));
    };

    for (int i = 0; i < vx::UndoHistory::maxSteps + 5; ++i)
        editOctave (i);

    EXPECT_EQ (history().getNumSteps(), vx::UndoHistory::maxSteps);
    // The newest step is the last edit, numbered maxSteps + 4.
    EXPECT_EQ (history().getUndoName(), "Step " + juce::String (vx::UndoHistory::maxSteps + 4));

    int undone = 0;
    while (history().undo())
        ++undone;

    EXPECT_EQ (undone, vx::UndoHistory::maxSteps);
    // Steps 0 to 4 were dropped, so undoing everything stops at the state after step 4, where o.8
    // is 4 + 1 = 5.
    EXPECT_EQ (value ("o.8"), 5.0f) << "the five oldest steps are gone: the state they led to stays";
}

TEST_F (UndoTest, TheHistoryKeepsAtMostItsMemoryOldestFirst)
{
    constexpr size_t budget = 1024 * 1024;
    history().setLimits (vx::UndoHistory::maxSteps, budget);
    // The pattern is 25 bytes, so a clip is 25 × 12000 = 300000 bytes plus the digit, 300001 bytes
    // in all.
    const auto bigClip = [] (int n) { return juce::String::repeatedString ("NOn:60:100:0|NOff:60:480|", 12000) + juce::String (n); };
    const auto clipSize = (size_t) bigClip (0).getNumBytesAsUTF8();

    for (int i = 0; i < 6; ++i)
    {
        const vx::UndoTransaction edit (state(), "Clip fill");
        state().state.setProperty ("clip.6", bigClip (i), nullptr);
    }

    EXPECT_LE (history().getMemoryUsage(), budget);
    // A kept step holds values before and after the edit, so one step that replaces a clip counts
    // at least two clips, about 600 KB.
    EXPECT_GE (history().getMemoryUsage(), clipSize * 2) << "a kept step counts the values it holds";
    EXPECT_LT (history().getNumSteps(), 6);
    EXPECT_GE (history().getNumSteps(), 1);

    ASSERT_TRUE (history().undo());
    // The newest step led from clip 4 to clip 5, so one undo brings back clip 4.
    EXPECT_EQ (state().state["clip.6"].toString(), bigClip (4));

    // A step larger than the whole budget cannot be kept.
    history().clear();
    // The budget becomes half a clip, about 150000 bytes, less than the roughly 300001 bytes of
    // one filling step.
    history().setLimits (vx::UndoHistory::maxSteps, clipSize / 2);
    {
        const vx::UndoTransaction edit (state(), "Clip fill");
        state().state.setProperty ("clip.7", bigClip (9), nullptr);
    }
    EXPECT_FALSE (history().canUndo());
    // The oversized step is not kept at all and leaves no memory counted.
    EXPECT_EQ (history().getMemoryUsage(), 0u);
}

TEST_F (UndoTest, ANewEditAfterAnUndoDropsTheRedo)
{
    dragSlider ("o.1", 40);
    dragSlider ("o.2", 40);
    history().undo();
    ASSERT_TRUE (history().canRedo());

    dragSlider ("o.3", 40);
    EXPECT_FALSE (history().canRedo());
    EXPECT_EQ (history().getNumSteps(), 2);
}

TEST_F (UndoTest, TheRedoStepsANewEditDropsNoLongerCountAgainstTheMemory)
{
    const auto clip = [] (int n) { return juce::String::repeatedString ("NOn:60:100:0|NOff:60:480|", 12000) + juce::String (n); };
    const auto clipSize = (size_t) clip (0).getNumBytesAsUTF8();
    const auto fill = [this] (const juce::String& value)
    {
        const vx::UndoTransaction edit (state(), "Clip fill");
        state().state.setProperty ("clip.6", value, nullptr);
    };

    // Room for the two steps below (about three clips), not for a fourth clip on top.
    history().setLimits (vx::UndoHistory::maxSteps, clipSize * 7 / 2);

    fill (clip (1));  // the slot was empty: one clip
    const auto oneStep = history().getMemoryUsage();
    fill (clip (2));  // two clips, before and after
    ASSERT_EQ (history().getNumSteps(), 2);
    ASSERT_TRUE (history().undo());
    ASSERT_TRUE (history().undo());
    ASSERT_FALSE (state().state.hasProperty ("clip.6"));

    // Filling now drops both redo steps. If they still counted, 3 + 1 = 4 clips would pass the
    // budget and push the new step out.
    fill (clip (3));  // the same shape as the first step
    // Usage equals the first step's, the same one-clip shape.
    EXPECT_EQ (history().getMemoryUsage(), oneStep) << "the dropped redo steps are counted no more";
    EXPECT_EQ (history().getNumSteps(), 1);
    ASSERT_TRUE (history().canUndo()) << "the new step is kept";
    ASSERT_TRUE (history().undo());
    EXPECT_FALSE (state().state.hasProperty ("clip.6"));
}

//==============================================================================
class UndoInstrumentTest : public ::testing::Test, protected vx::test::SynthFixture
{
protected:
    static juce::File userPresets() { return vx::AppPaths::userFolder().getChildFile (vx::VXPresetManager2::presetsFolderName); }

    void SetUp() override
    {
        // Dismisses any toasts left on the shared board before each test.
        juce::SharedResourcePointer<vx::ToastBoard>()->dismissAll();
        // The user preset folder is deleted, so each test starts from no user presets.
        userPresets().deleteRecursively();
    }

    void TearDown() override
    {
        editor = nullptr;
        userPresets().deleteRecursively();
    }

    std::unique_ptr<Vorlix3AudioProcessorEditor> editor;
};

TEST_F (UndoInstrumentTest, UndoingAPresetLoadBringsBackTheInstrumentWithItsState)
{
    auto& presets = processor.getPresetManager();
    // "Plain" is written from the state before any instrument is loaded, so the preset holds no
    // instrument.
    EXPECT_TRUE (vx::PresetFormat::write (processor.getParameterState().copyState(),
                                          userPresets().getChildFile ("Plain.vx3pre"), "Plain", "Tester", {}));
    presets.scan();

    auto* instrument = loadTestInstrument();
    ASSERT_NE (instrument, nullptr);
    // An 18-byte payload set on the instrument, so the state it comes back with can be told apart.
    const juce::MemoryBlock patch ("a patch of its own", 18);
    instrument->payload = patch;
    ASSERT_TRUE (waitUntilReady());

    const auto before = savedState (processor);
    // pluginblob in the saved text shows the instrument's state is part of the chunk.
    ASSERT_TRUE (before.contains ("pluginblob"));

    editor.reset (dynamic_cast<Vorlix3AudioProcessorEditor*> (processor.createEditor()));
    auto* browser = findDescendant<PresetBrowser> (*editor);
    ASSERT_NE (browser, nullptr);
    browser->loadPreset (presets.find ("Plain").index);
    vx::test::runPendingMessages();
    ASSERT_EQ (processor.getSynthSlot().getInstance(), nullptr) << "the preset has no instrument";
    const auto after = savedState (processor);

    ASSERT_TRUE (processor.getUndoHistory().undo());
    vx::test::runPendingMessages();
    // Undo must load the instrument again through the synth slot, with its payload.
    auto* back = dynamic_cast<vx::test::TestInstrument*> (processor.getSynthSlot().getInstance());
    ASSERT_NE (back, nullptr) << "the instrument is loaded again";
    EXPECT_EQ (back->payload, patch) << "with the state it had";
    EXPECT_EQ (savedState (processor), before);
    // Undo also puts back the current preset name, and redo below returns to "Plain".
    EXPECT_EQ (presets.current().name, "Init");

    ASSERT_TRUE (processor.getUndoHistory().redo());
    vx::test::runPendingMessages();
    EXPECT_EQ (processor.getSynthSlot().getInstance(), nullptr);
    EXPECT_EQ (savedState (processor), after);
    EXPECT_EQ (presets.current().name, "Plain");
}

//==============================================================================
TEST_F (UndoTest, TheKeysUndoAndRedoUnlessATextFieldHasTheFocus)
{
    // The editor goes on the desktop in this test, so X errors are ignored while its window
    // exists.
    xErrors = std::make_unique<vx::test::ScopedXErrorsIgnored>();
    auto& e = openEditor();
    e.addToDesktop (0);
    e.setVisible (true);
    e.toFront (true);
    // Focus is grabbed again on each try until the window system grants it, for up to 3 s.
    ASSERT_TRUE (vx::test::runMessagesUntil ([&]
    {
        e.grabKeyboardFocus();
        return e.hasKeyboardFocus (false);
    }, 3000)) << "the window takes the keyboard focus";

    const auto original = value ("o.4");
    dragSlider ("o.4", 60);
    const auto edited = value ("o.4");
    ASSERT_NE (edited, original);

    const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);
    const juce::KeyPress redoKey ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
    const juce::KeyPress redoY ('y', juce::ModifierKeys::commandModifier, 0);

    struct KeyCase
    {
        const char* name;
        juce::KeyPress key;
        float expected;
    };

    // The rows depend on each other in order: undo, redo with Shift, undo again, then redo with Y,
    // so the value alternates between original and edited.
    const KeyCase keys[] = { { "Ctrl+Z", undoKey, original }, { "Ctrl+Shift+Z", redoKey, edited }, { "Ctrl+Z again", undoKey, original },
                             { "Ctrl+Y", redoY, edited } };

    for (auto& row : keys)
    {
        EXPECT_TRUE (e.keyPressed (row.key)) << row.name;
        EXPECT_EQ (value ("o.4"), row.expected) << row.name;
    }

    // A plain z with no modifiers is left unhandled.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('z', {}, 'z'))) << "a plain z is no shortcut";
    EXPECT_EQ (value ("o.4"), edited);

    // With the save dialog's name field focused, the keys edit the text, not the state.
    dynamic_cast<juce::Button&> (*e.getShell().findChildWithID ("saveAs")).triggerClick();
    // The save dialog takes focus asynchronously, so the test waits up to 1 s for a text field to
    // have it.
    vx::test::runMessagesUntil ([&] { return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr; }, 1000);
    auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (field, nullptr) << "the save dialog's name field has the focus";
    ASSERT_TRUE (e.isParentOf (field));

    EXPECT_FALSE (e.keyPressed (undoKey)) << "the editor's handler leaves the key to the text field";
    if (auto* peer = e.getPeer())
        peer->handleKeyPress (undoKey);
    EXPECT_EQ (value ("o.4"), edited) << "a focused text field keeps Ctrl+Z";

    // The editor itself focused again: the key reaches the handler through the window.
    e.getShell().closeOverlays();
    e.grabKeyboardFocus();
    ASSERT_NE (e.getPeer(), nullptr);
    // With the editor focused again, the same key through the peer is handled and undoes.
    EXPECT_TRUE (e.getPeer()->handleKeyPress (undoKey));
    EXPECT_EQ (value ("o.4"), original);
}

TEST_F (UndoTest, TheSideMenuNamesWhatItWouldUndoAndRedo)
{
    auto& e = openEditor();
    auto* menu = findDescendant<SideMenuModal> (e);
    ASSERT_NE (menu, nullptr);
    auto& undoItem = dynamic_cast<juce::Button&> (*menu->findChildWithID ("undo"));
    auto& redoItem = dynamic_cast<juce::Button&> (*menu->findChildWithID ("redo"));

    menu->setBounds (520, 0, 280, 800);
    // The items are 236 pixels wide, which is 280 minus 22 on each side, and 27 high. Undo starts
    // at y = 60 and redo at 92, a 5-pixel gap after 60 + 27 = 87.
    EXPECT_EQ (undoItem.getBounds(), juce::Rectangle<int> (22, 60, 236, 27));
    EXPECT_EQ (redoItem.getBounds(), juce::Rectangle<int> (22, 92, 236, 27));

    EXPECT_TRUE (undoItem.getTooltip().contains ("Ctrl+Z"));
    EXPECT_TRUE (redoItem.getTooltip().contains ("Ctrl+Shift+Z"));
    EXPECT_TRUE (redoItem.getTooltip().contains ("Ctrl+Y"));

    struct MenuCase
    {
        const char* after;
        std::function<void()> action;
        const char *undoText, *redoText;
        bool undoEnabled, redoEnabled;
    };

    // The rows run in sequence, each acting on the state the previous one left.
    const MenuCase cases[] = {
        { "nothing", [] {}, "Undo", "Redo", false, false },
        { "a clip filled", [&] { section.getClip (5).filesDropped ({ midiFileWith (60, "menu").getFullPathName() }, 0, 0); },
          "Undo Clip fill", "Redo", true, false },
        { "Undo clicked", [&] { undoItem.triggerClick(); }, "Undo", "Redo Clip fill", false, true },
        { "Redo clicked", [&] { redoItem.triggerClick(); }, "Undo Clip fill", "Redo", true, false },
    };

    for (auto& row : cases)
    {
        row.action();
        vx::test::runPendingMessages();
        EXPECT_EQ (undoItem.getButtonText(), row.undoText) << row.after;
        EXPECT_EQ (redoItem.getButtonText(), row.redoText) << row.after;
        EXPECT_EQ (undoItem.isEnabled(), row.undoEnabled) << row.after;
        EXPECT_EQ (redoItem.isEnabled(), row.redoEnabled) << row.after;
    }

    EXPECT_TRUE (state().state.hasProperty ("clip.5")) << "Redo clicked filled the slot again";
}

TEST_F (UndoTest, TheHistoryOutlivesTheEditor)
{
    openEditor();
    section.getClip (6).filesDropped ({ midiFileWith (62, "outlives").getFullPathName() }, 0, 0);
    // Destroying the editor leaves the history in place, because the history belongs to the
    // processor.
    editor = nullptr;

    auto& e = openEditor();
    auto* menu = findDescendant<SideMenuModal> (e);
    ASSERT_NE (menu, nullptr);
    auto& undoItem = dynamic_cast<juce::Button&> (*menu->findChildWithID ("undo"));
    // The new editor's menu names the step made under the old editor.
    EXPECT_EQ (undoItem.getButtonText(), "Undo Clip fill");

    undoItem.triggerClick();
    vx::test::runPendingMessages();
    EXPECT_FALSE (state().state.hasProperty ("clip.6"));
}

TEST (UndoKeysTest, OnlyTheUndoKeysAreTaken)
{
    using Keys = vx::KeyShortcuts;
    const auto command = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;

    // An upper-case Z with command is also undo. Command with Shift and Y, and Alt with Z, are not
    // shortcuts, while command with S maps to save.
    const std::pair<juce::KeyPress, juce::String> cases[] = {
        { juce::KeyPress ('z', command, 0), Keys::undo },
        { juce::KeyPress ('Z', command, 0), Keys::undo },
        { juce::KeyPress ('z', command | shift, 0), Keys::redo },
        { juce::KeyPress ('y', command, 0), Keys::redo },
        { juce::KeyPress ('z', {}, 'z'), {} },
        { juce::KeyPress ('y', command | shift, 0), {} },
        { juce::KeyPress ('z', juce::ModifierKeys::altModifier, 0), {} },
        { juce::KeyPress ('s', command, 0), Keys::save },
    };

    for (auto& [key, expected] : cases)
        EXPECT_EQ (Keys::actionFor (key), expected) << key.getTextDescription();
}
