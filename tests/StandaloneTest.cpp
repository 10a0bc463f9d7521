#include "TestSupport.h"
#include "core/StandaloneTransport.h"
#include "ui/Vorlix3AudioProcessorEditor.h"

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>

namespace
{
/** One block as the processor plays it: the position is read first, then time moves on. */
void playBlock (vx::StandaloneTransport& transport, int numSamples)
{
    const auto position = *transport.getPosition();
    transport.advance (numSamples, 48000.0, position);
}
} // namespace

TEST (StandaloneTransport, PlaysFromTheTopAtItsTempo)
{
    vx::StandaloneTransport transport;
    transport.setTempo (90.0);
    transport.setTimeSignature (6, 8);

    auto position = *transport.getPosition();
    EXPECT_FALSE (position.getIsPlaying());
    EXPECT_EQ (position.getTimeSignature()->numerator, 6);
    EXPECT_EQ (position.getTimeSignature()->denominator, 8);

    playBlock (transport, 48000);
    EXPECT_EQ (transport.getPpqPosition(), 0.0) << "stopped: time stands still";

    transport.setPlaying (true);
    playBlock (transport, 32000);
    EXPECT_DOUBLE_EQ (transport.getPpqPosition(), 1.0);

    transport.setPlaying (false);
    transport.setPlaying (true);
    EXPECT_EQ (transport.getPosition()->getPpqPosition().orFallback (-1.0), 0.0) << "play starts from the top";
    playBlock (transport, 16000);
    EXPECT_DOUBLE_EQ (transport.getPpqPosition(), 0.5);
}

TEST (StandaloneTransport, PlayPressedDuringABlockStartsOnTheNextOne)
{
    vx::StandaloneTransport transport;
    const auto seen = *transport.getPosition(); // the block starts stopped
    transport.setPlaying (true);                // play is pressed while it runs
    transport.advance (512, 48000.0, seen);

    const auto next = *transport.getPosition();
    EXPECT_TRUE (next.getIsPlaying());
    EXPECT_EQ (next.getPpqPosition().orFallback (-1.0), 0.0) << "the downbeat is not skipped";

    transport.setTempo (60.0);                  // a tempo change during the next block
    transport.advance (24000, 48000.0, next);
    EXPECT_DOUBLE_EQ (transport.getPpqPosition(), 1.0) << "the block moves at the tempo it was played at";
}

TEST (StandaloneTransport, KeepsTempoAndSignatureSensible)
{
    vx::StandaloneTransport transport;
    transport.setTempo (0.0);
    EXPECT_EQ (transport.getTempo(), 20.0);
    transport.setTempo (1.0e9);
    EXPECT_EQ (transport.getTempo(), 400.0);
    transport.setTimeSignature (7, 3);
    EXPECT_EQ (transport.getDenominator(), 4);
    transport.setTimeSignature (0, 16);
    EXPECT_EQ (transport.getNumerator(), 1);
}

TEST (StandaloneTransport, OnlyTheStandaloneAppHasOne)
{
    vx::test::ProcessorFixture fixture;
    EXPECT_EQ (fixture.processor.getStandaloneTransport(), nullptr);
}

// The editor shows the loop that plays and asks for a new one from its Generate button.
TEST (Editor, ShowsTheLoopAndGenerates)
{
    vx::test::ProcessorFixture fixture;
    auto& processor = fixture.processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 800);

    // The Generate button lies in the Sequence section, somewhere below the window.
    std::function<juce::Button* (juce::Component&)> findGenerate = [&] (juce::Component& parent) -> juce::Button*
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == "Generate")
                return button;
            if (auto* found = findGenerate (*child))
                return found;
        }
        return nullptr;
    };
    auto* generate = findGenerate (*editor);
    ASSERT_NE (generate, nullptr);

    generate->triggerClick();
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return processor.getSequenceHistory().size() == 1; }, 5000));

    // Drawn into an image: the loop's notes appear in the accent colour.
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return ! processor.loopLengthChanged.load(); }, 2000));
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    int accentPixels = 0;
    for (int y = 100; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4)
            accentPixels += image.getPixelAt (x, y) == juce::Colour::fromString ("#ff00a1ff") ? 1 : 0;
    EXPECT_GT (accentPixels, 50);
}

// The app's audio settings offer JACK (and PipeWire's JACK) besides ALSA: the device layer the
// Standalone app uses is built with both.
TEST (StandaloneAudio, OffersAlsaAndJack)
{
    juce::AudioDeviceManager devices;
    juce::StringArray types;
    for (auto* type : devices.getAvailableDeviceTypes())
        types.add (type->getTypeName());

    EXPECT_TRUE (types.contains ("ALSA")) << types.joinIntoString (", ");
    EXPECT_TRUE (types.contains ("JACK")) << types.joinIntoString (", ");
}
