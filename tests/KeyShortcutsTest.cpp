// The editor's keyboard shortcuts: each key runs its action while the editor has the focus, none
// while a text field has it, and each control's tooltip names its key.
#include "TestSupport.h"
#include "core/VXToastBoard.h"
#include "presets/VXSettingsStore.h"
#include "ui/Vorlix3AudioProcessorEditor.h"
#include "ui/shell/KeyShortcuts.h"

#include <gtest/gtest.h>

namespace
{
using Keys = vx::KeyShortcuts;
// The Save and Save As keys are built from these two flags, and `describe` is expected to print
// the command flag as "Ctrl".
constexpr auto command = juce::ModifierKeys::commandModifier;
constexpr auto shift = juce::ModifierKeys::shiftModifier;

// A one-note loop: note-on at 0.0 and note-off at 400.0 on channel 1, velocity 100; a different
// note gives a different history entry.
vx::Sequence loopOf (int note)
{
    vx::SequenceBuilder b;
    b.add (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0.0);
    b.add (juce::MidiMessage::noteOff (1, note), 400.0);
    return b.build();
}

// Each test gets a fresh processor with three loops in its history and an editor built on it.
class KeyShortcutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The user settings file is deleted first, so settings saved by an earlier run cannot
        // change the editor these tests build.
        vx::SettingsStore::userFile().deleteFile();
        toasts->dismissAll();
        // The history tests show entry 1 and expect both Left and Right to move from it, so the
        // three loops must leave entries on both sides of it.
        for (int note : { 60, 64, 67 })
            fixture.processor.setCurrentSequence (loopOf (note), true);
        // `createEditor` returns a base-class pointer; the dynamic_cast gives the concrete editor,
        // and `reset` takes ownership so TearDown can destroy it.
        editor.reset (dynamic_cast<Vorlix3AudioProcessorEditor*> (fixture.processor.createEditor()));
    }

    void TearDown() override
    {
        // The editor is destroyed first, then the shared toasts and board messages are cleared,
        // because both shared objects can outlive one test.
        editor = nullptr;
        toasts->dismissAll();
        board->dismissAll();
    }

    // Finds a direct child of the shell by component ID; the reference assumes that ID exists.
    juce::Component& child (const juce::String& id) { return *editor->getShell().findChildWithID (id); }
    juce::Component& sequenceChild (const juce::String& id) { return *child ("sequence").findChildWithID (id); }
    // The cast is by reference, so a control without a settable tooltip throws std::bad_cast.
    juce::String tooltipOf (juce::Component& c) { return dynamic_cast<juce::SettableTooltipClient&> (c).getTooltip(); }

    vx::test::ProcessorFixture fixture;
    juce::SharedResourcePointer<NotificationToast> toasts;
    juce::SharedResourcePointer<vx::ToastBoard> board;
    std::unique_ptr<Vorlix3AudioProcessorEditor> editor;
};
} // namespace

// The key names `describe` returns must match the ones tooltips show. `withKey` appends " (key)"
// for a known action and returns the text unchanged for an unknown one.
TEST (KeyShortcuts, KeysAreDescribedAsTheManualAndTooltipsShowThem)
{
    const std::pair<juce::KeyPress, const char*> cases[] = {
        { juce::KeyPress ('g'), "G" },
        { juce::KeyPress (juce::KeyPress::leftKey), "Left" },
        { juce::KeyPress (juce::KeyPress::rightKey), "Right" },
        { juce::KeyPress ('s', command, 0), "Ctrl+S" },
        { juce::KeyPress ('s', command | shift, 0), "Ctrl+Shift+S" },
        { juce::KeyPress (juce::KeyPress::spaceKey), "Space" },
    };
    for (auto [key, text] : cases)
        EXPECT_EQ (Keys::describe (key), text) << text;

    EXPECT_EQ (Keys::withKey ("Create a new loop.", Keys::generate), "Create a new loop. (G)");
    EXPECT_EQ (Keys::withKey ("No key.", "no such action"), "No key.");
}

TEST_F (KeyShortcutsTest, EachControlsTooltipNamesItsKey)
{
    // The first three controls belong to the sequence panel; Save and Save As are direct children
    // of the shell.
    const std::pair<juce::Component*, const char*> controls[] = {
        { &sequenceChild ("generate"), "Create a new loop. (G)" },
        { &sequenceChild ("prev"), "Go back a sequence in history. (Left)" },
        { &sequenceChild ("next"), "Go back a sequence in history. (Right)" },
        { &child ("save"), "Overwrite the preset with the current state. (Ctrl+S)" },
        { &child ("saveAs"), "Save the state as a new preset. (Ctrl+Shift+S)" },
    };
    for (auto [control, tooltip] : controls)
        EXPECT_EQ (tooltipOf (*control), tooltip) << control->getComponentID();
}

// Each row runs twice: once through the editor's `keyPressed`, and once through the shortcuts'
// `handle` with the name field as the focused component, where nothing may happen.
TEST_F (KeyShortcutsTest, KeysRunTheirActionsExceptWhileATextFieldHasTheFocus)
{
    auto& parameters = fixture.processor.getParameterState();
    vx::test::GeneratePresses generate (*parameters.getParameter ("generate"));
    auto* nameField = dynamic_cast<juce::TextEditor*> (child ("saveDialog").findChildWithID ("name"));
    ASSERT_NE (nameField, nullptr);

    // Collects what a key changed: Generate presses, the history step relative to entry 1, whether
    // the board posted a message, and whether the save dialog opened.
    struct Effect
    {
        int presses = 0, historyStep = 0;
        bool posted = false, saveDialog = false;
        bool operator== (const Effect& o) const
        {
            return presses == o.presses && historyStep == o.historyStep && posted == o.posted && saveDialog == o.saveDialog;
        }
    };

    struct Row
    {
        const char* name;
        juce::KeyPress key;
        Effect expected;  // with the editor focused; a text field's focus expects none
        bool handled;
    };

    const Row rows[] = {
        { "G generates", juce::KeyPress ('g'), { 1, 0, false, false }, true },
        { "G with caps lock", juce::KeyPress ('G'), { 1, 0, false, false }, true },
        { "Left goes back in the history", juce::KeyPress (juce::KeyPress::leftKey), { 0, -1, false, false }, true },
        { "Right goes forward", juce::KeyPress (juce::KeyPress::rightKey), { 0, 1, false, false }, true },
        { "Ctrl+S saves (the factory preset is refused with a message)", juce::KeyPress ('s', command, 0), { 0, 0, true, false }, true },
        { "Ctrl+Shift+S opens Save As", juce::KeyPress ('s', command | shift, 0), { 0, 0, false, true }, true },
        { "Shift+G is no shortcut", juce::KeyPress ('g', shift, 0), {}, false },
        { "S alone is no shortcut", juce::KeyPress ('s'), {}, false },
        { "Space belongs to the host in a plug-in", juce::KeyPress (juce::KeyPress::spaceKey), {}, false },
    };

    for (const auto& row : rows)
    {
        for (auto typing : { false, true })
        {
            const auto name = juce::String (row.name) + (typing ? ", typing into a text field" : "");
            // Each run starts from the same state. Entry 1 is shown, so step = index − 1, e.g.
            // Left gives index 0, step −1. Overlays are closed so the save dialog starts hidden,
            // presses are zeroed, and the board version is noted.
            fixture.processor.showHistoryEntry (1);
            editor->getShell().closeOverlays();
            generate.presses = 0;
            const auto version = board->getVersion();

            // The typing case calls `handle` with the text field as the focus instead of giving
            // that field real keyboard focus.
            const auto handled = typing ? editor->getShortcuts().handle (row.key, nameField) : editor->keyPressed (row.key);

            Effect seen;
            seen.presses = generate.presses;
            seen.historyStep = fixture.processor.getHistoryIndex() - 1;
            // Any message changes the board version, e.g. the refusal posted when Ctrl+S tries to
            // overwrite the factory preset.
            seen.posted = board->getVersion() != version;
            seen.saveDialog = child ("saveDialog").isVisible();

            const auto expected = typing ? Effect() : row.expected;
            // While typing, a key must report unhandled and change nothing, so the text field
            // receives it.
            EXPECT_EQ (handled, row.handled && ! typing) << name;
            EXPECT_TRUE (seen == expected) << name << ": presses " << seen.presses << ", history step " << seen.historyStep
                                           << ", posted " << seen.posted << ", save dialog " << seen.saveDialog;
        }
    }
}

TEST_F (KeyShortcutsTest, HistoryKeysStopAtItsEndsAndGenerateOnlyInLoopMode)
{
    vx::test::GeneratePresses generate (*fixture.processor.getParameterState().getParameter ("generate"));
    // The newest loop is the last index, and after SetUp it is the one shown.
    const auto last = (int) fixture.processor.getSequenceHistory().size() - 1;

    EXPECT_EQ (fixture.processor.getHistoryIndex(), last);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (fixture.processor.getHistoryIndex(), last) << "nothing after the newest loop";

    fixture.processor.showHistoryEntry (0);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (fixture.processor.getHistoryIndex(), 0) << "nothing before the oldest";

    auto* mode = fixture.processor.getParameterState().getParameter ("loopMode");
    // `setValueNotifyingHost` takes a value from 0 to 1; `convertTo0to1` maps the mode number into
    // that range.
    mode->setValueNotifyingHost (mode->convertTo0to1 ((float) Vorlix3AudioProcessor::modeFreestyle));
    editor->keyPressed (juce::KeyPress ('g'));
    editor->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (generate.presses, 0) << "Generate is disabled outside Loop mode, and so is its key";
    EXPECT_EQ (fixture.processor.getHistoryIndex(), 0);
}
