// The Standalone app's processor and editor: its own transport without an audio device, what it
// keeps with the saved state, and the space bar wherever the user clicks.
#include "ScopedXErrorsIgnored.h"
#include "TestSupport.h"
#include "XServerEvents.h"
#include "core/VXStateChunk.h"
#include "platform/VXAppPaths.h"
#include "presets/VXStandaloneSettings.h"
#include "ui/Vorlix3AudioProcessorEditor.h"

#include <gtest/gtest.h>

namespace
{
/** A processor made as the Standalone app makes it (with its own transport). */
std::unique_ptr<Vorlix3AudioProcessor> makeStandaloneProcessor()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = std::make_unique<Vorlix3AudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

juce::Button* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* found = findButton (*child, text))
            return found;
    }
    return nullptr;
}

bool boardShows (const juce::String& text)
{
    juce::SharedResourcePointer<vx::ToastBoard> board;
    for (const auto& entry : board->getEntries())
        if (entry.message.contains (text))
            return true;
    return false;
}

class StandaloneAppTest : public ::testing::Test
{
protected:
    StandaloneAppTest()
    {
        toasts->dismissAll();
        editor.reset (dynamic_cast<Vorlix3AudioProcessorEditor*> (processor->createEditor()));
    }

    ~StandaloneAppTest() override
    {
        editor = nullptr;
        toasts->dismissAll();
    }

    vx::StandaloneTransport& transport() { return *processor->getStandaloneTransport(); }

    std::unique_ptr<Vorlix3AudioProcessor> processor = makeStandaloneProcessor();
    juce::SharedResourcePointer<NotificationToast> toasts;
    std::unique_ptr<Vorlix3AudioProcessorEditor> editor;
};
} // namespace

TEST_F (StandaloneAppTest, PlayWithoutAnAudioDeviceSaysWhyAndDoesNotPretendToPlay)
{
    ASSERT_NE (processor->getStandaloneTransport(), nullptr);
    auto* play = findButton (*editor, "Play");
    ASSERT_NE (play, nullptr);

    play->triggerClick();
    vx::test::runPendingMessages();
    EXPECT_FALSE (transport().isPlaying());
    EXPECT_EQ (play->getButtonText(), "Play");
    EXPECT_TRUE (boardShows ("No audio device is open")) << "the notice says why";
    EXPECT_TRUE (boardShows ("Options > Audio/MIDI Settings")) << "and where to choose one";

    toasts->dismissAll();
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (transport().isPlaying());
    EXPECT_TRUE (boardShows ("No audio device is open")) << "the space bar says it too";

    // Once a device runs the processor, Play plays; when it goes away, the transport stops.
    toasts->dismissAll();
    processor->prepareToPlay (48000.0, 512);
    play->triggerClick();
    vx::test::runPendingMessages();
    EXPECT_TRUE (transport().isPlaying());
    EXPECT_EQ (play->getButtonText(), "Stop");
    EXPECT_FALSE (boardShows ("No audio device"));

    processor->releaseResources();
    vx::test::runMessagesUntil ([&] { return play->getButtonText() == "Play"; }, 1000);
    EXPECT_FALSE (transport().isPlaying());
    EXPECT_EQ (play->getButtonText(), "Play");
}

TEST_F (StandaloneAppTest, TempoAndTimeSignatureComeBackWithTheState)
{
    transport().setTempo (97.0);
    transport().setTimeSignature (7, 8);
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    auto restored = makeStandaloneProcessor();
    ASSERT_EQ (restored->getStandaloneTransport()->getTempo(), 120.0);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (restored->getStandaloneTransport()->getTempo(), 97.0);
    EXPECT_EQ (restored->getStandaloneTransport()->getNumerator(), 7);
    EXPECT_EQ (restored->getStandaloneTransport()->getDenominator(), 8);
    EXPECT_FALSE (restored->getParameterState().state.hasProperty ("transport.tempo")) << "the transport is no part of the tree";

    // The editor that opens afterwards, or is open, shows the restored transport.
    auto restoredEditor = std::unique_ptr<juce::AudioProcessorEditor> (restored->createEditor());
    vx::test::runMessagesUntil ([] { return false; }, 150);
    // The bar lies in the editor's scaled content.
    TransportBar* bar = nullptr;
    for (auto* child : restoredEditor->getChildren())
        for (auto* grandChild : child->getChildren())
            if (bar == nullptr)
                bar = dynamic_cast<TransportBar*> (grandChild);
    ASSERT_NE (bar, nullptr);

    juce::StringArray shown;
    for (auto* child : bar->getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            shown.add ("tempo " + juce::String (slider->getValue()));
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            shown.add ("box " + box->getText());
    }
    EXPECT_TRUE (shown.contains ("tempo 97")) << shown.joinIntoString (", ");
    EXPECT_TRUE (shown.contains ("box 7") && shown.contains ("box 8")) << shown.joinIntoString (", ");

    // A plug-in neither writes the transport nor takes it from a state the app saved.
    vx::test::ProcessorFixture plugin;
    plugin.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FALSE (plugin.processor.getParameterState().state.hasProperty ("transport.tempo"));
    juce::MemoryBlock pluginState;
    plugin.processor.getStateInformation (pluginState);
    const auto xml = vx::StateChunk::read (pluginState.getData(), (int) pluginState.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->hasAttribute ("transport.tempo"));
}

namespace
{
/** The app's window as the framework makes it: the editor as content, and an Options button of the
    window's own that takes the keyboard focus when pressed and opens a settings window. */
struct AppWindow : juce::DocumentWindow
{
    explicit AppWindow (juce::Component& content)
        : juce::DocumentWindow ("Vorlix 3", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (false);
        setContentNonOwned (&content, true);
        juce::Component::addAndMakeVisible (options);
        options.setTriggeredOnMouseDown (true);
        options.onClick = [this]
        {
            settings = std::make_unique<juce::DocumentWindow> ("Audio/MIDI Settings", juce::Colours::grey, 0);
            settings->setBounds (100, 100, 300, 200);
            settings->setVisible (true);
            settings->toFront (true);
        };
        setTopLeftPosition (0, 0);
        setVisible (true);
    }

    void resized() override
    {
        juce::DocumentWindow::resized();
        options.setBounds (8, 4, 70, getTitleBarHeight() - 8);
    }

    void closeButtonPressed() override {}

    juce::TextButton options { "Options" };
    std::unique_ptr<juce::DocumentWindow> settings;
};

/** A left click at a point of the window, through its peer, as the windowing system delivers it. */
void clickAt (juce::Component& window, juce::Point<int> position)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto time = juce::Time::getMillisecondCounter();
    const auto at = position.toFloat();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
                            juce::MouseInputSource::defaultPressure, 0.0f, time);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, 0.0f, time + 10);
}

bool pressSpace (juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr && peer->handleKeyPress (juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '));
}
} // namespace

// The space bar plays and stops wherever the user clicked inside the editor: on its empty
// background, after a window of its own (the audio settings) took the focus and closed.
TEST_F (StandaloneAppTest, TheSpaceBarWorksAfterTheSettingsWindowAndAClickOnTheBackground)
{
    processor->prepareToPlay (48000.0, 512);
    const vx::test::ScopedXErrorsIgnored xErrors;
    AppWindow window (*editor);
    window.toFront (true);

    // What a click or a window brings about arrives from the X server: the focus, taken or given back.
    const auto settle = vx::test::handleXServerEvents;
    settle();

    const auto editorOrigin = editor->getScreenPosition() - window.getScreenPosition();
    const auto background = editorOrigin + juce::Point<int> (200, Vorlix3AudioProcessorEditor::transportBarHeight + 180);

    // Another client of the X server (a test running beside this one) may take the focus at any
    // moment: each step says whether the focus went where the step sends it.
    struct Step { const char* what; std::function<bool()> takeFocus; };
    const Step steps[] = {
        { "a click on the empty background", [&] { clickAt (window, background); settle(); return true; } },
        { "the settings window opened from Options and closed, then a click on the background",
          [&]
          {
              clickAt (window, window.options.getBounds().getCentre());
              settle();
              if (window.settings == nullptr || ! window.settings->hasKeyboardFocus (true))
                  return false;

              window.settings = nullptr;
              settle();
              clickAt (window, background);
              settle();
              return true;
          } },
        { "a click on the transport bar's empty end", [&] { clickAt (window, editorOrigin + juce::Point<int> (790, 18)); settle(); return true; } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);

        // Taken again only when the window did not keep the focus the step gave it.
        constexpr int maxAttempts = 10;
        bool focusHeld = false;
        for (int attempt = 0; attempt < maxAttempts && ! focusHeld && ! HasFatalFailure(); ++attempt)
            focusHeld = step.takeFocus() && window.getPeer()->isFocused();
        ASSERT_TRUE (focusHeld) << "the window never kept the X server's focus";

        const auto wasPlaying = transport().isPlaying();
        pressSpace (window);
        EXPECT_NE (transport().isPlaying(), wasPlaying) << "focused: "
            << (juce::Component::getCurrentlyFocusedComponent() != nullptr ? juce::Component::getCurrentlyFocusedComponent()->getName() : juce::String ("nothing"));
        pressSpace (window);
        EXPECT_EQ (transport().isPlaying(), wasPlaying);
    }

    window.clearContentComponent();
}

// The app's settings moved into the user folder: a file it kept at its former place is taken
// over once, device choice and all, and never again over the new one.
TEST (StandaloneSettings, TheFormerFileIsTakenOverOnce)
{
    const auto file = vx::AppPaths::standaloneSettingsFile();
    const auto former = vx::AppPaths::formerStandaloneSettingsFile();
    file.deleteFile();

    const auto writeFormer = [&former] (const juce::String& device)
    {
        juce::PropertiesFile old (former, vx::StandaloneSettings::options());
        old.setValue ("audioSetup", device);
        ASSERT_TRUE (old.save());
    };

    writeFormer ("the user's sound card");
    {
        auto settings = vx::StandaloneSettings::open();
        EXPECT_EQ (settings->getFile(), file);
        EXPECT_EQ (settings->getValue ("audioSetup"), "the user's sound card");
        settings->setValue ("filterState", "saved by the app");
    }
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_FALSE (former.exists()) << "moved, not copied";

    writeFormer ("an older card");
    {
        auto settings = vx::StandaloneSettings::open();
        EXPECT_EQ (settings->getValue ("audioSetup"), "the user's sound card");
        EXPECT_EQ (settings->getValue ("filterState"), "saved by the app");
    }
    EXPECT_TRUE (former.existsAsFile()) << "left alone once the app has a file of its own";

    file.deleteFile();
    former.deleteFile();
}
