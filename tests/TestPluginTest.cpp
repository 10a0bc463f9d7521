// The VST3 plug-ins the build makes for the tests, loaded through JUCE's VST3 hosting as the synth
// slot and the scanner load them.
#include "TestPlugins.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

using vx::test::TestPlugins;

namespace
{
// Asks JUCE's VST3 format for every plug-in type inside the named test bundle. The returned array
// owns the descriptions, so callers check its size before dereferencing any entry.
juce::OwnedArray<juce::PluginDescription> typesIn (const juce::String& bundleName)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, TestPlugins::bundle (bundleName).getFullPathName());
    return types;
}

// Returns nullptr unless the synth bundle holds exactly one type, so a failed scan makes the
// caller's ASSERT_NE stop the test instead of loading the wrong type. The instance is made for
// 44100 Hz and 512-sample blocks, the same figures the tests later pass to prepareToPlay.
std::unique_ptr<juce::AudioPluginInstance> createSynth()
{
    const auto types = typesIn (TestPlugins::synth);
    if (types.size() != 1)
        return nullptr;

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
    // createInstanceFromDescription reports a failure only through this string, so any text in it
    // is printed with the failure.
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

// A linear search by display name (getName truncates to 64 characters) that returns the first
// match, or nullptr when no parameter has that name.
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (64) == name)
            return p;

    return nullptr;
}

/** Plays one note-on at noteAt into a block of numSamples and returns the left channel. */
std::vector<float> playNote (juce::AudioPluginInstance& instance, int noteAt, int numSamples = 512)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    // Cleared so that any nonzero sample can only have come from the synth.
    buffer.clear();
    juce::MidiBuffer midi;
    // Note 69 at velocity 100 on channel 1, placed at sample offset noteAt inside the block, so
    // samples before that offset must stay silent.
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), noteAt);
    instance.processBlock (buffer, midi);
    // Copies channel 0 out before the buffer is destroyed at the end of the call.
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples };
}

// A half-open range [from, to), which gives 0 when it is empty. For example, peakOf (first, 0,
// 100) covers samples 0 to 99, exactly the ones before a note placed at 100.
float peakOf (const std::vector<float>& samples, size_t from, size_t to)
{
    float peak = 0.0f;
    for (auto i = from; i < to; ++i)
        peak = std::max (peak, std::abs (samples[i]));
    return peak;
}
} // namespace

TEST (TestPluginsTest, BundlesDescribeWhatTheyHold)
{
    struct Row
    {
        const char* bundle;
        std::vector<std::pair<juce::String, bool>> namesAndInstrument;
    };

    // Each row names a bundle and the plug-ins it must hold, with whether each is an instrument.
    // The pair row checks that one bundle can describe two types.
    const Row rows[] = {
        { TestPlugins::synth, { { "VX Test Synth", true } } },
        { TestPlugins::pair, { { "VX Test Pair Synth", true }, { "VX Test Pair Effect", false } } },
        { TestPlugins::vorlix, { { "Vorlix Test Synth", true } } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.bundle);
        const auto types = typesIn (row.bundle);
        // The count is checked separately because the loop below only looks up the expected names
        // and would miss an extra type.
        EXPECT_EQ ((size_t) types.size(), row.namesAndInstrument.size());

        for (auto& [name, isInstrument] : row.namesAndInstrument)
        {
            const auto* found = std::find_if (types.begin(), types.end(), [&] (auto* t) { return t->name == name; });
            EXPECT_NE (found, types.end()) << name;
            // The field checks are skipped for a missing type, so the end iterator is never
            // dereferenced.
            if (found == types.end())
                continue;

            EXPECT_EQ ((*found)->isInstrument, isInstrument) << name;
            EXPECT_EQ ((*found)->numOutputChannels, 2) << name;
            EXPECT_EQ ((*found)->category, isInstrument ? "Instrument|Synth" : "Fx") << name;
            // Every type points back at its bundle's full path, the identifier a scanner stores
            // for it.
            EXPECT_EQ ((*found)->fileOrIdentifier, TestPlugins::bundle (row.bundle).getFullPathName());
        }
    }
}

TEST (TestPluginsTest, SynthSoundsFromItsNoteOnAndDecays)
{
    auto synth = createSynth();
    ASSERT_NE (synth, nullptr);
    synth->prepareToPlay (44100.0, 512);

    EXPECT_TRUE (synth->acceptsMidi());
    EXPECT_EQ (synth->getTotalNumOutputChannels(), 2);

    // The note starts at sample 100 of a 512-sample block, so samples 0 to 99 must be exactly zero
    // and samples 100 to 511 must peak above 0.05.
    const auto first = playNote (*synth, 100);
    EXPECT_EQ (peakOf (first, 0, 100), 0.0f) << "silent before the note";
    EXPECT_GT (peakOf (first, 100, 512), 0.05f) << "sounds after the note";

    // Six seconds on, with the default decay (a time constant of about one second), the note has died away.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer none;
    // 520 blocks of 512 samples at 44100 Hz is about 6.04 s. With a one-second time constant the
    // level falls to e^-6, about 0.0025 of the start, which is under the 1 % bound checked below.
    for (int i = 0; i < 520; ++i)
        synth->processBlock (buffer, none);
    // Only the last block is measured, and it is compared with the note's first peak, so a quiet
    // synth passes as long as it has decayed a hundredfold.
    EXPECT_LT (buffer.getMagnitude (0, 0, 512), 0.01f * peakOf (first, 100, 512));

    synth->releaseResources();
}

TEST (TestPluginsTest, LevelParameterScalesTheSound)
{
    auto synth = createSynth();
    ASSERT_NE (synth, nullptr);
    synth->prepareToPlay (44100.0, 512);

    auto* level = parameterNamed (*synth, "Level");
    ASSERT_NE (level, nullptr);
    // Level, Decay and Octave (the three the state test sets) are expected to be the whole
    // parameter list.
    EXPECT_EQ (synth->getParameters().size(), 3);

    struct Row { float level; bool sounds; };
    // Each row plays a fresh note at sample 0, and the whole block is checked against 0.01: a
    // level of 0 must be silent, while 1 and 0.5 must sound.
    for (const auto row : { Row { 0.0f, false }, Row { 1.0f, true }, Row { 0.5f, true } })
    {
        SCOPED_TRACE (row.level);
        level->setValueNotifyingHost (row.level);
        const auto samples = playNote (*synth, 0);
        EXPECT_EQ (peakOf (samples, 0, samples.size()) > 0.01f, row.sounds);
    }
}

TEST (TestPluginsTest, StateRoundTripsThroughTheHost)
{
    auto original = createSynth();
    auto restored = createSynth();
    ASSERT_NE (original, nullptr);
    ASSERT_NE (restored, nullptr);

    // Normalised values that differ from the defaults, as the check after saving confirms.
    const std::pair<const char*, float> settings[] = { { "Level", 0.25f }, { "Decay", 0.125f }, { "Octave", 0.75f } };
    for (auto& [name, value] : settings)
        parameterNamed (*original, name)->setValueNotifyingHost (value);

    juce::MemoryBlock state;
    original->getStateInformation (state);

    // The defaults differ from the values set, so a restore that did nothing would show.
    for (auto& [name, value] : settings)
        EXPECT_NE (parameterNamed (*restored, name)->getValue(), value) << name;

    restored->setStateInformation (state.getData(), (int) state.getSize());

    for (auto& [name, value] : settings)
        EXPECT_NEAR (parameterNamed (*restored, name)->getValue(), value, 1.0e-6f) << name;

    juce::MemoryBlock again;
    restored->getStateInformation (again);
    // Saving the restored synth gives the same bytes, so the state carries nothing tied to one
    // instance.
    EXPECT_EQ (again, state);
}

TEST (TestPluginsTest, StateThatIsNotTheSynthsLeavesItUnchanged)
{
    auto synth = createSynth();
    ASSERT_NE (synth, nullptr);
    // Level is moved off its default, so a foreign state that reset the parameters would show up
    // in the saved bytes.
    parameterNamed (*synth, "Level")->setValueNotifyingHost (0.25f);

    juce::MemoryBlock before;
    synth->getStateInformation (before);

    // The host's wrapper around bytes that are not the synth's own: a foreign tag, too short.
    const char* foreignStates[] = { "AAAAAAAAAAAAAAAAAAAAAAAAAAAA", "VlhUUw==" };
    // Each string goes in the same wrapper the host writes, a VST3PluginState element with base64
    // text in an IComponent child, packed by copyXmlToBinary, so the bytes get past the host layer
    // and reach the synth's own state loading.
    for (auto* base64 : foreignStates)
    {
        SCOPED_TRACE (base64);
        juce::XmlElement xml ("VST3PluginState");
        xml.createNewChildElement ("IComponent")->addTextElement (base64);
        juce::MemoryBlock wrapped;
        juce::AudioProcessor::copyXmlToBinary (xml, wrapped);
        synth->setStateInformation (wrapped.getData(), (int) wrapped.getSize());

        juce::MemoryBlock after;
        synth->getStateInformation (after);
        // The whole saved state must match the one taken before, not just Level.
        EXPECT_EQ (after, before);
    }
}
