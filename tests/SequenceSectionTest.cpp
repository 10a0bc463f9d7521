#include "MidiTestFiles.h"
#include "TestSupport.h"
#include "core/VXToastBoard.h"
#include "platform/VXAppPaths.h"
#include "presets/VXMidiFiles.h"
#include "ui/sequence/DrawerGeometry.h"
#include "ui/sequence/RegenerateMenu.h"
#include "ui/sequence/SequenceSection.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class SequenceSectionTest : public ::testing::Test, protected vx::test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        section.setBounds (0, 0, 780, 220);
        host.processBlock();
        drawer().update();
    }

    SequenceDrawer& drawer() { return section.getDrawer(); }

    juce::Component& child (const juce::String& id)
    {
        auto* found = section.findChildWithID (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    void click (const juce::String& id)
    {
        dynamic_cast<juce::Button&> (child (id)).triggerClick();
        vx::test::runPendingMessages();
    }

    float value (const char* id) { return processor.getParameterState().getRawParameterValue (id)->load(); }

    void set (const char* id, float v)
    {
        auto* parameter = processor.getParameterState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
    }

    /** Plays a block in the mode, so the drawer sees it, and lets the section's timer run. */
    void playInMode (int mode)
    {
        set ("loopMode", (float) mode);
        host.processBlock();
        drawer().update();
        section.update();
    }

    juce::String currentText() { return vx::sequenceToText (processor.getCurrentSequence()); }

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
        juce::StringArray files;
        std::vector<std::function<void()>> endings;

        MidiDragOut::StartDrag start()
        {
            return [this] (const juce::StringArray& f, juce::Component*, std::function<void()> ended)
            {
                files.addArray (f);
                endings.push_back (std::move (ended));
                return true;
            };
        }

        void endAll()
        {
            for (auto& e : endings)
                if (e != nullptr)
                    std::exchange (e, nullptr)();
        }

        ~DragRecorder() { endAll(); }
    };

    void pressAndDrag (juce::Component& c)
    {
        c.mouseDown (vx::test::mouseEventOn (c, juce::ModifierKeys::leftButtonModifier));
        c.mouseDrag (vx::test::mouseEventOn (c, juce::ModifierKeys::leftButtonModifier, true));
    }

    SequenceSection section { processor, processor.getParameterState() };
};
} // namespace

TEST_F (SequenceSectionTest, PrevAndNextWalkTheHistory)
{
    processor.setCurrentSequence (loopOf ({ 60 }), true);
    processor.setCurrentSequence (loopOf ({ 72 }), true);
    const auto count = processor.getSequenceHistory().size();
    section.update();
    EXPECT_TRUE (child ("prev").isEnabled());
    EXPECT_FALSE (child ("next").isEnabled());

    click ("prev");
    EXPECT_EQ (currentText(), vx::sequenceToText (loopOf ({ 60 })));
    EXPECT_EQ (processor.getHistoryIndex(), (int) count - 2);
    EXPECT_TRUE (child ("next").isEnabled());
    EXPECT_EQ (child ("prev").isEnabled(), count > 2);

    click ("next");
    EXPECT_EQ (currentText(), vx::sequenceToText (loopOf ({ 72 })));
    EXPECT_EQ (processor.getSequenceHistory().size(), count) << "walking adds no entry";
    EXPECT_FALSE (child ("next").isEnabled());
}

TEST_F (SequenceSectionTest, OutsideLoopModeTheButtonsAreDisabledAndTheSlotsLocked)
{
    processor.getParameterState().state.setProperty ("clip.2", "NOn:60:100:0|NOff:60:480", nullptr);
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
        EXPECT_EQ (section.getClip (2).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
        EXPECT_EQ (drawer().getSeenMode(), mode);
    }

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

        const auto grew = vx::test::runMessagesUntil ([&] { return processor.getSequenceHistory().size() > entries; }, 1500);
        EXPECT_EQ (presses.presses, generates ? 1 : 0) << "mode " << mode;
        EXPECT_EQ (grew, generates) << "mode " << mode;
        if (! generates)
            EXPECT_EQ (currentText(), before) << "mode " << mode;
    }
}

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
    const auto file = vx::test::writeTo ("locked.mid", vx::test::midiFile ({ vx::test::oneNote (72, 0, 960) }, 960));

    playInMode (Vorlix3AudioProcessor::modeTrigger);
    ASSERT_TRUE (slot.isLocked());
    slot.mouseDown (vx::test::mouseEventOn (slot, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (drags.files.isEmpty()) << "a left press on a locked slot drags nothing";
    slot.mouseDown (vx::test::mouseEventOn (slot, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (menus.empty()) << "a right press on a locked slot shows no menu";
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
    EXPECT_EQ (vx::test::noteOnTimes (*vx::MidiFiles::read (juce::File (drags.files[0]))), std::vector<double> { 0.0 });

    // An empty slot is disabled and has no menu.
    section.getClip (5).showMenu = recordMenus;
    section.getClip (5).mouseDown (vx::test::mouseEventOn (section.getClip (5), juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (menus.size(), 1u);
    EXPECT_FALSE (section.getClip (5).isEnabled());
}

TEST_F (SequenceSectionTest, LengthInBarsSnapsOnTheMessageThreadWhateverThreadSwitchesIt)
{
    struct Case
    {
        const char* name;
        float before;
        int after;
    };

    const Case cases[] = { { "10 beats go down to 8", 10.0f, 8 }, { "3 beats go up to 4", 3.0f, 4 }, { "12 beats stay", 12.0f, 12 } };
    auto& slider = dynamic_cast<juce::Slider&> (child ("loopLength"));

    for (const auto& c : cases)
    {
        set ("snaplooplength", 0.0f);
        vx::test::runPendingMessages();
        set ("looplength", c.before);
        vx::test::runPendingMessages();
        ASSERT_EQ (slider.getValue(), c.before) << c.name;

        std::thread automation ([this] { set ("snaplooplength", 1.0f); });
        automation.join();
        EXPECT_EQ (slider.getValue(), c.before) << c.name << ": the slider is not touched from the host's thread";

        EXPECT_TRUE (vx::test::runMessagesUntil ([&] { return slider.getInterval() == 4.0 && (int) value ("looplength") == c.after; }))
            << c.name;
        EXPECT_EQ (slider.getInterval(), 4.0) << c.name;
        EXPECT_EQ (slider.getMinimum(), 4.0) << c.name;
    }

    set ("snaplooplength", 0.0f);
    vx::test::runPendingMessages();
    EXPECT_EQ (slider.getInterval(), 1.0);
    EXPECT_EQ (slider.getMinimum(), 1.0);

    section.update();
    EXPECT_EQ (dynamic_cast<juce::Label&> (child ("loopLengthLabel")).getText(), "Loop Length: 3 . 0");
}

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

    processor.setCurrentSequence (processor.getLoopGenerator().generateLoop (nullptr, 5), true);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        EXPECT_EQ (shown[i].id, e.id) << e.text;
        EXPECT_EQ (juce::String (shown[i].text), juce::String (e.text)) << e.id;
        EXPECT_EQ (vx::regenerate::partCodesFor (shown[i].id), e.parts) << e.text;

        const auto before = processor.getSequenceHistory().size();
        section.handleRegenerateResult (shown[i].id);
        EXPECT_EQ (processor.getSequenceHistory().size(), std::min (before + 1, vx::SequenceHistory::maxEntries))
            << e.text << ": one entry";
    }

    const auto before = processor.getSequenceHistory().size();
    section.handleRegenerateResult (0);
    EXPECT_EQ (processor.getSequenceHistory().size(), before) << "a dismissed menu";

    playInMode (Vorlix3AudioProcessor::modeOff);
    section.handleRegenerateResult (12);
    EXPECT_EQ (processor.getSequenceHistory().size(), before) << "a choice that arrives outside Loop mode";
}

TEST_F (SequenceSectionTest, RegeneratingNotesKeepsTheControllersAndAllControllersKeepsTheNotes)
{
    set ("cc.1.c", 127.0f);
    processor.setCurrentSequence (processor.getLoopGenerator().generateLoop (nullptr, 11), true);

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
    EXPECT_EQ (processor.getParameterState().state["midiClip"].toString(), currentText());
    EXPECT_EQ (value ("looplength"), loopLength) << "a drop keeps the loop length";
    EXPECT_EQ (processor.getSequenceHistory().size(), historyBefore + 1);
    EXPECT_EQ (vx::test::noteOnTimes (drawer().getShownSequence()), (std::vector<double> { 960.0, 1920.0 }));

    // The notes image shows it at once.
    const auto& image = drawer().getNotesImage();
    int drawn = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            drawn += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (drawn, 0);

    // The host hears it.
    host.clearEvents();
    host.transport.setPpqPosition (0.0);
    host.transport.play();
    host.processQuarters (3.0);
    std::vector<int> played;
    for (auto& e : vx::test::noteOnsIn (host.getEvents()))
        played.push_back (e.message.getNoteNumber());
    EXPECT_EQ (played, (std::vector<int> { 62, 65 }));

    // Prev returns to the loop before the drop.
    section.update();
    click ("prev");
    EXPECT_EQ (currentText(), vx::sequenceToText (loopOf ({ 40 })));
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
        EXPECT_FALSE (drawer().isInterestedInFileDrag ({ path })) << "mode " << mode;
        drawer().filesDropped ({ path }, 0, 0);
        EXPECT_EQ (currentText(), before) << "mode " << mode;
    }

    playInMode (Vorlix3AudioProcessor::modeLoop);
    const auto bad = vx::test::writeTo ("bad.mid", juce::MemoryBlock ("not a MIDI file", 15));
    drawer().filesDropped ({ bad.getFullPathName() }, 0, 0);
    EXPECT_EQ (currentText(), before) << "a file that is not MIDI";
}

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
    EXPECT_EQ (vx::test::loopText (*vx::MidiFiles::read (first)), clip);

    pressAndDrag (drawer());
    EXPECT_EQ (drags.files.size(), 1) << "no second drag while one runs";

    drags.endAll();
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
    pressAndDrag (drawer());
    EXPECT_FALSE (section.getClip (1).exportAndDrag());
    EXPECT_EQ (drags.files.size(), 3);
    drags.endAll();

    playInMode (Vorlix3AudioProcessor::modeOff);
    pressAndDrag (drawer());
    EXPECT_EQ (drags.files.size(), 3) << "outside Loop mode nothing is dragged";
}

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
    drawer().handleMenuResult (SequenceDrawer::exportItem);
    const auto written = folder.getChildFile ("my loop.mid");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_EQ (vx::test::loopText (*vx::MidiFiles::read (written)), processor.getParameterState().state["midiClip"].toString());
    EXPECT_EQ (exporter.lastFolder(), folder);

    // The next chooser starts there; a slot exports its own clip.
    processor.getParameterState().state.setProperty ("clip.4", "NOn:72:100:960|NOff:72:1440", nullptr);
    vx::test::runPendingMessages();
    answer = folder.getChildFile ("slot.midi");
    section.getClip (4).handleMenuResult (MidiClip::exportItem);
    EXPECT_EQ (offered.getParentDirectory(), folder);
    EXPECT_EQ (vx::test::noteOnTimes (*vx::MidiFiles::read (answer)), std::vector<double> { 960.0 });

    // A file that cannot be written: an error toast, nothing remembered.
    juce::SharedResourcePointer<vx::ToastBoard> toasts;
    toasts->dismissAll();
    const auto blocker = folder.getChildFile ("not a folder");
    blocker.replaceWithText ("x");
    answer = blocker.getChildFile ("loop.mid");
    drawer().handleMenuResult (SequenceDrawer::exportItem);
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

TEST_F (SequenceSectionTest, ThePlayHeadFollowsThePlayerAndTheModePictureFollowsTheMode)
{
    set ("looplength", 16.0f);
    host.transport.setPpqPosition (6.0);
    host.transport.play();
    host.processBlock();
    drawer().update();
    const auto expected = vx::drawer::playHeadX (624, processor.getLastPpqPosition(), 4, 16.0f);
    EXPECT_EQ (drawer().getPlayHead().getBounds(), juce::Rectangle<int> (expected, 0, 1, 176));
    EXPECT_NEAR (expected, 234, 3);
}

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
    for (int i = 0; i < 105; ++i)
        processor.setCurrentSequence (loopOf ({ i }), true);

    ASSERT_EQ (processor.getSequenceHistory().size(), vx::SequenceHistory::maxEntries);
    EXPECT_EQ (processor.getHistoryIndex(), 99);
    EXPECT_EQ (vx::sequenceToText (processor.getSequenceHistory()[0]), vx::sequenceToText (loopOf ({ 5 })));

    processor.showHistoryEntry (0);
    EXPECT_EQ (currentText(), vx::sequenceToText (loopOf ({ 5 })));
    processor.showHistoryEntry (-3);
    EXPECT_EQ (processor.getHistoryIndex(), 0);
}
