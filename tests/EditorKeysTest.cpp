// Keys in the editor, through the window as the windowing system delivers them: what is open owns
// them; inside a DAW the editor takes none unless the user turns "Keyboard Shortcuts" on (a text
// field being typed into takes them meanwhile); the Save key asks before writing over a user preset.
#include "ScopedXErrorsIgnored.h"
#include "TestSupport.h"
#include "core/VXToastBoard.h"
#include "platform/VXAppPaths.h"
#include "presets/VXPresetManager2.h"
#include "presets/VXSettingsStore.h"
#include "ui/Vorlix3AudioProcessorEditor.h"
#include "ui/overlays/InlineAlert.h"

#include <gtest/gtest.h>

namespace
{
using KeysWrapper = juce::AudioProcessor::WrapperType;
constexpr auto ctrlKey = juce::ModifierKeys::commandModifier;

const juce::KeyPress gKey ('g', {}, 'g'), saveKey ('s', ctrlKey, 0), spaceKey (juce::KeyPress::spaceKey, {}, ' '),
    leftKey (juce::KeyPress::leftKey), rightKey (juce::KeyPress::rightKey);

std::unique_ptr<Vorlix3AudioProcessor> keysProcessor (KeysWrapper wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<Vorlix3AudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

vx::Sequence keysLoopOf (int note)
{
    vx::SequenceBuilder b;
    b.add (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0.0);
    b.add (juce::MidiMessage::noteOff (1, note), 400.0);
    return b.build();
}

/** A DAW's window with the editor embedded in its own view, which holds the keyboard focus at
    first and takes every key that reaches it (the DAW's space bar, its Ctrl+S). */
struct DawWindow : juce::DocumentWindow
{
    struct View : juce::Component
    {
        View() { setWantsKeyboardFocus (true); }
        bool keyPressed (const juce::KeyPress& key) override
        {
            received.add (key);
            return true;
        }
        juce::Array<juce::KeyPress> received;
    };

    explicit DawWindow (juce::Component& editor) : juce::DocumentWindow ("Host", juce::Colours::black, 0)
    {
        setUsingNativeTitleBar (false);

        // When the window system's focus arrives (later, whenever it does), the window hands the
        // keys on to its view rather than keeping them.
        setWantsKeyboardFocus (false);
        view.setSize (editor.getWidth() + 40, editor.getHeight() + 40);
        view.addAndMakeVisible (editor);
        editor.setTopLeftPosition (20, 20);
        setContentNonOwned (&view, true);
        setTopLeftPosition (0, 0);
        setVisible (true);
        toFront (true);
    }

    ~DawWindow() override
    {
        view.removeAllChildren();
        clearContentComponent();
    }

    /** A left click at the centre of a component, through the window, as the windowing system
        delivers it. */
    void click (juce::Component& c)
    {
        auto* peer = getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = getLocalArea (&c, c.getLocalBounds().toFloat()).getCentre();
        const auto time = juce::Time::getMillisecondCounter();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, time + 10);
        vx::test::runPendingMessages();
    }

    bool press (const juce::KeyPress& key)
    {
        auto* peer = getPeer();
        const auto used = peer != nullptr && peer->handleKeyPress (key);
        vx::test::runPendingMessages();
        return used;
    }

    View view;
};

class EditorKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vx::SettingsStore::userFile().deleteFile();
        userPresets().deleteRecursively();
        toasts->dismissAll();
    }

    void TearDown() override
    {
        window = nullptr;
        editor = nullptr;
        processor = nullptr;
        toasts->dismissAll();
        userPresets().deleteRecursively();
        vx::SettingsStore::userFile().deleteFile();
    }

    static juce::File userPresets() { return vx::AppPaths::userFolder().getChildFile (vx::VXPresetManager2::presetsFolderName); }

    void open (KeysWrapper wrapper)
    {
        processor = keysProcessor (wrapper);
        editor.reset (dynamic_cast<Vorlix3AudioProcessorEditor*> (processor->createEditor()));

        // A display that holds the whole window, whatever screen the test runs on.
        editor->getShell().displayArea = [] { return std::optional (juce::Rectangle<int> (0, 0, 1920, 1200)); };
        editor->getShell().applySize();
        window = std::make_unique<DawWindow> (*editor);
        ASSERT_TRUE (vx::test::runMessagesUntil ([this]
        {
            window->view.grabKeyboardFocus();
            return window->view.hasKeyboardFocus (false);
        }, 3000)) << "the DAW's view has the keys at first";
    }

    EditorShell& shell() { return editor->getShell(); }

    juce::Component& child (const juce::String& id)
    {
        auto* c = shell().findChildWithID (id);
        EXPECT_NE (c, nullptr) << id;
        return c != nullptr ? *c : shell();
    }

    juce::Component& sequenceChild (const juce::String& id) { return *child ("sequence").findChildWithID (id); }

    static juce::Button* findButton (juce::Component& parent, const juce::String& text)
    {
        return vx::test::findDescendant<juce::Button> (parent, [&text] (juce::Button& b) { return b.getButtonText() == text && b.isShowing(); });
    }

    InlineAlert* question() { return InlineAlert::find (shell()); }

    juce::String focusedName()
    {
        auto* f = juce::Component::getCurrentlyFocusedComponent();
        return f == nullptr ? juce::String ("nothing") : f->getComponentID() + " " + typeid (*f).name();
    }

    juce::SharedResourcePointer<NotificationToast> toasts;
    juce::SharedResourcePointer<vx::ToastBoard> board;
    vx::test::ScopedXErrorsIgnored xErrors;
    std::unique_ptr<Vorlix3AudioProcessor> processor;
    std::unique_ptr<Vorlix3AudioProcessorEditor> editor;
    std::unique_ptr<DawWindow> window;
};
} // namespace

// Clicks on the editor leave the keyboard with the DAW unless the editor is to answer its keys: by
// default in the Standalone app, in the plug-ins only once the user turned the setting on.
TEST_F (EditorKeysTest, InsideADawTheEditorTakesNoKeysUnlessTheSettingSaysSo)
{
    struct Row
    {
        const char* name;
        KeysWrapper wrapper;
        std::vector<std::pair<const char*, bool>> settings;
        bool takesKeys;
    };

    const Row rows[] = {
        { "VST3, nothing set", juce::AudioProcessor::wrapperType_VST3, {}, false },
        { "LV2, nothing set", juce::AudioProcessor::wrapperType_LV2, {}, false },
        { "VST3, turned on", juce::AudioProcessor::wrapperType_VST3, { { vx::SettingsStore::keyboardShortcutsKey, true } }, true },
        { "VST3, only the app's turned on", juce::AudioProcessor::wrapperType_VST3,
          { { vx::SettingsStore::standaloneKeyboardShortcutsKey, true } }, false },
        { "Standalone, nothing set", juce::AudioProcessor::wrapperType_Standalone, {}, true },
        { "Standalone, turned off", juce::AudioProcessor::wrapperType_Standalone,
          { { vx::SettingsStore::standaloneKeyboardShortcutsKey, false }, { vx::SettingsStore::keyboardShortcutsKey, true } }, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        vx::SettingsStore::userFile().deleteFile();
        for (auto [key, value] : row.settings)
            vx::SettingsStore().setAndSave (key, value);

        open (row.wrapper);
        EXPECT_EQ (editor->takesKeys(), row.takesKeys);
        // Goes before the processor does, at the end of the row.
        auto presses = std::make_unique<vx::test::GeneratePresses> (*processor->getParameterState().getParameter ("generate"));

        auto* velocityTab = findButton (child ("parameters"), "Velocity");
        ASSERT_NE (velocityTab, nullptr);
        juce::Component* targets[] = { &child ("sequenceBar"), &child ("parametersBar"), velocityTab, &child ("tempo") };

        for (auto* target : targets)
        {
            SCOPED_TRACE (target->getComponentID() + " " + (target == velocityTab ? "Velocity tab" : ""));
            window->click (*target);
            EXPECT_EQ (editor->hasKeyboardFocus (true), row.takesKeys) << focusedName();
            EXPECT_EQ (window->view.hasKeyboardFocus (false), ! row.takesKeys) << focusedName();

            window->view.received.clear();
            presses->presses = 0;
            const auto posted = board->getVersion();
            window->press (gKey);
            window->press (saveKey);

            EXPECT_EQ (presses->presses, row.takesKeys ? 1 : 0) << "G generates only when the editor takes the keys";
            EXPECT_EQ (board->getVersion() != posted, row.takesKeys) << "Ctrl+S saves (Init is refused with a toast)";
            EXPECT_EQ (window->view.received.contains (gKey), ! row.takesKeys) << "the DAW's G";
            EXPECT_EQ (window->view.received.contains (saveKey), ! row.takesKeys) << "the DAW's Ctrl+S";

            toasts->dismissAll();
            board->dismissAll();
            window->view.grabKeyboardFocus();
        }

        presses = nullptr;
        window = nullptr;
        editor = nullptr;
        processor = nullptr;
    }
}

// Inside a DAW with the setting off, a text field takes the keys while it is typed into, and the
// DAW has them again once it is closed.
TEST_F (EditorKeysTest, ATextFieldTakesTheKeysOnlyWhileItIsTypedInto)
{
    open (juce::AudioProcessor::wrapperType_VST3);
    vx::test::GeneratePresses presses (*processor->getParameterState().getParameter ("generate"));

    window->click (child ("saveAs"));
    auto* name = dynamic_cast<juce::TextEditor*> (child ("saveDialog").findChildWithID ("name"));
    ASSERT_NE (name, nullptr);
    ASSERT_TRUE (name->hasKeyboardFocus (false)) << focusedName();

    window->press (gKey);
    EXPECT_EQ (name->getText(), "g") << "typed into the field";
    EXPECT_TRUE (window->view.received.isEmpty());

    window->click (*findButton (child ("saveDialog"), "Cancel"));
    ASSERT_FALSE (child ("saveDialog").isVisible());
    EXPECT_FALSE (editor->hasKeyboardFocus (true)) << focusedName();

    window->press (gKey);
    EXPECT_TRUE (window->view.received.contains (gKey)) << "the DAW has its keys again";
    EXPECT_EQ (presses.presses, 0);
}

// The toggle in the side menu turns the keys on and off at once, kept apart for the app and the
// plug-ins, and kept for the next editor.
TEST_F (EditorKeysTest, TheSideMenuToggleSwitchesTheKeysAtOnceAndIsKept)
{
    open (juce::AudioProcessor::wrapperType_VST3);
    auto& toggle = dynamic_cast<juce::Button&> (*child ("sideMenu").findChildWithID ("keyboardShortcuts"));
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_EQ (toggle.getButtonText(), "Keyboard Shortcuts");

    toggle.triggerClick();
    vx::test::runPendingMessages();
    EXPECT_TRUE (editor->takesKeys());
    EXPECT_TRUE (vx::SettingsStore().keyboardShortcuts (true)) << "on disk at once";
    EXPECT_TRUE (vx::SettingsStore().keyboardShortcuts (false)) << "the app's own, untouched, at its default";

    window->click (child ("sequenceBar"));
    EXPECT_TRUE (editor->hasKeyboardFocus (true)) << focusedName();

    toggle.triggerClick();
    vx::test::runPendingMessages();
    EXPECT_FALSE (editor->takesKeys());
    EXPECT_FALSE (editor->hasKeyboardFocus (true)) << "the focus goes when the keys do: " << focusedName();
    EXPECT_FALSE (vx::SettingsStore().keyboardShortcuts (true));
    EXPECT_TRUE (vx::SettingsStore().keyboardShortcuts (false));

    // A Standalone editor's toggle writes the app's key only.
    window = nullptr;
    editor = nullptr;
    open (juce::AudioProcessor::wrapperType_Standalone);
    auto& appToggle = dynamic_cast<juce::Button&> (*child ("sideMenu").findChildWithID ("keyboardShortcuts"));
    EXPECT_TRUE (appToggle.getToggleState());
    appToggle.triggerClick();
    vx::test::runPendingMessages();
    EXPECT_FALSE (editor->takesKeys());
    EXPECT_FALSE (vx::SettingsStore().keyboardShortcuts (false));
    EXPECT_FALSE (vx::SettingsStore().keyboardShortcuts (true));
}

// While an overlay or a question is open, the keys belong to it: Space does not start or stop the
// app's transport, Left, Right and G do not act on the loop.
TEST_F (EditorKeysTest, KeysBelongToWhatIsOpen)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    processor->prepareToPlay (48000.0, 512);
    for (int note : { 60, 64, 67 })
        processor->setCurrentSequence (keysLoopOf (note), true);
    auto& presets = processor->getPresetManager();
    ASSERT_EQ (presets.save ("Mine", "a preset of the user's"), vx::VXPresetManager2::SaveResult::saved);
    auto& transport = *processor->getStandaloneTransport();
    vx::test::GeneratePresses presses (*processor->getParameterState().getParameter ("generate"));

    const auto clickSaveInDialog = [this]
    {
        window->click (*findButton (child ("saveDialog"), "Save"));
    };

    struct Row
    {
        const char* name;
        std::function<void()> open;
        bool keysAct;
    };

    const Row rows[] = {
        { "nothing open", [this] { window->click (child ("sequenceBar")); }, true },
        { "the Save As dialog", [this] { window->click (child ("saveAs")); }, false },
        { "\"Fields Required\"", [&] { window->click (child ("saveAs")); clickSaveInDialog(); }, false },
        { "\"Replace Preset\"",
          [&]
          {
              window->click (child ("saveAs"));
              dynamic_cast<juce::TextEditor&> (*child ("saveDialog").findChildWithID ("name")).setText ("Mine");
              clickSaveInDialog();
          },
          false },
        { "the preset browser", [this] { window->click (child ("presetName")); }, false },
        { "the side menu", [this] { window->click (child ("cog")); }, false },
        { "the Save key's question", [this] { window->click (child ("sequenceBar")); window->press (saveKey); }, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        toasts->dismissAll();
        row.open();
        ASSERT_EQ (editor->isAnythingOpen(), ! row.keysAct) << "opened as the row says";

        struct KeyCase { const char* name; juce::KeyPress key; };
        for (auto [keyName, key] : { KeyCase { "Space", spaceKey }, KeyCase { "Left", leftKey }, KeyCase { "Right", rightKey },
                                     KeyCase { "G", gKey } })
        {
            processor->showHistoryEntry (1);
            transport.setPlaying (false);
            presses.presses = 0;
            const auto history = processor->getHistoryIndex();

            window->press (key);

            const auto acted = transport.isPlaying() || processor->getHistoryIndex() != history || presses.presses > 0;
            EXPECT_EQ (acted, row.keysAct) << keyName << " with " << focusedName() << " focused";
        }

        // Closes what the row opened, questions first.
        for (auto* over : std::initializer_list<juce::Component*> { &child ("saveDialog"), &shell() })
            if (auto* alert = InlineAlert::find (*over))
                alert->press (alert->getNumButtons() > 1 ? "Cancel" : "OK");
        vx::test::runPendingMessages();
        shell().closeOverlays();
        vx::test::runPendingMessages();
        ASSERT_FALSE (editor->isAnythingOpen()) << "after " << row.name;
    }

    transport.setPlaying (false);
    processor->releaseResources();
}

// Ctrl+S over a user preset asks first; the Save button does not (its tooltip says it overwrites).
// A factory preset is refused as before, and an answer that comes after another preset became
// current writes nothing.
TEST_F (EditorKeysTest, TheSaveKeyAsksBeforeWritingOverAUserPreset)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    auto& presets = processor->getPresetManager();
    ASSERT_EQ (presets.save ("Other", ""), vx::VXPresetManager2::SaveResult::saved);
    ASSERT_EQ (presets.save ("Mine", "mine"), vx::VXPresetManager2::SaveResult::saved);
    const juce::File mine (presets.current().file), other (presets.find ("Other").file);
    ASSERT_TRUE (mine.existsAsFile());

    auto* weight = processor->getParameterState().getParameter ("o.4");
    const auto edit = [weight] (float v) { weight->setValueNotifyingHost (v); };
    const auto saved = [&mine] { return mine.loadFileAsString(); };

    edit (0.1f);
    auto before = saved();
    window->click (child ("sequenceBar"));
    window->press (saveKey);
    ASSERT_NE (question(), nullptr) << "a question, inside the window";
    EXPECT_EQ (question()->getTitle(), "Save Preset");
    EXPECT_TRUE (question()->getMessage().contains ("\"Mine\""));
    EXPECT_EQ (saved(), before) << "nothing written while it asks";

    question()->press ("Cancel");
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return question() == nullptr; }));
    EXPECT_EQ (saved(), before) << "Cancel writes nothing";

    window->press (saveKey);
    ASSERT_NE (question(), nullptr);
    question()->press ("Replace");
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return question() == nullptr; }));
    EXPECT_NE (saved(), before) << "Replace writes the preset";
    toasts->dismissAll();

    // The Save button overwrites at once.
    edit (0.7f);
    before = saved();
    window->click (child ("save"));
    EXPECT_EQ (question(), nullptr);
    EXPECT_NE (saved(), before);
    toasts->dismissAll();

    // Asked about "Mine", answered after "Other" became current: neither is written.
    edit (0.3f);
    before = saved();
    const auto otherBefore = other.loadFileAsString();
    window->press (saveKey);
    ASSERT_NE (question(), nullptr);
    presets.makeCurrent (other.getFullPathName());
    question()->press ("Replace");
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return question() == nullptr; }));
    EXPECT_EQ (saved(), before);
    EXPECT_EQ (other.loadFileAsString(), otherBefore);

    // A factory preset is refused with the message, without a question.
    presets.load (presets.find ("Init").index);
    vx::test::runPendingMessages();
    const auto posted = board->getVersion();
    window->press (saveKey);
    EXPECT_EQ (question(), nullptr);
    EXPECT_NE (board->getVersion(), posted);
}
