/*
 * Exercises the NoteSelector component against a processor fixture at 464 x 211. It checks column
 * order and spelling after key changes, the chord and scale popup menus and how their item IDs map
 * to names, and what a chosen item writes to chord zero's parameters or to a selected chord's
 * text. Errors from a root the key does not spell reach a shared ToastBoard, which each test
 * clears before and after. Other cases drive the sliders with synthetic mouse gestures to check
 * fine dragging, reset and undo. They also change the key or the selected chord off the message
 * thread, to check that the component changes only when messages are pumped.
 */
#include "TestSupport.h"
#include "engine/VXChords.h"
#include "host/VXMessagePump.h"
#include "host/VXMouse.h"
#include "ui/selectors/NoteSelector.h"

#include <gtest/gtest.h>

#include <thread>

using Rect = juce::Rectangle<int>;

namespace
{
/** The note selector at the size the 800-pixel editor gives it (464 x 211). */
class NoteSelectorTest : public ::testing::Test
{
protected:
    // The size fixes the layout that the bounds below expect. Dismissing clears toasts left by an
    // earlier test, since the board is shared.
    void SetUp() override
    {
        notes.setSize (464, 211);
        board->dismissAll();
    }

    void TearDown() override { board->dismissAll(); }

    juce::AudioProcessorValueTreeState& state() { return fixture.processor.getParameterState(); }
    // Reads the raw value, in the parameter's own range rather than 0..1.
    float valueOf (const juce::String& id) { return state().getRawParameterValue (id)->load(); }

    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = state().getParameter (id);
        // Converts from the parameter's range to 0..1 before notifying, so callers pass weights
        // and key indices as they are shown.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    std::array<float, 12> pitchClassValues()
    {
        std::array<float, 12> values {};
        for (size_t pc = 0; pc < 12; ++pc)
            values[pc] = valueOf (pitchClassIds[pc]);
        return values;
    }

    juce::StringArray labelTexts()
    {
        juce::StringArray texts;
        for (int pc = 0; pc < 12; ++pc)
            texts.add (notes.getNoteLabel (pc).getText());
        return texts;
    }

    // True only when every pitch class shows its chord slider and hides its parameter slider, as
    // happens when a chord other than zero is selected.
    bool chordSlidersShown()
    {
        for (int pc = 0; pc < 12; ++pc)
            if (! notes.getChordSlider (pc).isVisible() || notes.getParameterSlider (pc).isVisible())
                return false;
        return true;
    }

    static constexpr const char* pitchClassIds[] = { "n.c", "n.cs", "n.d", "n.ds", "n.e", "n.f",
                                                     "n.fs", "n.g", "n.gs", "n.a", "n.as", "n.b" };
    // Values of the key parameter, each matched against getKeyName in the first test.
    static constexpr int cMajor = 0, fMajor = 7, eMajor = 6, ebMajor = 5, dbMinor = 19, bMinor = 33;

    vx::test::ProcessorFixture fixture;
    // Built from fixture's state, so it must stay declared after fixture.
    NoteSelector notes { state() };
    // SharedResourcePointer gives the same board the selector posts its toasts to.
    juce::SharedResourcePointer<vx::ToastBoard> board;
};

// The spellings that labels and menus use in sharp keys and in flat keys.
const juce::StringArray sharpNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const juce::StringArray flatNames { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
} // namespace

TEST_F (NoteSelectorTest, ColumnsStartAtTheKeysRootInTheKeysSpelling)
{
    struct Case
    {
        const char* key;
        int index;
        const juce::StringArray& names;
        int firstColumn;
        bool hidden; // a hidden selector is laid out again too, so the tab shows the new order
    };
    // F Major and Db Minor spell with flats, E Major and B Minor with sharps. The first column
    // holds the key's root, for example pitch class 5 for F.
    const Case cases[] = {
        { "F Major", fMajor, flatNames, 5, false },
        { "E Major", eMajor, sharpNames, 4, false },
        { "Db Minor", dbMinor, flatNames, 1, true },
        { "B Minor", bMinor, sharpNames, 11, true },
        { "C Major", cMajor, sharpNames, 0, false },
    };

    const auto plain = juce::Colours::white;
    for (const auto& c : cases)
    {
        notes.setVisible (! c.hidden);
        setParameter ("key", (float) c.index);
        EXPECT_EQ (notes.getKeyName(), c.key);
        EXPECT_EQ (labelTexts(), c.names) << c.key;

        for (int column = 0; column < 12; ++column)
        {
            // Columns wrap round: in F Major, column 7 holds (5 + 7) % 12 = 0, which is C.
            const auto pc = (c.firstColumn + column) % 12;
            // Each column is 37 pixels wide from x = 10. Sliders sit 5 pixels in, 27 wide and 133
            // tall, and labels sit below them at y = 143.
            const auto x = 10 + 37 * column;
            EXPECT_EQ (notes.pitchClassInColumn (column), pc) << c.key << " column " << column;
            EXPECT_EQ (notes.getParameterSlider (pc).getBounds(), Rect (x + 5, 10, 27, 133)) << c.key << " " << pc;
            EXPECT_EQ (notes.getChordSlider (pc).getBounds(), Rect (x + 5, 10, 27, 133)) << c.key << " " << pc;
            EXPECT_EQ (notes.getNoteLabel (pc).getBounds(), Rect (x, 143, 37, 30)) << c.key << " " << pc;

            const auto& name = c.names[pc];
            // Sharps and flats, the names of two characters, are drawn two steps darker than the
            // natural notes.
            const auto expectedColour = name.length() > 1 ? plain.darker().darker() : plain;
            EXPECT_EQ (notes.getNoteLabel (pc).findColour (juce::Label::textColourId), expectedColour) << c.key << " " << name;
            EXPECT_EQ (notes.getParameterSlider (pc).getTooltip(), "Set the chance of a " + name + " note occuring.") << c.key;
            EXPECT_EQ (notes.getChordSlider (pc).getTooltip(), "Set the chance of a " + name + " note occuring.") << c.key;
        }
    }

    // The two buttons, 218 pixels each, share the bottom row with a 4-pixel gap.
    EXPECT_EQ (notes.getChordButton().getBounds(), Rect (14, 172, 218, 29));
    EXPECT_EQ (notes.getScaleButton().getBounds(), Rect (236, 172, 218, 29));
    EXPECT_EQ (notes.getChordButton().getTooltip(), "Set the probablity of notes using a preset chord.");
    EXPECT_EQ (notes.getScaleButton().getTooltip(), "Set the probablity of notes using a preset scale.");
    EXPECT_EQ (notes.getParameterSlider (7).getParameterId(), "n.g");
}

TEST_F (NoteSelectorTest, MenusListEveryNoteOfTheKeyWithTheKeysChordsAndAreRebuiltWithIt)
{
    // Eb Major spells with flats, so every menu name below comes from flatNames.
    setParameter ("key", (float) ebMajor);
    const auto& menus = notes.getMenus();

    juce::StringArray topLevel;
    std::vector<juce::PopupMenu*> subMenus;
    int separators = 0;
    // Top-level items with a submenu are the twelve roots and In Key. The single separator is
    // counted apart from them.
    for (juce::PopupMenu::MenuItemIterator it (menus.chordMenu); it.next();)
    {
        auto& item = it.getItem();
        separators += item.isSeparator ? 1 : 0;
        if (item.subMenu != nullptr)
        {
            topLevel.add (item.text);
            subMenus.push_back (item.subMenu.get());
            if (flatNames.contains (item.text))
                EXPECT_EQ (item.colour, item.text.length() > 1 ? juce::Colours::white.darker().darker() : juce::Colours::white)
                    << item.text << ": sharps and flats are drawn darker";
        }
    }

    auto expectedTop = flatNames;
    expectedTop.add ("In Key");
    EXPECT_EQ (topLevel, expectedTop);
    EXPECT_EQ (separators, 1);

    const juce::StringArray types { "Major", "Minor", "Dom7", "Major7", "Minor7", "Sus4", "Dim", "Aug", "Fifth" };
    for (int note = 0; note < 12; ++note)
    {
        int type = 0;
        for (juce::PopupMenu::MenuItemIterator it (*subMenus[(size_t) note]); it.next(); ++type)
        {
            const auto expected = flatNames[note] + " " + types[type];
            EXPECT_EQ (it.getItem().text, expected);
            // Chord IDs run 1 + 9 x root + type, so Eb (3) Major7 (3) is 31. ID 0 is left unused
            // by items, and chordNames maps each ID to its text.
            EXPECT_EQ (it.getItem().itemID, 1 + 9 * note + type) << expected;
            EXPECT_EQ (menus.chordNames[it.getItem().itemID], expected);
        }
        EXPECT_EQ (type, 9) << flatNames[note];
    }

    const juce::StringArray inKey { "Eb Major (I)", "F Minor (II)", "G Minor (III)", "Ab Major (IV)",
                                    "Bb Major (V)", "C Minor (VI)", "D Dim (VII)" };
    int degree = 0;
    // The In Key items follow the 108 root-and-type items, at IDs 109..115, one per scale degree.
    // Their chordNames entries drop the roman numeral.
    for (juce::PopupMenu::MenuItemIterator it (*subMenus.back()); it.next(); ++degree)
    {
        EXPECT_EQ (it.getItem().text, inKey[degree]);
        EXPECT_EQ (it.getItem().itemID, 109 + degree);
        EXPECT_EQ (menus.chordNames[109 + degree], inKey[degree].upToFirstOccurrenceOf (" (", false, false));
    }
    EXPECT_EQ (degree, 7);
    // 1 + 12 x 9 + 7 = 116 names in all.
    EXPECT_EQ (menus.chordNames.size(), 116);
    EXPECT_EQ (menus.chordNames[0], "Nothing");

    const juce::StringArray scales { "Major (Ionian)", "Harmonic Minor", "Natural Minor", "Dorian", "Phryrgian", "Lydian",
                                     "Lydian Flat 7", "Mixolydian", "Locrian", "Jazz Melodic Minor", "Pentatonic Major",
                                     "Pentatonic Minor" };
    int note = 0;
    for (juce::PopupMenu::MenuItemIterator top (menus.scaleMenu); top.next(); ++note)
    {
        EXPECT_EQ (top.getItem().text, flatNames[note]);
        int scale = 0;
        for (juce::PopupMenu::MenuItemIterator it (*top.getItem().subMenu); it.next(); ++scale)
        {
            EXPECT_EQ (it.getItem().text, flatNames[note] + " " + scales[scale]);
            // Scale IDs run 1 + 12 x root + scale, so 144 items plus index 0 give 145 names.
            EXPECT_EQ (it.getItem().itemID, 1 + 12 * note + scale);
        }
        EXPECT_EQ (scale, 12);
    }
    EXPECT_EQ (note, 12);
    EXPECT_EQ (menus.scaleNames.size(), 145);

    // After switching to E Major the names are rebuilt with sharps: ID 10 is C# Major, ID 121 is
    // A# Major (Ionian), and the first In Key degree is E Major.
    setParameter ("key", (float) eMajor);
    EXPECT_EQ (notes.getMenus().chordNames[1 + 9 * 1], "C# Major") << "rebuilt in the new spelling";
    EXPECT_EQ (notes.getMenus().scaleNames[1 + 12 * 10], "A# Major (Ionian)");
    EXPECT_EQ (notes.getMenus().chordNames[109], "E Major");
}

TEST_F (NoteSelectorTest, MenuResultsFillTheWeightsInAndOutOfKey)
{
    setParameter ("key", (float) cMajor);

    // Chord 0: the parameters.
    const auto names = notes.getMenus();
    // ID 1 + 9 x 2 + 1 = 20 is D Minor from the D submenu.
    notes.handleMenuResult (false, 1 + 9 * 2 + 1, names.chordNames);
    const auto fromSubMenu = pitchClassValues();
    for (int pc = 0; pc < 12; ++pc)
        setParameter (pitchClassIds[pc], 3.0f);
    notes.handleMenuResult (false, 110, names.chordNames);
    EXPECT_EQ (names.chordNames[110], "D Minor");
    EXPECT_EQ (pitchClassValues(), fromSubMenu) << "\"In Key\" D Minor (II) is the submenu's D Minor";
    // A minor chord weights the root 127, the third 0.4 x 127 = 50.8 and the fifth 0.7 x 127 =
    // 88.9.
    EXPECT_FLOAT_EQ (valueOf ("n.d"), 127.0f);
    EXPECT_NEAR (valueOf ("n.f"), 50.8f, 0.01f);
    EXPECT_NEAR (valueOf ("n.a"), 88.9f, 0.01f);

    // Scale ID 1 is C Major (Ionian): the root, third and fifth get 127, the other four scale
    // notes get 63.5, and the rest get 0.
    notes.handleMenuResult (true, 1, names.scaleNames);
    const std::array<float, 12> ionian { 127.0f, 0.0f, 63.5f, 0.0f, 127.0f, 63.5f, 0.0f, 127.0f, 0.0f, 63.5f, 0.0f, 63.5f };
    for (size_t pc = 0; pc < 12; ++pc)
        EXPECT_NEAR (pitchClassValues()[pc], ionian[pc], 0.01f) << pitchClassIds[pc];

    const auto before = pitchClassValues();
    // 0 and -1 come from a dismissed menu, and 145 and 1000 lie past the names. None of them
    // changes the weights or raises a toast.
    for (int dismissed : { 0, -1, 145, 1000 })
    {
        notes.handleMenuResult (true, dismissed, names.scaleNames);
        notes.handleMenuResult (false, dismissed, names.chordNames);
        EXPECT_EQ (pitchClassValues(), before) << dismissed;
    }
    EXPECT_TRUE (board->getEntries().empty());

    // Chord 7: its stored weights, start kept; the chord sliders follow.
    auto& tree = state().state;
    // With chord 7 selected, a choice goes into its text instead: start tick 5760 is kept and the
    // parameters are left untouched.
    tree.setProperty ("chord.7", "1|2|3|4|5|6|7|8|9|10|11|12|78|5760", nullptr);
    tree.setProperty ("selC", 7, nullptr);
    ASSERT_TRUE (chordSlidersShown());
    const auto parametersBefore = pitchClassValues();
    // ID 1 + 63 + 3 = 67.
    notes.handleMenuResult (false, 1 + 9 * 7 + 3, names.chordNames); // G Major7
    EXPECT_EQ (tree["chord.7"].toString(), "0|0|88|0|0|0|25|127|0|0|0|50|290|5760");
    EXPECT_EQ (pitchClassValues(), parametersBefore);
    // The chord sliders show the whole weights that were written.
    EXPECT_EQ (notes.getChordSlider (7).getValue(), 127.0);
    EXPECT_EQ (notes.getChordSlider (6).getValue(), 25.0);
    EXPECT_EQ (notes.getChordSlider (0).getValue(), 0.0);
}

TEST_F (NoteSelectorTest, ARootTheKeyDoesNotNameShowsTheErrorToastAndChangesNothing)
{
    // A menu shown in a sharp key, answered after the key changed to one that spells with flats.
    setParameter ("key", (float) eMajor);
    // Names captured while the key spelled with sharps.
    const auto sharpMenus = notes.getMenus();
    setParameter ("key", (float) fMajor);
    for (int pc = 0; pc < 12; ++pc)
        setParameter (pitchClassIds[pc], 7.0f);
    const auto before = pitchClassValues();

    struct Case
    {
        bool isScale;
        int itemId;
        const char* expectedError;
    };
    const Case cases[] = {
        { true, 1 + 12 * 1 + 3, "ERROR: Error working out the scale root key for C#!" },  // C# Dorian
        { false, 1 + 9 * 6 + 0, "ERROR: Error working out the chord root key for F#!" },   // F# Major
    };

    for (const auto& c : cases)
    {
        board->dismissAll();
        notes.handleMenuResult (c.isScale, c.itemId, c.isScale ? sharpMenus.scaleNames : sharpMenus.chordNames);
        const auto entries = board->getEntries();
        ASSERT_EQ (entries.size(), 1u) << c.expectedError;
        EXPECT_EQ (entries[0].message, c.expectedError);
        EXPECT_EQ (entries[0].kind, vx::ToastBoard::error);
        EXPECT_EQ (pitchClassValues(), before) << c.expectedError;
    }

    // The same root in the key's own spelling is fine.
    board->dismissAll();
    // ID 10 from the current menus is Db Major, a root that F Major's spelling names.
    notes.handleMenuResult (false, 1 + 9 * 1 + 0, notes.getMenus().chordNames); // Db Major
    EXPECT_TRUE (board->getEntries().empty());
    EXPECT_FLOAT_EQ (valueOf ("n.cs"), 127.0f);
}

TEST_F (NoteSelectorTest, ASelectedChordIsEditedThroughItsOwnSliders)
{
    auto& tree = state().state;
    // Chord 6 weights D at 50 and A at 127, with sum 177 and start 3840. Selecting it swaps the
    // parameter sliders for the chord sliders.
    tree.setProperty ("chord.6", "0|0|50|0|0|0|0|0|0|127|0|0|177|3840", nullptr);
    tree.setProperty ("selC", 6, nullptr);

    ASSERT_TRUE (chordSlidersShown());
    EXPECT_EQ (notes.getSelectedChord(), 6);
    EXPECT_EQ (notes.getChordSlider (2).getValue(), 50.0);
    EXPECT_EQ (notes.getChordSlider (9).getValue(), 127.0);

    notes.getChordSlider (4).setValue (100.0, juce::sendNotificationSync);
    // A slider move rewrites only that weight and the sum: 177 + 100 = 277.
    EXPECT_EQ (tree["chord.6"].toString(), "0|0|50|0|100|0|0|0|0|127|0|0|277|3840");

    // A new text for the selected chord (a preset, the chord track) shows at once, so a later move
    // does not write the old weights back.
    tree.setProperty ("chord.6", "127|0|0|0|0|0|0|0|0|0|0|0|127|1920", nullptr);
    EXPECT_EQ (notes.getChordSlider (9).getValue(), 0.0);
    notes.getChordSlider (0).setValue (60.0, juce::sendNotificationSync);
    EXPECT_EQ (tree["chord.6"].toString(), "60|0|0|0|0|0|0|0|0|0|0|0|60|1920");

    // Selecting a chord that has no text resets selC to 0, and the parameter sliders return.
    tree.setProperty ("selC", 9, nullptr);
    EXPECT_EQ ((int) tree["selC"], 0) << "a chord that does not exist falls back to chord 0";
    EXPECT_EQ (notes.getSelectedChord(), 0);
    for (int pc = 0; pc < 12; ++pc)
    {
        EXPECT_TRUE (notes.getParameterSlider (pc).isVisible()) << pc;
        EXPECT_FALSE (notes.getChordSlider (pc).isVisible()) << pc;
    }
}

TEST_F (NoteSelectorTest, AChordsSlidersBehaveAsChordZerosDo)
{
    auto& tree = state().state;
    tree.setProperty ("chord.6", "0|0|64|0|0|0|0|0|0|127|0|0|191|3840", nullptr);
    auto& history = fixture.processor.getUndoHistory();
    // Pitch class D, the column that both rows drive.
    constexpr int d = 2;

    struct Row
    {
        const char* name;
        int selected;
        std::function<ParameterSlider&()> slider;
        std::function<float()> value;
        std::function<void (float)> setValue;
        float defaultValue;
        const char* stepName;
    };
    // The same gestures run on chord zero's parameter slider and on chord 6's slider. Only the
    // reading, the writing, the default and the undo name differ.
    const Row rows[] = {
        { "chord 0: the parameter n.d", 0, [&]() -> ParameterSlider& { return notes.getParameterSlider (d); },
          [&] { return valueOf ("n.d"); }, [&] (float v) { setParameter ("n.d", v); },
          state().getParameter ("n.d")->convertFrom0to1 (state().getParameter ("n.d")->getDefaultValue()), "D" },
        { "chord 6: its weight of D", 6, [&]() -> ParameterSlider& { return notes.getChordSlider (d); },
          [&] { return (float) vx::readChordText (tree["chord.6"].toString()).weights[d]; },
          [&] (float v)
          {
              // Writes the weight back as chord text with the sum updated.
              auto chord = vx::readChordText (tree["chord.6"].toString());
              chord.weights[d] = (uint8_t) v;
              chord.updateSum();
              tree.setProperty ("chord.6", vx::chordToText (chord), nullptr);
          },
          0.0f, "Chord D" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        tree.setProperty ("selC", row.selected, nullptr);
        // Lets the selection change reach the sliders before they are used.
        vx::test::runPendingMessages();
        auto& slider = row.slider();
        ASSERT_TRUE (slider.isVisible());
        const auto height = slider.getHeight();
        ASSERT_GT (height, 0);

        // A Shift-drag from the middle, 40 pixels up: no jump to the mouse, a tenth of the speed,
        // the value in a bubble while pressed, one step of the history.
        row.setValue (64.0f);
        history.clear();
        const auto fine = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
        // A point inside the slider at half its height.
        const auto middle = juce::Point<int> (slider.getX() + 8, slider.getY() + height / 2);
        vx::test::MouseGesture drag (slider, notes, middle, fine);
        drag.press();
        EXPECT_NEAR (row.value(), 64.0f, 0.01f) << "no jump";
        EXPECT_NE (slider.getCurrentPopupDisplay(), nullptr) << "the value shows in a bubble";
        // Eight moves of 5 pixels each, ending 40 pixels up.
        for (int dy = 5; dy <= 40; dy += 5)
            drag.dragTo (middle.translated (0, -dy));
        drag.release();
        // The full 127 spans the slider's height at a tenth of the speed: a 133-pixel slider gives
        // 64 + 127 x 0.1 x 40 / 133 = 67.8, within 1.
        EXPECT_NEAR (row.value(), 64.0f + 127.0f * 0.1f * 40.0f / (float) height, 1.0f);
        EXPECT_EQ (history.getNumSteps(), 1) << "a drag is one step";
        EXPECT_EQ (history.getUndoName(), row.stepName);

        // A double-click returns it to its default, as one step more.
        vx::test::MouseGesture (slider, notes, middle).doubleClick();
        EXPECT_FLOAT_EQ (row.value(), row.defaultValue);
        EXPECT_EQ (history.getNumSteps(), 2);

        // Both steps undo, back to where the drag began.
        ASSERT_TRUE (history.undo());
        ASSERT_TRUE (history.undo());
        // The undone value may reach the slider through the message loop, so messages are pumped
        // before reading it.
        vx::test::runPendingMessages();
        EXPECT_FLOAT_EQ (row.value(), 64.0f);
        EXPECT_FLOAT_EQ ((float) slider.getValue(), 64.0f) << "the slider shows the undone value";
    }
}

// Automation of the key can arrive on the audio thread: it must not wait for the message thread,
// and the selector changes only on the message thread.
TEST_F (NoteSelectorTest, KeyAutomationFromTheAudioThreadNeverWaitsForTheMessageThread)
{
    // C Major spells with sharps and F Major with flats, so the labels show whether the change has
    // been applied.
    setParameter ("key", (float) cMajor);
    ASSERT_EQ (labelTexts(), sharpNames);

    juce::WaitableEvent automated;
    std::thread audio ([&]
                       {
                           // The key changes on another thread while this thread blocks in wait,
                           // so no message is processed meanwhile.
                           setParameter ("key", (float) fMajor);
                           automated.signal();
                       });

    // The message thread is busy waiting here; a callback that needed it would still be stuck.
    const auto returned = automated.wait (10000);
    EXPECT_TRUE (returned) << "the audio thread waited for the message thread";
    EXPECT_EQ (labelTexts(), sharpNames) << "nothing was changed from the audio thread";

    // Pumping messages applies the change, and the labels switch to flat names.
    EXPECT_TRUE (vx::test::runMessagesUntil ([&] { return labelTexts() == flatNames; }));
    audio.join();
    // F Major's root, pitch class 5, moves to column 0, and the In Key menu is rebuilt in F.
    EXPECT_EQ (notes.pitchClassInColumn (0), 5);
    EXPECT_EQ (notes.getMenus().chordNames[109], "F Major");
}

TEST_F (NoteSelectorTest, SelectionChangesFromOtherThreadsAreShownOnTheMessageThread)
{
    auto& tree = state().state;
    tree.setProperty ("chord.6", "0|0|50|0|0|0|0|0|0|127|0|0|177|3840", nullptr);

    // selC is set on a thread that is joined at once, so the sliders must wait for the message
    // loop.
    std::thread ([&] { tree.setProperty ("selC", 6, nullptr); }).join();
    EXPECT_FALSE (chordSlidersShown()) << "nothing was changed from the other thread";

    EXPECT_TRUE (vx::test::runMessagesUntil ([&] { return chordSlidersShown(); }));
    // Chord 6's A weight of 127 then shows on its slider.
    EXPECT_EQ (notes.getChordSlider (9).getValue(), 127.0);
}
