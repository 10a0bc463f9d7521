// The Standalone app's processor and editor: its own transport without an audio device, and what it
// keeps with the saved state.
#include "TestSupport.h"
#include "core/VXStateChunk.h"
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
    TransportBar* bar = nullptr;
    for (auto* child : restoredEditor->getChildren())
        if (bar == nullptr)
            bar = dynamic_cast<TransportBar*> (child);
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

